/*
 * Checks the layout arithmetic of RectTransform against hand-computed numbers on an 800 x 600
 * screen whose canvas is centred at (400, 300). A table of anchor and pivot combinations is run
 * through the setters and compared in local space, as offsets and as world corners. The remaining
 * tests cover what has to stay fixed when one value changes, re-parenting, writes made directly to
 * the Transform, size-change events and canvas scaling. World corners are the main probe, because
 * asking for them also brings the ancestors' Transforms up to date.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "tests/support/ui_test_scene.h"

namespace {

using namespace engine;
using namespace engine::ui;
using testing_support::UiBuilder;

// The tolerance absorbs float rounding from fractional anchors and pivots; `what` names the
// failing value within a case.
void ExpectVec(const Vector2& actual, const Vector2& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// The first five vectors are inputs and the rest expected results. The table fills the fields by
// position, so their order must match its rows.
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Rect rect;
  Vector2 offsetMin, offsetMax;
  Vector2 worldMin, worldMax;  // bottom-left and top-right corners on the 800 x 600 screen
};

class RectTransformTest : public testing_support::UiTest {};

TEST_F(RectTransformTest, LayoutValuesForAnchorsAndPivots) {
  // In the last row the x reference is 0.2 + 0.4 * 0.25 = 0.3 of 800, or -160 from the centre.
  // Adding the anchored 3 puts the pivot at 400 - 157 = 243 on screen, and the left edge at 243 -
  // 82.5 = 160.5.
  const LayoutCase cases[] = {
      {"centred",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {100, 50},
       {10, 20},
       {-50, -25, 100, 50},
       {-40, -5},
       {60, 45},
       {360, 295},
       {460, 345}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {-20, -40},
       {0, 0},
       {-390, -280, 780, 560},
       {10, 20},
       {-10, -20},
       {10, 20},
       {790, 580}},
      {"bottom-left corner",
       {0, 0},
       {0, 0},
       {0, 0},
       {100, 50},
       {5, 5},
       {0, 0, 100, 50},
       {5, 5},
       {105, 55},
       {5, 5},
       {105, 55}},
      {"top-right corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {100, 50},
       {-10, -10},
       {-100, -50, 100, 50},
       {-110, -60},
       {-10, -10},
       {690, 540},
       {790, 590}},
      {"top bar",
       {0, 1},
       {1, 1},
       {.5f, 1},
       {0, 40},
       {0, 0},
       {-400, -40, 800, 40},
       {0, -40},
       {0, 0},
       {0, 560},
       {800, 600}},
      {"uneven anchors and pivot",
       {.2f, .1f},
       {.6f, .5f},
       {.25f, .75f},
       {10, 20},
       {3, 4},
       {-82.5f, -195, 330, 260},
       {.5f, -11},
       {10.5f, 9},
       {160.5f, 49},
       {490.5f, 309}},
  };
  Canvas& canvas = UiBuilder::Canvas();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* r = RectTransform::Create(c.name, &canvas.Owner());
    r->SetAnchorMin(c.anchorMin);
    r->SetAnchorMax(c.anchorMax);
    r->SetPivot(c.pivot);
    r->SetSizeDelta(c.sizeDelta);
    r->SetAnchoredPosition(c.anchoredPosition);
    Rect rect = r->rect();
    ExpectVec(rect.position(), c.rect.position(), "rect position");
    ExpectVec(rect.size(), c.rect.size(), "rect size");
    ExpectVec(r->offsetMin(), c.offsetMin, "offsetMin");
    ExpectVec(r->offsetMax(), c.offsetMax, "offsetMax");
    auto corners = r->GetWorldCorners();
    ExpectVec(Vector2(corners[0]), c.worldMin, "bottom-left");
    ExpectVec(Vector2(corners[1]), {c.worldMin.x, c.worldMax.y}, "top-left");
    ExpectVec(Vector2(corners[2]), c.worldMax, "top-right");
    ExpectVec(Vector2(corners[3]), {c.worldMax.x, c.worldMin.y}, "bottom-right");

    // The same rectangle described by its offsets gives the same anchored position and size.
    RectTransform* twin = RectTransform::Create("twin", &canvas.Owner());
    twin->SetAnchorMin(c.anchorMin);
    twin->SetAnchorMax(c.anchorMax);
    twin->SetPivot(c.pivot);
    // Anchors and pivot are set before the offsets because the pivot decides how an offset's shift
    // is split between size and position. In the centred case offsetMin takes the default x size
    // from 100 to 90 and the position to 5; offsetMax then brings them to 100 and 10.
    twin->SetOffsetMin(c.offsetMin);
    twin->SetOffsetMax(c.offsetMax);
    ExpectVec(twin->anchoredPosition(), c.anchoredPosition, "twin anchoredPosition");
    ExpectVec(twin->sizeDelta(), c.sizeDelta, "twin sizeDelta");
  }
}

TEST_F(RectTransformTest, OffsetsMoveOnlyTheirOwnEdges) {
  Canvas& canvas = UiBuilder::Canvas();
  RectTransform& r = UiBuilder::Rect("r", canvas.Owner(), {0, 0}, {100, 100});
  // An off-centre pivot, different on each axis, exposes a wrong share of the shift that 0.5 would
  // hide.
  r.SetPivot({0.2f, 0.7f});
  Vector2 maxBefore = r.offsetMax();
  // offsetMin was (-20, -70), so the shift is (-60, 40) and the size becomes (160, 60).
  r.SetOffsetMin({-80, -30});
  ExpectVec(r.offsetMin(), {-80, -30}, "offsetMin");
  ExpectVec(r.offsetMax(), maxBefore, "offsetMax kept");
  Vector2 minBefore = r.offsetMin();
  // offsetMax was (80, 30), so the shift of (-40, 60) brings both sizes to 120.
  r.SetOffsetMax({40, 90});
  ExpectVec(r.offsetMax(), {40, 90}, "offsetMax");
  ExpectVec(r.offsetMin(), minBefore, "offsetMin kept");
  ExpectVec(r.sizeDelta(), {120, 120}, "size");
}

TEST_F(RectTransformTest, PivotChangeKeepsThePivotPointAndShiftsTheRectangle) {
  Canvas& canvas = UiBuilder::Canvas();
  RectTransform& r = UiBuilder::Rect("r", canvas.Owner(), {0, 0}, {100, 100});
  r.SetPivot({0, 0});
  ExpectVec(r.anchoredPosition(), {0, 0}, "anchoredPosition kept");
  // The pivot point stays at the canvas centre, while the lower-left corner moves there from (350,
  // 250).
  ExpectVec(Vector2(r.GetWorldCorners()[0]), {400, 300}, "lower-left now at the pivot point");
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAndInsetFromEdges) {
  Canvas& canvas = UiBuilder::Canvas();
  RectTransform& r = UiBuilder::Rect("r", canvas.Owner());
  r.SetAnchorMin({0.25f, 0});
  r.SetAnchorMax({0.75f, 1});
  r.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  r.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 100);
  ExpectVec(r.rect().size(), {300, 100}, "size");
  // The anchors span half the width and the full height: 300 - 400 = -100 and 100 - 600 = -500.
  ExpectVec(r.sizeDelta(), {-100, -500}, "sizeDelta");

  r.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 50);
  // Each call changes its own axis only, so the top inset set before survives this one.
  r.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 20, 80);
  auto c = r.GetWorldCorners();
  ExpectVec(Vector2(c[1]), {20, 590}, "top-left 20 from the left, 10 from the top");
  ExpectVec(Vector2(c[3]), {100, 540}, "bottom-right");
  // Reusing the same rectangle shows that the opposite edge replaces the anchors left by the
  // earlier calls.
  r.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 5, 40);
  r.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Bottom, 15, 30);
  c = r.GetWorldCorners();
  ExpectVec(Vector2(c[0]), {755, 15}, "bottom-left");
  ExpectVec(Vector2(c[2]), {795, 45}, "top-right");
}

TEST_F(RectTransformTest, ReparentingKeepsWorldPlacementOrLayoutValues) {
  Canvas& canvas = UiBuilder::Canvas();
  RectTransform& a = UiBuilder::Rect("a", canvas.Owner(), {-200, 0}, {200, 200});
  RectTransform& b = UiBuilder::Rect("b", canvas.Owner(), {200, 0}, {200, 200});
  RectTransform& child = UiBuilder::Rect("child", a.Owner(), {10, 10}, {20, 20});
  Vector3 world = child.GetWorldCorners()[0];

  child.SetParent(&b, true);
  ExpectVec(Vector2(child.GetWorldCorners()[0]), Vector2(world), "world kept");
  // The child's centre is at x 400 - 200 + 10 = 210 and b's at 600, hence 210 - 600 = -390.
  ExpectVec(child.anchoredPosition(), {-390, 10}, "anchored position follows");

  child.SetParent(&a, false);
  ExpectVec(child.anchoredPosition(), {-390, 10}, "layout values kept");
  // The centre of a is (200, 300), and the child's half size of 10 leads from its pivot to the
  // corner.
  ExpectVec(Vector2(child.GetWorldCorners()[0]), {200 - 390 - 10, 300 + 10 - 10},
            "moved with them");
}

TEST_F(RectTransformTest, FollowsOutsideTransformWritesAndScreenResizes) {
  Canvas& canvas = UiBuilder::Canvas();
  RectTransform& r = UiBuilder::Rect("r", canvas.Owner());
  r.SetAnchorMin({1, 1});
  r.SetAnchorMax({1, 1});
  r.SetAnchoredPosition({-50, -50});
  r.GetTransform().SetLocalPosition({100, 50, 0});
  // The anchors sit at the canvas's top-right corner, (400, 300) from its centre, so (100, 50)
  // becomes (-300, -250).
  ExpectVec(r.anchoredPosition(), {-300, -250}, "local write taken over");

  // The resize moves the anchor point without touching the child's local position, which must not
  // be mistaken for an outside write.
  Screen::SetSize(1000, 700);
  Frames(1);
  ExpectVec(r.anchoredPosition(), {-300, -250}, "anchored position kept");
  ExpectVec(Vector2(r.GetWorldCorners()[2]), {1000 - 300 + 50, 700 - 250 + 50},
            "moved with the top-right corner of the screen");
}

TEST_F(RectTransformTest, DimensionsChangedFollowsSizeChangesOnly) {
  Canvas& canvas = UiBuilder::Canvas();
  RectTransform& stretched = UiBuilder::Rect("stretched", canvas.Owner());
  stretched.SetAnchorMin({0, 0});
  stretched.SetAnchorMax({1, 1});
  RectTransform& fixed = UiBuilder::Rect("fixed", canvas.Owner());
  int stretchedChanges = 0, fixedChanges = 0;
  stretched.dimensionsChanged.Add([&] { ++stretchedChanges; });
  fixed.dimensionsChanged.Add([&] { ++fixedChanges; });
  // This frame lets the initial sizes be noted; the expected total of 1 leaves no room for an
  // event here.
  Frames(1);
  Screen::SetSize(1024, 768);
  // The second frame shows that one resize isn't reported twice.
  Frames(2);
  fixed.SetAnchoredPosition({50, 50});  // a move is no size change
  Frames(1);
  EXPECT_EQ(stretchedChanges, 1);
  EXPECT_EQ(fixedChanges, 0);
}

TEST_F(RectTransformTest, ScaleFactorShrinksTheCanvasInUnits) {
  Canvas& canvas = UiBuilder::Canvas();
  canvas.scaleFactor = 2;
  // Called directly so that the new scale factor takes effect without running a frame.
  canvas.UpdateRootRect();
  ExpectVec(canvas.rectTransform().rect().size(), {400, 300}, "canvas units");
  RectTransform& r = UiBuilder::Rect("r", canvas.Owner(), {0, 0}, {100, 100});
  auto c = r.GetWorldCorners();
  // The centre stays at pixel (400, 300), and half of 100 units at scale 2 is 100 pixels to each
  // side.
  ExpectVec(Vector2(c[0]), {300, 200}, "100 units are 200 pixels");
  ExpectVec(Vector2(c[2]), {500, 400}, "top-right");
}

}  // namespace
