/*
 * Checks three widgets that keep UI layout in step: a drag bar that resizes its panel, a link that
 * copies chosen parts of one rectangle onto another, and a link that derives a layout height from
 * a font size. The fixtures build the scene in SetUp on a canvas shared through the base fixture.
 * The tests then call the widget directly or run frames, because some results appear at once and
 * others only after a frame has passed.
 */
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/text.h"
#include "tests/support/ui_test_scene.h"
#include "ui/widgets/panel_resizer.h"
#include "ui/widgets/rect_transform_link.h"
#include "ui/widgets/text_size_layout_element_link.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

class LayoutLinksTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The resizer's widest expected panel, 0.8 x 1000 = 800, rests on this width.
    engine::Screen::SetSize(1000, 600);
    canvas = &UiBuilder::Canvas();
  }
  engine::ui::Canvas* canvas = nullptr;
};

// ---- Panel resizer

class PanelResizerTest : public LayoutLinksTest {
 protected:
  // A panel 300 x 200 that grows to the left (pivot on its right edge), with the bar on its
  // left edge.
  void SetUp() override {
    LayoutLinksTest::SetUp();
    panel = &UiBuilder::Rect("Panel", canvas->Owner(), {0, 0}, {300, 200});
    panel->SetPivot({1, 0.5f});
    // A sibling created after the panel, so the panel is not the last child until a pointer press
    // moves it there.
    UiBuilder::Rect("Other", canvas->Owner());
    bar = &UiBuilder::Rect("Bar", panel->Owner(), {0, 0}, {20, 200});
    bar->SetAnchorMin({0, 0});
    bar->SetAnchorMax({0, 1});
    resizer = bar->Owner().AddComponent<PanelResizer>();
    // Must be set before the frame below, in which the resizer starts and takes the panel's 300 as
    // its minimum width.
    resizer->syncMinSizeOnStart = true;
    Frames(1);
  }
  // Only x varies between events; the constant y keeps each drag purely horizontal.
  engine::ui::PointerEventData At(float x) {
    engine::ui::PointerEventData e;
    e.position = {x, 300};
    return e;
  }
  engine::ui::RectTransform* panel = nullptr;
  engine::ui::RectTransform* bar = nullptr;
  PanelResizer* resizer = nullptr;
};

TEST_F(PanelResizerTest, DraggingLeftWidensWithinTheCanvasShareAndRightNeverBelowTheStart) {
  // SetUp names no target, so the resizer has found the bar's parent by itself.
  EXPECT_EQ(resizer->ResizeTarget(), panel);
  EXPECT_FLOAT_EQ(resizer->minSize.x, 300);
  EXPECT_FLOAT_EQ(resizer->maxSize.x, 3000);
  EXPECT_FLOAT_EQ(bar->rect().width, 7) << "the bar starts at its rest width";

  auto down = At(350);
  resizer->OnPointerDown(down);
  EXPECT_EQ(panel->Owner().SiblingIndex(), canvas->Owner().ChildCount() - 1) << "drawn on top";
  resizer->OnBeginDrag(down);
  // The pointer ends 500 to the left of the press at 350. Added to the starting 300 this gives
  // 800, which is the canvas share and far below maxSize.x.
  auto left = At(-150);
  resizer->OnDrag(left);
  EXPECT_FLOAT_EQ(panel->sizeDelta().x, 800) << "0.8 of the 1000-wide canvas";
  EXPECT_FLOAT_EQ(panel->sizeDelta().y, 200);
  // Now 550 to the right of the press: 300 - 550 would be negative, so the minimum of 300 decides.
  // The height stays 200 in both directions.
  auto right = At(900);
  resizer->OnDrag(right);
  EXPECT_FLOAT_EQ(panel->sizeDelta().x, 300);
  EXPECT_FLOAT_EQ(panel->sizeDelta().y, 200);
  resizer->OnEndDrag(right);
}

TEST_F(PanelResizerTest, TheBarWidensOverTwoSecondsFromRestAndNarrowsOverOneFromFull) {
  auto e = At(350);
  resizer->OnBeginDrag(e);
  EXPECT_FLOAT_EQ(resizer->BarTweenDuration(), 2);
  // 130 frames of 1/60 s are about 2.17 s, just past the two-second tween, so the bar has reached
  // its full width of 14. The 70 frames after the drag, about 1.17 s, likewise outlast the
  // one-second way back.
  Frames(130, 1.0f / 60);
  EXPECT_NEAR(bar->rect().width, 14, 1e-3);
  resizer->OnEndDrag(e);
  EXPECT_FLOAT_EQ(resizer->BarTweenDuration(), 1);
  Frames(70, 1.0f / 60);
  EXPECT_NEAR(bar->rect().width, 7, 1e-3);
}

// ---- Rectangle link

class RectTransformLinkTest : public LayoutLinksTest {
 protected:
  void SetUp() override {
    LayoutLinksTest::SetUp();
    // Position, size, anchors and pivot are all chosen to differ from those of the 10 x 10
    // rectangle made below, so a copied property can be told from an untouched one.
    source = &UiBuilder::Rect("Source", canvas->Owner(), {120, -40}, {250, 90});
    source->SetAnchorMin({0.2f, 0.3f});
    source->SetAnchorMax({0.4f, 0.5f});
    source->SetPivot({0, 1});
    own = &UiBuilder::Rect("Own", canvas->Owner(), {0, 0}, {10, 10});
  }
  RectTransformLink& Link(int data) {
    link = own->Owner().AddComponent<RectTransformLink>();
    // With Never, the copies in these tests come from the explicit SyncValue calls.
    link->syncType = RectTransformLink::SyncType::Never;
    link->source = source;
    link->data = data;
    return *link;
  }
  engine::ui::RectTransform* source = nullptr;
  engine::ui::RectTransform* own = nullptr;
  RectTransformLink* link = nullptr;
};

