/*
 * Tests scrolling by position, drag and wheel, masking of rows outside the view, and a dropdown's
 * value handling. The fixture puts 400 px of content in a 100 px high view, so the content's
 * anchored y runs from 0 at the top to 300 at the bottom. Pointer input is simulated and takes
 * effect as frames are run, which is why each pointer step is followed by Frames.
 */
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include "engine/ui/dropdown.h"
#include "engine/ui/rect_mask.h"
#include "tests/support/ui_test_scene.h"

namespace {

using namespace engine;
using namespace engine::ui;
using testing_support::UiBuilder;

class ScrollRectTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = &UiBuilder::Canvas();
    pointer = &UiBuilder::EventSystem();
    RectTransform& view = UiBuilder::Rect("View", canvas->Owner(), {0, 0}, {200, 100});
    view.Owner().AddComponent<Image>();
    view.Owner().AddComponent<RectMask2D>();
    scroll = view.Owner().AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    content = &UiBuilder::Rect("Content", view.Owner(), {0, 0}, {200, 400});
    // Pivot and anchors at the top make an anchored y of 0 mean that the top edges meet.
    content->SetPivot({0.5f, 1});
    content->SetAnchorMin({0.5f, 1});
    content->SetAnchorMax({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    scroll->content = content;
    button = &UiBuilder::Button("Row", content->Owner(), "Row", {0, -20}, {200, 40});
    RectTransform& row = RectTransform::Of(button->Owner());
    row.SetAnchorMin({0.5f, 1});
    row.SetAnchorMax({0.5f, 1});
    // Half the row's 40 px height below the content's top, so the row covers the first 40 px.
    row.SetAnchoredPosition({0, -20});
  }
  // Hovers, presses, moves in equal steps and releases, with a frame after each so that the event
  // system sees them as separate events.
  void Drag(Vector2 from, Vector2 to, int steps = 4) {
    pointer->SetPointerPosition(from);
    Frames(1);
    pointer->SetButton(true);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      pointer->SetPointerPosition(from + (to - from) * (static_cast<float>(i) / steps));
      Frames(1);
    }
    pointer->SetButton(false);
    Frames(1);
  }
  Canvas* canvas = nullptr;
  VirtualPointerInputModule* pointer = nullptr;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  Button* button = nullptr;
};

// Normalized 1 is the top and 0 the bottom, the reverse of the anchored y: 0.5 of the 300 px range
// gives 150. Positions beyond either end are pulled back to it.
TEST_F(ScrollRectTest, NormalizedPositionRunsFromTopToBottom) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 150);
  scroll->SetContentAnchoredPosition({0, 1000});  // clamped to the bottom
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300);
  scroll->SetContentAnchoredPosition({0, -50});  // and to the top
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

// The press lands on the button, but the movement turns it into a drag, so the scroll rect gets it
// and no click follows.
TEST_F(ScrollRectTest, DraggingAButtonScrollsInsteadOfClicking) {
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  std::vector<Vector2> values;
  scroll->onValueChanged.Add([&](Vector2 v) { values.push_back(v); });
  // Four steps of 15 px. The first, to y 345, starts the drag; the remaining three move the
  // content by 45.
  Drag({400, 330}, {400, 390});
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 45);  // from where the drag began (y 345)
  EXPECT_FALSE(values.empty());
  pointer->Click();
  Frames(2);
  EXPECT_EQ(clicks, 0);  // the row moved up and out of the view; the click hits the view
}

TEST_F(ScrollRectTest, MaskHidesRowsOutsideTheViewFromThePointer) {
  scroll->SetContentAnchoredPosition({0, 45});  // the row is now above the view
  auto hits = EventSystem::RaycastAll(Vector2(400, 352));
  EXPECT_TRUE(hits.empty());  // above the 100 px view, masked away
  scroll->SetContentAnchoredPosition({0, 0});
  // With the content back at the top the row covers y 310 to 350 on screen. The assertion guards
  // the call to front() below.
  ASSERT_FALSE(EventSystem::RaycastAll(Vector2(400, 340)).empty());
  EXPECT_EQ(EventSystem::RaycastAll(Vector2(400, 340)).front().gameObject.Get(), &button->Owner());
}

// Turning the wheel down moves the content up, so a negative scroll gives a positive y.
TEST_F(ScrollRectTest, WheelScrollsTheContent) {
  pointer->SetPointerPosition({400, 300});
  pointer->Scroll({0, -2});
  Frames(1);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 2);
  scroll->scrollSensitivity = 50;
  pointer->Scroll({0, -10});
  Frames(1);
  // The second turn asks for 10 * 50 = 500 px more, and the position stops at the end of the
  // range.
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300);
}

// A click advances to the next option, and from the last of the three it returns to the first. A
// value set from code is limited to the last index instead, so 7 becomes 2.
TEST_F(ScrollRectTest, DropdownStepsThroughItsOptions) {
  RectTransform& r = UiBuilder::Rect("Scenario", canvas->Owner(), {0, -200}, {200, 30});
  r.Owner().AddComponent<Image>();
  auto* dropdown = r.Owner().AddComponent<Dropdown>();
  Text& caption = UiBuilder::Label("Caption", r.Owner(), "");
  dropdown->captionText = &caption;
  dropdown->AddOptions({"Fire drill", "Man overboard", "Blackout"});
  // Filled by a listener added after the options, so it records just the three later changes.
  std::vector<int> seen;
  dropdown->onValueChanged.Add([&](int v) { seen.push_back(v); });
  EXPECT_EQ(caption.text(), "Fire drill");
  dropdown->SetValue(2);
  EXPECT_EQ(caption.text(), "Blackout");
  // The dropdown is centred 200 px below the middle of the canvas, which is y 100 on screen.
  pointer->SetPointerPosition({400, 100});
  Frames(1);
  pointer->Click();
  Frames(2);
  EXPECT_EQ(dropdown->value(), 0);  // wrapped around
  dropdown->SetValue(7);
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(seen, (std::vector<int>{2, 0, 2}));
  dropdown->ClearOptions();
  EXPECT_EQ(caption.text(), "");
}

}  // namespace
