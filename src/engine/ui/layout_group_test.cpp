/*
 * Checks layout groups, the content size fitter and the priority rules of LayoutUtility on a real
 * canvas. The fixture builds the scene anew for a test, and Child adds rectangles whose wanted
 * size comes from a LayoutElement. Positions are compared in screen pixels after either a forced
 * rebuild or one simulated frame.
 */
#include "engine/ui/layout_group.h"

#include <gtest/gtest.h>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_utility.h"
#include "tests/support/ui_test_scene.h"

namespace {

using namespace engine;
using namespace engine::ui;
using testing_support::UiBuilder;

class LayoutGroupTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = &UiBuilder::Canvas();
  }
  // Sets only the preferred size and leaves the minimum unset, so the final rectangle shows what
  // the group did with that preference.
  RectTransform& Child(RectTransform& parent, const char* name, float w, float h) {
    RectTransform& r = UiBuilder::Rect(name, parent.Owner());
    auto* e = r.Owner().AddComponent<LayoutElement>();
    e->SetPreferredWidth(w);
    e->SetPreferredHeight(h);
    return r;
  }
  // Top-left corner in screen pixels, y up.
  static Vector2 TopLeft(const RectTransform& r) { return Vector2(r.GetWorldCorners()[1]); }
  Canvas* canvas = nullptr;
};

TEST_F(LayoutGroupTest, VerticalGroupStacksChildrenAndReportsItsPreferredSize) {
  RectTransform& panel = UiBuilder::Rect("Panel", canvas->Owner(), {0, 0}, {200, 300});
  auto* group = panel.Owner().AddComponent<VerticalLayoutGroup>();
  group->padding = {10, 10, 5, 5};
  group->spacing = 4;
  group->childForceExpandHeight = false;
  RectTransform& a = Child(panel, "a", 50, 20);
  RectTransform& b = Child(panel, "b", 120, 30);
  // At 500 by 500 it would dominate both measured sizes, so a failure to ignore it shows at once.
  RectTransform& skipped = Child(panel, "skipped", 500, 500);
  skipped.Owner().GetComponent<LayoutElement>()->SetIgnoreLayout(true);

  EXPECT_FLOAT_EQ(group->preferredHeight(), 5 + 20 + 4 + 30 + 5);
  // Across the stack only the widest child counts, so the 50 of the first one leaves no trace.
  EXPECT_FLOAT_EQ(group->preferredWidth(), 10 + 120 + 10);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(panel), 64);

  // Lays out the panel directly, without running a frame.
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  // Panel spans x 300..500, y 150..450 on screen.
  EXPECT_EQ(TopLeft(a), Vector2(310, 445));
  // The first child starts 5 below the panel's top at 445; its height of 20 and the spacing of 4
  // bring the second to 421.
  EXPECT_EQ(TopLeft(b), Vector2(310, 421));
  EXPECT_FLOAT_EQ(a.rect().width, 180);  // width forced to the panel's inner width
  EXPECT_FLOAT_EQ(b.rect().height, 30);
}

TEST_F(LayoutGroupTest, HorizontalGroupSharesExtraSpaceWhenExpanding) {
  RectTransform& bar = UiBuilder::Rect("Bar", canvas->Owner(), {0, 0}, {300, 40});
  auto* group = bar.Owner().AddComponent<HorizontalLayoutGroup>();
  group->childForceExpandHeight = false;
  group->childAlignment = TextAnchor::MiddleCenter;
  RectTransform& a = Child(bar, "a", 50, 20);
  RectTransform& b = Child(bar, "b", 150, 20);
  // No rebuild is requested here: running a frame is enough to apply the group.
  Frames(1);
  EXPECT_FLOAT_EQ(a.rect().width, 100);  // 50 + half of the spare 100
  EXPECT_FLOAT_EQ(b.rect().width, 200);
  EXPECT_EQ(TopLeft(a), Vector2(250, 310));  // centred vertically in the 40 px bar
  // The bar starts at x 250 and the first child's slot is 100 wide, so the second starts at 350
  // with no spacing.
  EXPECT_EQ(TopLeft(b), Vector2(350, 310));

  group->childForceExpandWidth = false;
  Frames(1);
  EXPECT_FLOAT_EQ(a.rect().width, 50);
  EXPECT_EQ(TopLeft(a), Vector2(300, 310));  // the pair is centred: 50 px spare on each side
}

TEST_F(LayoutGroupTest, FitterSizesToContentAndPriorityDecides) {
  RectTransform& box = UiBuilder::Rect("Box", canvas->Owner(), {0, 0}, {10, 10});
  Text& text = *box.Owner().AddComponent<Text>();
  text.SetText("twelve chars");
  // Lets the line run past the box, which starts only 10 wide, so that the text is measured as a
  // single line.
  text.horizontalOverflow = HorizontalWrapMode::Overflow;
  auto* fitter = box.Owner().AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Frames(1);
  EXPECT_FLOAT_EQ(box.rect().width, 12 * 7);
  EXPECT_NEAR(box.rect().height, 16.8f, 1e-4f);
  auto* element = box.Owner().AddComponent<LayoutElement>();
  element->SetPreferredWidth(30);  // priority 1 beats the text's 0, even when smaller
  // The query reads the elements directly, so the change shows without another frame; the box
  // itself is not resized yet.
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(box), 30);
  element->SetLayoutPriority(0);  // a tie: the larger value
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(box), 84);
  element->SetMinWidth(100);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(box), 100);  // never below the minimum
}

}  // namespace
