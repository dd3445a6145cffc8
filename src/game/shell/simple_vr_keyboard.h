#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/ui/virtual_keyboard.h"

namespace engine::ui {
class InputField;
}

// The menu's on-screen keyboard: its keys type into one input field, at most maxOutputChars
// characters. "BACK" removes the last character; "ENTER" types nothing; the page and case keys
// switch the keyboard. Every key but those switches raises the key-click event first.
class SimpleVRKeyboard : public engine::ui::VirtualKeyboard {
 public:
  static constexpr const char* kBackKey = "BACK";
  static constexpr const char* kEnterKey = "ENTER";

  engine::ui::InputField* CurrentInputField() const;
  void SetCurrentInputField(engine::ui::InputField* field);
  int maxOutputChars = 80;

  // Types each character of `value` in turn.
  void TypeKey(const std::string& value);
  // Appends one character (UTF-8) while the field holds fewer than maxOutputChars; else drops it.
  void TypeKey(char32_t key);
  void BackspaceKey();
  // Ends the editing of the field (its end-edit event fires with the text), as a confirming
  // key does; the key "ENTER" itself leaves the field as it is.
  void EnterKey();

  void Start() override;
  void HandleClick(const std::string& value) override;

  engine::Ref<engine::ui::InputField> currentInputField;
};
