#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Button;
class Text;

// An on-screen keyboard drawn by the app: a page of letter keys and a page of symbol keys, one
// shown at a time, each key a button below the keyboard's object. A pressed key goes to
// HandleClick with the value the key shows; a subclass decides what a press does. The base
// switches pages on "sym"/"abc" and the case on "UP"/"LOW" and raises onKeyClick for every other
// key. Pages are rows of key values separated by blanks; the value "SPACE" is a key that types
// one blank. The case switch turns the letters page's letters to capitals and back; its own key
// reads "UP" in lower case and "LOW" in capitals.
class VirtualKeyboard : public Component {
 public:
  enum class Page { Letters, Symbols };

  static constexpr const char* kSymbolsKey = "sym";
  static constexpr const char* kLettersKey = "abc";
  static constexpr const char* kUpperKey = "UP";
  static constexpr const char* kLowerKey = "LOW";
  static constexpr const char* kSpaceKey = "SPACE";

  std::vector<std::string> letterRows = {"q w e r t y u i o p", "a s d f g h j k l",
                                         "UP z x c v b n m BACK", "sym @ . SPACE ENTER"};
  std::vector<std::string> symbolRows = {"1 2 3 4 5 6 7 8 9 0", "- _ / : ; ( ) & \"",
                                         ". , ? ! ' # % + =", "abc SPACE BACK ENTER"};
  Vector2 keySize{64, 48};

  // The key-click event: the value of a pressed key that is neither a page nor a case switch.
  UiEvent<const std::string&> onKeyClick;

  // Builds the keys of both pages (once; later calls change nothing) and shows the letters.
  void InitKeyboard();
  void SwitchPage();
  void SwitchCase();
  Page page() const { return page_; }
  bool upperCase() const { return upperCase_; }
  // The values of the shown page's keys, row by row.
  std::vector<std::vector<std::string>> ShownKeys() const;
  // The button of the shown key with that value; none when the shown page has no such key.
  Button* KeyButton(const std::string& value) const;

 protected:
  // Every key press, with the key's value as shown.
  virtual void HandleClick(const std::string& value);
  // Switches the page or the case when `value` is one of their keys; false for any other key.
  bool HandleSwitchKey(const std::string& value);
  void RaiseKeyClick(const std::string& value) { onKeyClick.Invoke(value); }

 private:
  struct Key {
    std::string value;  // lower-case form on the letters page
    Ref<Button> button;
    Ref<Text> label;
    Page page = Page::Letters;
    int row = 0;
  };
  void BuildPage(Page page, const std::vector<std::string>& rows);
  std::string ShownValue(const Key& key) const;
  void Refresh();

  std::vector<Key> keys_;
  Ref<SceneObject> pages_[2];
  Page page_ = Page::Letters;
  bool upperCase_ = false;
  bool built_ = false;
};

}  // namespace engine::ui