TEST_F(RectTransformLinkTest, SizeCopiesTheAnchorsAtOnceAndTheSizeAtTheEndOfTheFrame) {
  // The anchors match straight after SyncValue, while the size is still 10 x 10 until a frame has
  // run. Code that reads the size right after a Size sync still sees the old one.
  Link(RectTransformLink::Size);
  auto* element = own->Owner().AddComponent<engine::ui::LayoutElement>();
  link->layoutElement = element;
  link->SyncValue();
  EXPECT_EQ(own->anchorMin(), source->anchorMin());
  EXPECT_EQ(own->anchorMax(), source->anchorMax());
  EXPECT_NE(own->sizeDelta(), source->sizeDelta());
  Frames(1);
  EXPECT_EQ(own->sizeDelta(), source->sizeDelta());
  // The layout element gets the source's resulting rect(), not its sizeDelta.
  EXPECT_FLOAT_EQ(element->preferredWidth(), source->rect().width);
  EXPECT_FLOAT_EQ(element->preferredHeight(), source->rect().height);
  EXPECT_NE(own->pivot(), source->pivot()) << "the pivot was not asked for";
}

TEST_F(RectTransformLinkTest, NothingCopiesNothingAndEverythingCopiesTheWholeLayout) {
  Link(RectTransformLink::Nothing);
  const engine::Vector2 anchors = own->anchorMin();
  link->SyncValue();
  Frames(1);
  EXPECT_EQ(own->anchorMin(), anchors);
  EXPECT_EQ(own->sizeDelta(), (engine::Vector2{10, 10}));

  // No frame runs between this sync and the checks, so with Everything the size is copied at once,
  // unlike with Size alone.
  link->data = RectTransformLink::Everything;
  link->SyncValue();
  EXPECT_EQ(own->anchorMin(), source->anchorMin());
  EXPECT_EQ(own->pivot(), source->pivot());
  EXPECT_EQ(own->sizeDelta(), source->sizeDelta());
  EXPECT_EQ(own->anchoredPosition(), source->anchoredPosition());
}

TEST_F(RectTransformLinkTest, PivotAndPositionLandWhereTheSourceIs) {
  // The data values are bit flags and can be combined. The anchors come along although they were
  // not asked for, because an anchored position only means the same place when it is measured from
  // the same anchors.
  Link(RectTransformLink::Pivot | RectTransformLink::AnchoredPosition);
  link->SyncValue();
  EXPECT_EQ(own->pivot(), source->pivot());
  EXPECT_EQ(own->anchorMin(), source->anchorMin());
  EXPECT_EQ(own->anchoredPosition(), source->anchoredPosition());
}

TEST_F(RectTransformLinkTest, TheWakeSyncCopiesWhenTheLinkIsAdded) {
  // The object is inactive while the link is added, which holds back its wake until source and
  // data are set. Activating it then triggers the copy without a call to SyncValue or a frame.
  own->Owner().SetActive(false);
  link = own->Owner().AddComponent<RectTransformLink>();
  link->source = source;
  link->data = RectTransformLink::Everything;
  own->Owner().SetActive(true);
  EXPECT_EQ(own->sizeDelta(), source->sizeDelta());
}

// ---- Text size link

TEST_F(LayoutLinksTest, TheLayoutHeightFollowsTheFontSizeAndOffset) {
  engine::ui::Text& label = UiBuilder::Label("Label", canvas->Owner(), "Hi");
  label.SetFontSize(20);
  auto* element = label.Owner().AddComponent<engine::ui::LayoutElement>();
  auto* link = label.Owner().AddComponent<TextSizeLayoutElementLink>();
  link->offset = 4;
  link->binding = TextSizeLayoutElementLink::LayoutElementTarget::PreferredHeight;
  // The height is font size plus offset, 20 + 4 = 24. Only the bound property is written, so
  // minHeight keeps its -1.
  Frames(1);
  EXPECT_FLOAT_EQ(element->preferredHeight(), 24);
  EXPECT_FLOAT_EQ(element->minHeight(), -1);
  // Neither change is announced to the link; the next frame picks up both, giving 30 + 4 = 34 in
  // the newly bound property.
  label.SetFontSize(30);
  link->binding = TextSizeLayoutElementLink::LayoutElementTarget::MinimumHeight;
  Frames(1);
  EXPECT_FLOAT_EQ(element->minHeight(), 34);
}

TEST_F(LayoutLinksTest, AMissingTextElementIsReported) {
  engine::ui::RectTransform& box = UiBuilder::Rect("Box", canvas->Owner());
  // The layout element is present, so the missing text is the only thing left to report.
  box.Owner().AddComponent<engine::ui::LayoutElement>();
  box.Owner().AddComponent<TextSizeLayoutElementLink>();
  Frames(1);
  EXPECT_TRUE(log.Contains("Text Component missing."));
}

}  // namespace
}  // namespace Core::Gui
