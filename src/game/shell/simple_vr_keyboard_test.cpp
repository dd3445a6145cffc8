// The menu's on-screen keyboard typing into its field: the limit, backspace, enter, the page and
// case keys, and a keyboard without a field.
#include "game/shell/simple_vr_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "tests/support/ui_test_scene.h"

namespace {

using testing_support::UiBuilder;

// Puts one field and one keyboard on a canvas. `clicked` collects the values carried by the
// key-click event in order, which tells keys that raise it from keys that do not.
class SimpleKeyboardTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::ui::Canvas& canvas = UiBuilder::Canvas("Menu");
    field = &UiBuilder::Field("Email", canvas.Owner(), "e-mail", {0, 100});
    keyboard = UiBuilder::Rect("SimpleKeyboard", canvas.Owner(), {0, -100}, {700, 200})
                   .Owner()
                   .AddComponent<SimpleVRKeyboard>();
    keyboard->SetCurrentInputField(field);
    keyboard->onKeyClick.Add([this](const std::string& value) { clicked.push_back(value); });
    Frames(1);  // the keyboard builds its keys as it starts
  }
  engine::ui::InputField* field = nullptr;
  SimpleVRKeyboard* keyboard = nullptr;
  std::vector<std::string> clicked;
};

TEST_F(SimpleKeyboardTest, KeysTypeIntoTheFieldUpToItsLimit) {
  struct Case {
    const char* name;
    std::string before;
    std::vector<std::string> keys;
    std::string after;
  };
  // Exactly the default maxOutputChars, so this string must change if that default does.
  const std::string full(80, 'x');
  // In the first case "UP" changes the case and adds no text, so the keys give "aB.com". With 78
  // characters in the field, "def" fits only as "de"; with 79, one "æ" still fits although it
  // takes two bytes.
  const Case cases[] = {
      {"letters and a word key", "", {"a", "UP", "B", ".com"}, "aB.com"},
      {"back removes one character", "læ", {"BACK"}, "l"},
      {"back on an empty field", "", {"BACK"}, ""},
      {"enter types nothing", "ab", {"ENTER"}, "ab"},
      {"the 81st character is dropped", full, {"y"}, full},
      {"a word key types what fits", std::string(78, 'x'), {"def"}, std::string(78, 'x') + "de"},
      {"the limit counts characters", std::string(79, 'x'), {"ææ"}, std::string(79, 'x') + "æ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field->SetText(c.before);
    // The case outlasts a table entry: the first one leaves the keyboard in upper case, so each
    // starts by going back.
    if (keyboard->upperCase()) keyboard->SwitchCase();
    for (const std::string& key : c.keys) keyboard->HandleClick(key);
    EXPECT_EQ(field->text(), c.after);
  }
}

TEST_F(SimpleKeyboardTest, EveryKeyButTheSwitchesRaisesTheClickEventAndNeedsAField) {
  keyboard->HandleClick("sym");
  EXPECT_EQ(keyboard->page(), engine::ui::VirtualKeyboard::Page::Symbols);
  keyboard->HandleClick("abc");
  keyboard->HandleClick("UP");
  keyboard->HandleClick("LOW");
  keyboard->HandleClick("ENTER");
  keyboard->HandleClick("BACK");
  // BACK is recorded although the field was empty, because the event comes before the edit. The
  // four switch keys are missing.
  EXPECT_EQ(clicked, (std::vector<std::string>{"ENTER", "BACK"}));
  EXPECT_EQ(keyboard->page(), engine::ui::VirtualKeyboard::Page::Letters);
  EXPECT_FALSE(keyboard->upperCase());
  // Values are compared exactly: "up" is a key that types.
  keyboard->HandleClick("up");
  EXPECT_EQ(field->text(), "up");

  // A key button pressed on screen types the value it shows.
  keyboard->SwitchCase();
  keyboard->KeyButton("Q")->onClick.Invoke();
  EXPECT_EQ(field->text(), "upQ");

  keyboard->SetCurrentInputField(nullptr);
  // The earlier "up" and "Q" were recorded too and would hide what the next keys do.
  clicked.clear();
  for (const char* key : {"a", "sym", "UP"}) keyboard->HandleClick(key);
  EXPECT_TRUE(clicked.empty());
  // "sym" would have turned the page had it been handled. Upper case remains from the direct
  // SwitchCase call above, which needs no field.
  EXPECT_EQ(keyboard->page(), engine::ui::VirtualKeyboard::Page::Letters);
  EXPECT_TRUE(keyboard->upperCase());
}

}  // namespace
