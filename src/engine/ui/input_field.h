#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Graphic;
class Text;

// A one-line (or multi-line) text entry. While focused it takes the typed
// characters of Input::inputString and the Backspace and Return keys.
class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public IUpdateSelectedHandler {
 public:
  enum class ContentType {
    Standard = 0,
    Autocorrected,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin,
    Custom
  };
  enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
  enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

  const std::string& text() const { return text_; }
  // Set by code: validated, cut to the limit, onValueChanged fires on a change.
  void SetText(const std::string& text) { Set(text, true); }
  void SetTextWithoutNotify(const std::string& text) { Set(text, false); }
  ContentType contentType() const { return contentType_; }
  void SetContentType(ContentType type);
  InputType inputType() const;
  LineType lineType = LineType::SingleLine;
  // 0 means no limit; counted in characters (code points).
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  std::string asteriskChar = "*";
  bool readOnly = false;
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;
  UiEvent<const std::string&> onSubmit;

  // What the field shows: the text, or one asterisk a character for passwords.
  std::string displayText() const;
  bool isFocused() const { return focused_; }
  // Takes keyboard focus at once (and the selection).
  void ActivateInputField();
  // Gives focus up; onEndEdit fires with the text.
  void DeactivateInputField();

  void RemapCopiedReferences(const Selectable& original) override;
  void Start() override { UpdateLabel(); }
  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnUpdateSelected(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

 private:
  void Set(const std::string& text, bool notify);
  // The text with characters the content type refuses removed.
  std::string Validate(const std::string& text) const;
  void Append(const std::string& character);
  void Backspace();
  void Submit();
  void UpdateLabel();
  std::string text_;
  ContentType contentType_ = ContentType::Standard;
  int characterLimit_ = 0;
  bool focused_ = false;
  long long focusFrame_ = -1;
};

}  // namespace engine::ui
