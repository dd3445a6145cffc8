/*
 * Turns key values from the on-screen keyboard into edits of one input field. HandleClick sorts
 * each value into a switch key, BACK, ENTER or text, and the text goes to TypeKey one character at
 * a time.
 */
#include "game/shell/simple_vr_keyboard.h"

#include <algorithm>

#include "engine/core/type_registry.h"
#include "engine/text/text_encoding.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text_metrics.h"
#include "ui/panels/scene_ref_field.h"

namespace {

using K = SimpleVRKeyboard;

const bool kRegistered = [] {
  using J = nlohmann::json;
  engine::TypeRegistry::Register<K>("SimpleVRKeyboard")
      .Field("currentInputField", Core::Gui::SceneRefField(&K::currentInputField))
      .Field("maxOutputChars", &K::maxOutputChars)
      .Field("letterRows",
             [](K& keyboard, const J& rows) {
               keyboard.letterRows = rows.get<std::vector<std::string>>();
             })
      .Field("symbolRows", [](K& keyboard, const J& rows) {
        keyboard.symbolRows = rows.get<std::vector<std::string>>();
      });
  return true;
}();

}  // namespace

engine::ui::InputField* SimpleVRKeyboard::CurrentInputField() const {
  return currentInputField.Get();
}

void SimpleVRKeyboard::SetCurrentInputField(engine::ui::InputField* field) {
  currentInputField = field;
}

void SimpleVRKeyboard::Start() {
  (void)kRegistered;
  InitKeyboard();
}

void SimpleVRKeyboard::HandleClick(const std::string& value) {
  // Without a field the test stops here, so even the page and case keys do nothing. A handled
  // switch returns before the click event.
  if (CurrentInputField() == nullptr || HandleSwitchKey(value)) return;
  // Raised before the edit, so listeners still find the old text in the field.
  RaiseKeyClick(value);
  if (value == kBackKey) {
    BackspaceKey();
  } else if (value != kEnterKey) {
    TypeKey(value);
  }
}

void SimpleVRKeyboard::TypeKey(const std::string& value) {
  // The limit is checked per character: with 78 of 80 used, ".com" adds only ".c".
  for (char32_t key : engine::TextEncoding::CodePoints(value)) TypeKey(key);
}

void SimpleVRKeyboard::TypeKey(char32_t key) {
  engine::ui::InputField* field = CurrentInputField();
  if (field == nullptr) return;
  // Counts characters, not bytes, and a negative limit acts as 0.
  if (engine::ui::TextMetrics::Length(field->text()) >= std::max(maxOutputChars, 0)) return;
  field->SetText(field->text() + engine::TextEncoding::ToUtf8(key));
}

void SimpleVRKeyboard::BackspaceKey() {
  engine::ui::InputField* field = CurrentInputField();
  if (field == nullptr || field->text().empty()) return;
  field->SetText(engine::ui::Utf8DropLast(field->text()));
}

void SimpleVRKeyboard::EnterKey() {
  if (engine::ui::InputField* field = CurrentInputField()) field->DeactivateInputField();
}
