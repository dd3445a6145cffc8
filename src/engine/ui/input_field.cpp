/*
 * Holds the text of an entry field and feeds it typed characters while it has focus. Every text
 * change goes through Set(), which validates, stores, refreshes the label and then notifies. Focus
 * starts in ActivateInputField() and ends in DeactivateInputField(), whether through a click,
 * submit, deselection, Escape or disabling. LateUpdate() reads the keyboard only between those
 * two, starting with the frame after focus was gained.
 */
#include "engine/ui/input_field.h"

#include <cctype>

#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/text_metrics.h"

namespace engine::ui {

void InputField::SetContentType(ContentType type) {
  contentType_ = type;
  Set(text_, true);
  // Set() returns early when the text is unchanged, but masking may still have switched on or off,
  // so the label is refreshed here as well.
  UpdateLabel();
}

InputField::InputType InputField::inputType() const {
  if (contentType_ == ContentType::Password || contentType_ == ContentType::Pin)
    return InputType::Password;
  if (contentType_ == ContentType::Autocorrected) return InputType::AutoCorrect;
  return InputType::Standard;
}

void InputField::SetCharacterLimit(int limit) {
  // A negative limit becomes 0, meaning none. Text already present is cut to the new limit at
  // once.
  characterLimit_ = std::max(0, limit);
  Set(text_, true);
}

std::string InputField::Validate(const std::string& text) const {
  std::string out;
  for (const std::string& cp : Utf8Split(text)) {
    unsigned char c = static_cast<unsigned char>(cp[0]);
    bool ascii = cp.size() == 1;
    bool digit = ascii && std::isdigit(c);
    bool letter = ascii ? std::isalpha(c) != 0 : true;  // non-ASCII letters are let through
    bool keep = true;
    switch (contentType_) {
      case ContentType::IntegerNumber:
        // Tests the output so far, not the input position: "a-5" gives "-5" because the letter was
        // dropped, while "1-2" gives "12".
        keep = digit || (c == '-' && out.empty());
        break;
      case ContentType::DecimalNumber:
        // Only the first point is kept, so "1.2.3" becomes "1.23".
        keep =
            digit || (c == '-' && out.empty()) || (c == '.' && out.find('.') == std::string::npos);
        break;
      case ContentType::Pin:
        keep = digit;
        break;
      case ContentType::Alphanumeric:
        keep = digit || (ascii && letter);
        break;
      case ContentType::Name:
        keep = letter || c == ' ' || c == '\'' || c == '-';
        break;
      case ContentType::EmailAddress:
        keep = !ascii || std::isalnum(c) ||
               std::string("@.!#$%&'*+-/=?^_`{|}~").find(c) != std::string::npos;
        break;
      default:
        break;
    }
    // The lead byte of a multi-byte character is 0x80 or higher, so it cannot be mistaken for a
    // line break.
    if (lineType == LineType::SingleLine && (c == '\n' || c == '\r')) keep = false;
    if (keep) out += cp;
  }
  // Cutting comes last, so refused characters do not use up the limit.
  return characterLimit_ > 0 ? Utf8Truncate(out, characterLimit_) : out;
}

void InputField::Set(const std::string& text, bool notify) {
  std::string v = Validate(text);
  // Compared after validation, so typing a refused character fires no event.
  if (v == text_) return;
  text_ = v;
  UpdateLabel();
  // Runs after the text and label are updated, so listeners see the new state.
  if (notify) onValueChanged.Invoke(text_);
}

std::string InputField::displayText() const {
  if (inputType() != InputType::Password) return text_;
  std::string masked;
  for (int i = TextMetrics::Length(text_); i > 0; --i) masked += asteriskChar;
  return masked;
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent.Get()) t->SetText(displayText());
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::RemapCopiedReferences(const Selectable& original) {
  Selectable::RemapCopiedReferences(original);
  CopyTracker::Remap(textComponent, original, *this);
  CopyTracker::Remap(placeholder, original, *this);
  // A copy starts without focus, and no onEndEdit fires for it.
  focused_ = false;
}

void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable() || focused_) return;
  // One keyboard focus: another field that has it gives it up.
  for (InputField* other : Scenes::FindObjectsOfType<InputField>())
    if (other != this) other->DeactivateInputField();
  focused_ = true;
  // Keys of the frame that gave focus belong to whoever acted on them.
  focusFrame_ = Time::frameCount();
  Select();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that calls back in returns at once and onEndEdit fires
  // once per focus.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Append(const std::string& character) {
  if (readOnly) return;
  if (characterLimit_ > 0 && TextMetrics::Length(text_) >= characterLimit_) return;
  Set(text_ + character, true);
}

void InputField::Backspace() {
  if (readOnly || text_.empty()) return;
  Set(Utf8DropLast(text_), true);
}

void InputField::Submit() {
  // Copied first because an onEndEdit listener may change the text; onSubmit still receives what
  // was entered, and always comes second.
  std::string t = text_;
  DeactivateInputField();
  onSubmit.Invoke(t);
}

void InputField::LateUpdate() {
  if (!focused_ || Time::frameCount() == focusFrame_) return;
  if (!IsActive() || !IsInteractable()) {
    DeactivateInputField();
    return;
  }
  for (const std::string& cp : Utf8Split(Input::inputString())) {
    // A submit or a listener can end focus partway through the string; the remaining characters
    // are then dropped.
    if (!focused_) break;
    if (cp == "\b") {
      Backspace();
    } else if (cp == "\n" || cp == "\r") {
      if (lineType == LineType::MultiLineNewline)
        Append("\n");
      else
        Submit();
    } else if (static_cast<unsigned char>(cp[0]) >= 0x20 && cp != "\x7f") {
      // Control characters such as tab, and DEL, do not reach this point, while multi-byte
      // characters do.
      Append(cp);
    }
  }
  // If a line break in the string has already submitted, this stops the key check below from
  // submitting again.
  if (!focused_) return;
  if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
    if (lineType == LineType::MultiLineNewline)
      Append("\n");
    else
      Submit();
  }
  // Focus is tested again because Submit() may just have ended it. Escape keeps the edited text
  // and does not restore the earlier one.
  if (focused_ && Input::GetKeyDown(KeyCode::Escape)) DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnSubmit(BaseEventData& eventData) {
  // A field that already has focus leaves the event unused, since LateUpdate() deals with Return
  // itself.
  if (!IsActive() || !IsInteractable() || focused_) return;
  ActivateInputField();
  eventData.Use();
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
  // Keys go to the text while focused, not to navigation.
  if (focused_) eventData.Use();
}

void InputField::OnDeselect(BaseEventData& eventData) {
  DeactivateInputField();
  Selectable::OnDeselect(eventData);
}

}  // namespace engine::ui
