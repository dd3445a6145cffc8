// The drawn keyboard: its two pages, the case switch, and the key-click event as the learner
// presses keys with the pointer.
#include "engine/ui/virtual_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/ui_test_scene.h"

namespace {

using namespace engine;
using namespace engine::ui;
using testing_support::UiBuilder;

// Puts a small keyboard on a canvas and presses its keys through a virtual pointer, recording each
// value the event delivers.
class VirtualKeyboardTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    pointer = &UiBuilder::EventSystem();
    Canvas& canvas = UiBuilder::Canvas("Menu");
    keyboard = UiBuilder::Rect("Keyboard", canvas.Owner(), {0, -100}, {700, 200})
                   .Owner()
                   .AddComponent<VirtualKeyboard>();
    // The short rows and the key size replace the defaults before InitKeyboard, which reads them
    // only once.
    keyboard->letterRows = {"a b UP", "sym SPACE ENTER"};
    keyboard->symbolRows = {"1 ?", "abc"};
    keyboard->keySize = {60, 40};
    keyboard->InitKeyboard();
    keyboard->onKeyClick.Add([this](const std::string& value) { clicked.push_back(value); });
    // One frame brings the rectangles up to date before a press asks for a key's centre.
    Frames(1);
  }
  // Presses the shown key with that value where it is drawn.
  void Press(const std::string& value) {
    Button* key = keyboard->KeyButton(value);
    // A failed assertion leaves only this helper; the calling test carries on without the click.
    ASSERT_NE(key, nullptr) << value;
    ClickAt(*pointer, CentreOf(RectTransform::Of(key->Owner())));
  }

  VirtualPointerInputModule* pointer = nullptr;
  VirtualKeyboard* keyboard = nullptr;
  std::vector<std::string> clicked;
};

TEST_F(VirtualKeyboardTest, PagesAndCaseSwitchChangeTheKeysAndOnlyOtherKeysRaiseTheEvent) {
  using Rows = std::vector<std::vector<std::string>>;
  // The SPACE key is listed as the blank it types, not as the word on its label.
  EXPECT_EQ(keyboard->ShownKeys(), (Rows{{"a", "b", "UP"}, {"sym", " ", "ENTER"}}));

  Press("a");
  Press("UP");
  EXPECT_TRUE(keyboard->upperCase());
  EXPECT_EQ(keyboard->ShownKeys(), (Rows{{"A", "B", "LOW"}, {"sym", " ", "ENTER"}}));
  Press("A");
  Press(" ");
  Press("sym");
  EXPECT_EQ(keyboard->page(), VirtualKeyboard::Page::Symbols);
  EXPECT_EQ(keyboard->ShownKeys(), (Rows{{"1", "?"}, {"abc"}}));
  EXPECT_EQ(keyboard->KeyButton("A"), nullptr) << "the letters page is hidden";
  Press("?");
  Press("abc");
  // The case outlasts the trip to the symbols page, so the key still reads "LOW".
  Press("LOW");
  Press("b");

  // Nine presses leave five values: "UP", "sym", "abc" and "LOW" are used up by the switches.
  EXPECT_EQ(clicked, (std::vector<std::string>{"a", "A", " ", "?", "b"}));
  EXPECT_EQ(keyboard->page(), VirtualKeyboard::Page::Letters);
  EXPECT_FALSE(keyboard->upperCase());
}

TEST_F(VirtualKeyboardTest, BuildingAgainAddsNoKeys) {
  const std::size_t children = keyboard->Owner().Children().size();
  keyboard->InitKeyboard();
  EXPECT_EQ(keyboard->Owner().Children().size(), children);
  Press("b");
  // A second set of handlers or keys could show up here as a repeated value.
  EXPECT_EQ(clicked, std::vector<std::string>{"b"});
}

}  // namespace
