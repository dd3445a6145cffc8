/*
 * Drives toggles, sliders, fields and buttons through simulated pointer and keyboard input as well
 * as direct setters, and compares the events they raise with lists worked out by hand. Typed input
 * is followed by a frame before the result is checked. Positions given to the builder are offsets
 * from the screen centre, (400, 300).
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "tests/support/ui_test_scene.h"

namespace {

using namespace engine;
using namespace engine::ui;
using testing_support::UiBuilder;

class ControlsTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = &UiBuilder::Canvas();
    pointer = &UiBuilder::EventSystem();
  }
  void ClickAt(Vector2 p) { UiTest::ClickAt(*pointer, p); }
  Canvas* canvas = nullptr;
  VirtualPointerInputModule* pointer = nullptr;
};

TEST_F(ControlsTest, ToggleReportsProgrammaticChangesUnlessToldNotTo) {
  Toggle& t = UiBuilder::Toggle("T", canvas->Owner(), "Sound", false);
  std::vector<bool> seen;
  t.onValueChanged.Add([&](bool on) { seen.push_back(on); });
  t.SetIsOn(true);
  t.SetIsOn(true);  // no change, no event
  t.SetIsOnWithoutNotify(false);
  // The silent change left the toggle off, so this click turns it on and reports the second true.
  ClickAt({400, 300});
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
  EXPECT_TRUE(t.isOn());
}

TEST_F(ControlsTest, ToggleGroupKeepsOneOnUnlessSwitchingOffIsAllowed) {
  auto* group = canvas->Owner().AddComponent<ToggleGroup>();
  Toggle& a = UiBuilder::Toggle("A", canvas->Owner(), "A", true, {0, 50});
  Toggle& b = UiBuilder::Toggle("B", canvas->Owner(), "B", false, {0, 0});
  // Joining the group comes before the listeners, so only later changes are recorded.
  a.SetGroup(group);
  b.SetGroup(group);
  std::vector<std::string> changes;
  a.onValueChanged.Add([&](bool on) { changes.push_back(std::string("A") + (on ? "1" : "0")); });
  b.onValueChanged.Add([&](bool on) { changes.push_back(std::string("B") + (on ? "1" : "0")); });

  // Switching B on makes the group switch A off, and A's event arrives first.
  b.SetIsOn(true);
  EXPECT_FALSE(a.isOn());
  EXPECT_EQ(changes, (std::vector<std::string>{"A0", "B1"}));
  b.SetIsOn(false);  // the last one on stays on
  EXPECT_TRUE(b.isOn());
  group->allowSwitchOff = true;
  b.SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, SliderClampsRoundsAndFollowsThePointer) {
  RectTransform& r = UiBuilder::Rect("S", canvas->Owner(), {0, 0}, {200, 20});
  auto* s = r.Owner().AddComponent<Slider>();
  // Gives the pointer a graphic to hit over the slider's 200 x 20 area.
  r.Owner().AddComponent<Image>();
  s->SetMaxValue(10);
  s->SetWholeNumbers(true);
  std::vector<float> seen;
  s->onValueChanged.Add([&](float v) { seen.push_back(v); });
  s->SetValue(3.6f);
  EXPECT_EQ(s->value(), 4);
  s->SetValue(42);
  EXPECT_EQ(s->value(), 10);
  // The slider spans x 300 to 500, so 350 is 50 / 200 = 0.25 of the way, or 2.5 out of 10.
  ClickAt({350, 300});       // a quarter along the slider
  EXPECT_EQ(s->value(), 2);  // 2.5 rounds to the even neighbour
  EXPECT_EQ(seen, (std::vector<float>{4, 10, 2}));
}

TEST_F(ControlsTest, PasswordFieldMasksTypedTextAndEndsOnReturn) {
  InputField& f = UiBuilder::Field("Pin", canvas->Owner(), "Enter code");
  f.SetContentType(InputField::ContentType::Password);
  f.SetCharacterLimit(5);
  std::vector<std::string> changes, ends;
  f.onValueChanged.Add([&](const std::string& t) { changes.push_back(t); });
  f.onEndEdit.Add([&](const std::string& t) { ends.push_back(t); });
  Frames(1);
  EXPECT_TRUE(f.placeholder->enabled());

  ClickAt({400, 300});
  ASSERT_TRUE(f.isFocused());
  Input::TypeText("s3cr");
  Frames(1);
  // Four characters are already in, so only the e fits; the t and the exclamation mark are
  // dropped.
  Input::TypeText("et!");  // beyond the limit of five
  Frames(1);
  EXPECT_EQ(f.text(), "s3cre");
  EXPECT_EQ(f.textComponent->text(), "*****");
  EXPECT_FALSE(f.placeholder->enabled());
  // Takes off the last character, the e, and the mask shrinks with the text.
  Input::PressKey(KeyCode::Backspace);
  Frames(1);
  EXPECT_EQ(f.text(), "s3cr");
  EXPECT_EQ(f.displayText(), "****");
  // Return drops the focus and raises onEndEdit once, with the real text and not the mask.
  Input::PressKey(KeyCode::Return);
  Frames(1);
  EXPECT_FALSE(f.isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"s3cr"});
  Input::TypeText("x");  // not focused any more
  Frames(1);
  EXPECT_EQ(f.text(), "s3cr");
  EXPECT_EQ(changes.back(), "s3cr");
}

TEST_F(ControlsTest, ContentTypesFilterText) {
  struct Case {
    InputField::ContentType type;
    const char* in;
    const char* out;
  };
  // Each row drops what its type refuses: the integer keeps only the leading minus, the decimal
  // only the first point, and the pin loses its dash. The Standard row shows that unfiltered text
  // passes unchanged.
  const Case cases[] = {
      {InputField::ContentType::IntegerNumber, "-12a3-4", "-1234"},
      {InputField::ContentType::DecimalNumber, "3.1.4x", "3.14"},
      {InputField::ContentType::Pin, "12-34", "1234"},
      {InputField::ContentType::Alphanumeric, "ab_1 2", "ab12"},
      {InputField::ContentType::Standard, "any text, ok?", "any text, ok?"},
  };
  InputField& f = UiBuilder::Field("F", canvas->Owner(), "");
  for (const auto& c : cases) {
    // The type goes first because the text is filtered by the type in force when it is set.
    f.SetContentType(c.type);
    f.SetText(c.in);
    EXPECT_EQ(f.text(), c.out) << c.in;
  }
  // Pin is masked like Password, one star per character.
  f.SetContentType(InputField::ContentType::Pin);
  f.SetText("9876");
  EXPECT_EQ(f.displayText(), "****");
}

TEST_F(ControlsTest, CopiesOfAControlStartWithoutTheOriginalsListeners) {
  Button& original = UiBuilder::Button("Original", canvas->Owner(), "Go", {0, 100});
  int clicks = 0;
  original.onClick.Add([&] { ++clicks; });
  // Copied after the listener is added, so one carried over would show in both the count and the
  // clicks.
  SceneObject* copy = Instantiate(original.Owner(), &canvas->Owner());
  auto* button = copy->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->onClick.Empty());
  EXPECT_EQ(original.onClick.Count(), 1u);
  EXPECT_EQ(copy->GetComponentInChildren<Text>()->text(), "Go");
  RectTransform::Of(*copy).SetAnchoredPosition({0, -100});
  // The original sits at y 400 and the copy at y 200. Only the first click may raise the counter.
  ClickAt({400, 400});
  ClickAt({400, 200});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, CopiesPointAtTheirOwnParts) {
  InputField& field = UiBuilder::Field("Field", canvas->Owner(), "Name", {0, 100});
  Toggle& toggle = UiBuilder::Toggle("Toggle", canvas->Owner(), "On", true, {0, -100});
  auto* fieldCopy = Instantiate(field.Owner(), &canvas->Owner())->GetComponent<InputField>();
  auto* toggleCopy = Instantiate(toggle.Owner(), &canvas->Owner())->GetComponent<Toggle>();
  // The copy's references must lead to its own children; one still pointing at the source would
  // make both fields write to the same text.
  EXPECT_EQ(&fieldCopy->textComponent->Owner(), fieldCopy->Owner().FindChild("Text"));
  EXPECT_EQ(&fieldCopy->placeholder->Owner(), fieldCopy->Owner().FindChild("Placeholder"));
  EXPECT_EQ(fieldCopy->targetGraphic.Get(), fieldCopy->Owner().GetComponent<Image>());
  EXPECT_EQ(&toggleCopy->graphic->Owner(), toggleCopy->Owner().FindChild("Checkmark"));
  fieldCopy->SetText("copy");
  EXPECT_EQ(fieldCopy->textComponent->text(), "copy");
  EXPECT_EQ(field.textComponent->text(), "");
}

TEST_F(ControlsTest, FieldLosesFocusWhenSomethingElseIsPressed) {
  InputField& f = UiBuilder::Field("F", canvas->Owner(), "", {0, 100});
  UiBuilder::Button("B", canvas->Owner(), "B", {0, -100});
  int ends = 0;
  f.onEndEdit.Add([&](const std::string&) { ++ends; });
  // Focus is given directly, so the press on the button at y 200 is what ends the edit.
  f.ActivateInputField();
  EXPECT_TRUE(f.isFocused());
  ClickAt({400, 200});
  EXPECT_FALSE(f.isFocused());
  EXPECT_EQ(ends, 1);
}

}  // namespace
