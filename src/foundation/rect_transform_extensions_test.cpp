/*
 * Checks the RectTransform helpers against rectangles worked out by hand for an 800 x 600 screen.
 * The fixture builds a canvas, a 400 x 200 parent and a 100 x 50 child; the tests change the child
 * through the helpers, then read back its corners, offsets, anchors or size. The later tests cover
 * the animated moves: those that finish inside the call, and those that need frames to be run
 * before their result and completion callback can be checked. Expected world positions follow from
 * the parent spanning 200..600 by 200..400, so a change to the fixture's numbers invalidates the
 * tables below.
 */
#include "foundation/rect_transform_extensions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "foundation/argument_exception.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/one_shot_rect_transform_tween.h"

namespace {

using Core::Extension::RectCorner;
using Core::Extension::RectTransformExtensions;
using Core::Gui::Animation::Easing;
using Core::Gui::Animation::MaterialEasing;
using Core::Gui::Animation::OneShotRectTransformTween;
using Core::Gui::Animation::RectTransformData;
using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;
using testing_support::UiBuilder;

// The tolerance of 0.001 absorbs float rounding from anchor and pivot arithmetic; the label tells
// apart several vectors checked in the same case.
void ExpectVec(const Vector2& actual, const Vector2& expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}
void ExpectVec(const Vector3& actual, const Vector3& expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}
// Corners are compared index by index, so a rectangle with the right outline but its corners in
// another order fails too.
void ExpectCorners(const std::array<Vector3, 4>& actual, const std::array<Vector3, 4>& expected) {
  for (int i = 0; i < 4; ++i) ExpectVec(actual[i], expected[i], "corner");
}

// Rebuilds the small hierarchy for each test, so a test may leave the child moved, scaled or
// inactive. The pointers are set in SetUp and are not owned here.
class RectTransformExtensionsTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas_ = &UiBuilder::Canvas();
    // Position comes before size. The parent is centred on the screen at (400, 300); the child's
    // centre lies 10 right and 20 above that, at (410, 320).
    parent_ = &UiBuilder::Rect("Parent", canvas_->Owner(), {0, 0}, {400, 200});
    child_ = &UiBuilder::Rect("Child", parent_->Owner(), {10, 20}, {100, 50});
    // Brings the canvas up to date before a test reads world corners or takes a "before" snapshot.
    engine::ui::Canvas::ForceUpdateCanvases();
  }
  void TearDown() override {
    // Tweens are reset before the base class tears down, so that one still running does not carry
    // over into the next test.
    engine::Tweens::Reset();
    UiTest::TearDown();
  }
  engine::ui::Canvas* canvas_ = nullptr;
  RectTransform* parent_ = nullptr;
  RectTransform* child_ = nullptr;
};

// A size change keeps the pivot point still and spreads the growth by the pivot's fractions. With
// the pivot at the centre, going from 100 to 200 wide adds 50 on each side: 360..460 becomes
// 310..510.
TEST_F(RectTransformExtensionsTest, SetSizeGrowsAroundThePivot) {
  struct Case {
    const char* name;
    Vector2 pivot;
    Vector2 newSize;
    Vector2 cornerMin, cornerMax;  // world corners after the change (before: 350..450, 295..345)
  };
  // The child's rectangle starts at x 360..460, y 295..345 on the 800 x 600 screen.
  const Case cases[] = {
      {"same size", {0.5f, 0.5f}, {100, 50}, {360, 295}, {460, 345}},
      {"pivot at lower left keeps that corner", {0, 0}, {200, 100}, {360, 295}, {560, 395}},
      {"centre pivot grows both ways", {0.5f, 0.5f}, {200, 100}, {310, 270}, {510, 370}},
      {"upper-right pivot keeps that corner", {1, 1}, {50, 25}, {410, 320}, {460, 345}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pivot is restored first because the anchored position places the pivot point: with (0,
    // 0) left from an earlier case, (10, 20) would put the lower-left corner there instead of the
    // centre.
    child_->SetPivot({0.5f, 0.5f});
    child_->SetSizeDelta({100, 50});
    child_->SetAnchoredPosition({10, 20});
    // Moves the pivot while the rectangle stays at 360..460 by 295..345, so each case starts from
    // the same outline and differs only in which point the resize holds.
    RectTransformExtensions::SetPivotWithoutMoving(*child_, c.pivot);
    RectTransformExtensions::SetSize(*child_, c.newSize);
    const auto corners = child_->GetWorldCorners();
    // Corner 0 is the lower left and corner 2 the upper right, which together fix an unrotated
    // rectangle.
    ExpectVec(Vector2(corners[0]), c.cornerMin, "min");
    ExpectVec(Vector2(corners[2]), c.cornerMax, "max");
    ExpectVec(RectTransformExtensions::GetSize(*child_), c.newSize, "size");
  }
}

// Covers setting one dimension without disturbing the other, then the four edge setters, then
// placing a chosen corner at a point. The parts build on each other: the corner table relies on
// the 360 x 140 size that the edge setters leave behind.
TEST_F(RectTransformExtensionsTest, EdgesAndCornerPlacement) {
  RectTransformExtensions::SetWidth(*child_, 120);
  EXPECT_NEAR(RectTransformExtensions::GetWidth(*child_), 120, 1e-3f);
  EXPECT_NEAR(RectTransformExtensions::GetHeight(*child_), 50, 1e-3f);
  RectTransformExtensions::SetHeight(*child_, 60);
  ExpectVec(RectTransformExtensions::GetSize(*child_), {120, 60});

  // Stretched child: edges are inward distances from the anchor box.
  child_->SetAnchorMin({0, 0});
  // With anchors on the parent's corners, the size is the parent's less the insets: 400 - 10 - 30
  // = 360 and 200 - 20 - 40 = 140. Right and top insets appear as negative values in offsetMax.
  child_->SetAnchorMax({1, 1});
  RectTransformExtensions::SetLeft(*child_, 10);
  RectTransformExtensions::SetBottom(*child_, 20);
  RectTransformExtensions::SetRight(*child_, 30);
  RectTransformExtensions::SetTop(*child_, 40);
  ExpectVec(child_->offsetMin(), {10, 20});
  ExpectVec(child_->offsetMax(), {-30, -40});
  ExpectVec(RectTransformExtensions::GetSize(*child_), {360, 140});

  struct CornerCase {
    const char* name;
    void (*set)(RectTransform&, const Vector2&);
    Vector2 expectedLocal;  // pivot (0.25, 0.75), size 360 x 140, target (0, 0)
  };
  // The expected value is where the pivot lands when the named corner sits at (0, 0). For the left
  // bottom that is 0.25 * 360 = 90 and 0.75 * 140 = 105; for the right top it is -0.75 * 360 =
  // -270 and -0.25 * 140 = -35.
  const CornerCase cases[] = {
      {"left bottom", &RectTransformExtensions::SetLeftBottomPosition, {90, 105}},
      {"left top", &RectTransformExtensions::SetLeftTopPosition, {90, -35}},
      {"right bottom", &RectTransformExtensions::SetRightBottomPosition, {-270, 105}},
      {"right top", &RectTransformExtensions::SetRightTopPosition, {-270, -35}},
  };
  child_->SetPivot({0.25f, 0.75f});
  for (const CornerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case away from the target and with a depth of 7, so the check below shows that a
    // corner setter writes x and y but keeps z.
    child_->GetTransform().SetLocalPosition({5, 5, 7});
    c.set(*child_, {0, 0});
    const Vector3 local = child_->GetTransform().localPosition();
    ExpectVec(Vector2(local), c.expectedLocal);
    EXPECT_EQ(local.z, 7);
  }
}

TEST_F(RectTransformExtensionsTest, SetPivotToACornerShiftsTheRectangleAndRejectsOtherValues) {
  const struct {
    RectCorner corner;
    Vector2 pivot;
  } cases[] = {{RectCorner::TopLeft, {0, 1}},
               {RectCorner::TopRight, {1, 1}},
               {RectCorner::BottomRight, {1, 0}},
               {RectCorner::BottomLeft, {0, 0}}};
  for (const auto& c : cases) {
    // Unlike SetPivotWithoutMoving, this leaves the anchored position alone. The pivot point stays
    // at (410, 320) on screen and the rectangle shifts around it.
    RectTransformExtensions::SetPivot(*child_, c.corner);
    ExpectVec(child_->pivot(), c.pivot);
  }
  // The pivot point stayed, so the rectangle moved: its lower-left corner is the pivot point.
  ExpectVec(Vector2(child_->GetWorldCorners()[0]), {410, 320});
  // A value outside the four corners must raise the error, and the error must name the offending
  // parameter. FAIL catches the case where the call returns normally.
  try {
    RectTransformExtensions::SetPivot(*child_, static_cast<RectCorner>(4));
    FAIL() << "no error";
  } catch (const Core::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "corner");
  }
  EXPECT_THROW(RectTransformExtensions::GetAnchorWorldPosition(*child_, *parent_,
                                                               static_cast<RectCorner>(-1)),
               Core::ArgumentOutOfRangeException);
}

// Pivot and anchors decide how position and size are stored, so changing them while the corners
// stay put means the helpers must rewrite the stored offsets. The snapshot is taken once, so drift
// over the three changes would add up and show.
TEST_F(RectTransformExtensionsTest, PivotAndAnchorChangesWithoutMovingKeepTheCorners) {
  const auto before = child_->GetWorldCorners();
  RectTransformExtensions::SetPivotWithoutMoving(*child_, {0, 0});
  ExpectVec(child_->pivot(), {0, 0});
  ExpectCorners(child_->GetWorldCorners(), before);

  RectTransformExtensions::SetAnchorsWithoutMoving(*child_, {0, 0}, {1, 1});
  ExpectVec(child_->anchorMin(), {0, 0});
  ExpectVec(child_->anchorMax(), {1, 1});
  ExpectCorners(child_->GetWorldCorners(), before);

  // Anchors that differ on both axes and are not symmetric, so swapping x with y or min with max
  // would not go unnoticed.
  RectTransformExtensions::SetAnchorsWithoutMoving(*child_, {0.25f, 0.5f}, {0.75f, 0.75f});
  ExpectCorners(child_->GetWorldCorners(), before);
}

// Limits apply to the anchors only; in each case the rectangle must stay where it was, including
// when an anchor was adjusted or lies outside the parent.
TEST_F(RectTransformExtensionsTest, AnchorLimits) {
  struct Case {
    const char* name;
    Vector2 min, max;
    bool unclamped;
    Vector2 expectedMin, expectedMax;
  };
  const Case cases[] = {
      {"max below min is raised to it",
       {0.6f, 0.6f},
       {0.2f, 0.3f},
       false,
       {0.6f, 0.6f},
       {0.6f, 0.6f}},
      {"clamped to 0..1", {-0.5f, 0}, {1.5f, 1}, false, {0, 0}, {1, 1}},
      {"unclamped", {-0.5f, 0}, {1.5f, 1}, true, {-0.5f, 0}, {1.5f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Returns the anchors to the centre, then takes a fresh snapshot, since these plain setters
    // may move the rectangle that the previous case left.
    child_->SetAnchorMin({0.5f, 0.5f});
    child_->SetAnchorMax({0.5f, 0.5f});
    const auto before = child_->GetWorldCorners();
    RectTransformExtensions::SetAnchorsWithoutMoving(*child_, c.min, c.max, c.unclamped);
    ExpectVec(child_->anchorMin(), c.expectedMin, "min");
    ExpectVec(child_->anchorMax(), c.expectedMax, "max");
    ExpectCorners(child_->GetWorldCorners(), before);
  }
}

// Anchors are put on the child's own edges, which makes both offsets zero. The child spans
// 360..460 of the parent's 200..600, so its x anchors become 0.4 and 0.65, and 0.475 and 0.725 in
// y.
TEST_F(RectTransformExtensionsTest, MatchAnchorsToSizeStretchesWithTheParent) {
  const auto before = child_->GetWorldCorners();
  RectTransformExtensions::MatchAnchorsToSize(*child_);
  ExpectVec(child_->offsetMin(), {0, 0});
  ExpectVec(child_->offsetMax(), {0, 0});
  ExpectVec(child_->pivot(), {0.5f, 0.5f});
  ExpectCorners(child_->GetWorldCorners(), before);
  // Doubling the parent shows the anchors at work: the child covers a quarter of it on each axis,
  // so it becomes 0.25 * 800 = 200 by 0.25 * 400 = 100.
  parent_->SetSizeDelta({800, 400});
  ExpectVec(RectTransformExtensions::GetSize(*child_), {200, 100});

  // A root has no parent rectangle to express anchors in, so the call logs a message and leaves
  // the size as it was.
  RectTransform& root = *RectTransform::Create("Root");
  root.SetSizeDelta({10, 10});
  RectTransformExtensions::MatchAnchorsToSize(root);
  EXPECT_TRUE(log.Contains("Transform Root has no parent or it's parent is not a RectTransform"));
  ExpectVec(root.sizeDelta(), {10, 10});
}

// The screen rectangle is given as its lower-left corner and size. Distance is measured to the
// nearest point of that rectangle and is zero inside it and on its border.
TEST_F(RectTransformExtensionsTest, ScreenRectAndDistanceToPoint) {
  const engine::Rect screen = RectTransformExtensions::GetScreenRect(*child_);
  EXPECT_NEAR(screen.x, 360, 1e-3f);
  EXPECT_NEAR(screen.y, 295, 1e-3f);
  EXPECT_NEAR(screen.width, 100, 1e-3f);
  EXPECT_NEAR(screen.height, 50, 1e-3f);
  struct Case {
    const char* name;
    Vector2 point;
    float distance;
  };
  // The diagonal cases use 3-4-5 triangles: (357, 291) is 3 left of 360 and 4 below 295, so the
  // distance is 5. Adding the two gaps would give 7, taking the larger one 4.
  const Case cases[] = {
      {"inside", {400, 300}, 0},          {"on the border", {360, 320}, 0},
      {"straight left", {350, 320}, 10},  {"straight right", {470, 320}, 10},
      {"straight below", {400, 285}, 10}, {"straight above", {400, 350}, 5},
      {"below left", {357, 291}, 5},      {"above right", {463, 349}, 5},
      {"above left", {357, 349}, 5},      {"below right", {463, 291}, 5},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(RectTransformExtensions::GetDistanceToPoint(*child_, c.point), c.distance, 1e-3f)
        << c.name;
  }
}

TEST_F(RectTransformExtensionsTest, AnchorSizeAndAnchorCorners) {
  child_->SetAnchorMin({0.25f, 0});
  child_->SetAnchorMax({0.75f, 0.5f});
  ExpectVec(RectTransformExtensions::GetAnchorSize(*child_, *parent_), {200, 100});
  // The parent spans 200..600 x 200..400 on screen.
  const struct {
    RectCorner corner;
    Vector2 world;
  } cases[] = {{RectCorner::TopLeft, {300, 300}},
               {RectCorner::TopRight, {500, 300}},
               {RectCorner::BottomRight, {500, 200}},
               {RectCorner::BottomLeft, {300, 200}}};
  for (const auto& c : cases) {
    ExpectVec(Vector2(RectTransformExtensions::GetAnchorWorldPosition(*child_, *parent_, c.corner)),
              c.world);
  }
}

TEST_F(RectTransformExtensionsTest, ActualSizeFallsThroughToLayoutSources) {
  // A rectangle of zero size makes GetActualSize turn to the layout components for an answer.
  child_->SetSizeDelta({0, 0});
  auto* element = child_->Owner().AddComponent<engine::ui::LayoutElement>();
  element->SetPreferredWidth(30);
  element->SetPreferredHeight(40);
  ExpectVec(RectTransformExtensions::GetActualSize(*child_), {30, 40});

  // Zero preferred sizes on the element count as no answer, so the layout group added next has to
  // supply the size.
  element->SetPreferredWidth(0);
  element->SetPreferredHeight(0);
  auto* group = child_->Owner().AddComponent<engine::ui::VerticalLayoutGroup>();
  auto* item = UiBuilder::Rect("Item", child_->Owner(), {0, 0}, {70, 20})
                   .Owner()
                   .AddComponent<engine::ui::LayoutElement>();
  item->SetPreferredWidth(70);
  item->SetPreferredHeight(20);
  // The group's preferred size depends on its children, so layout must run before it is read.
  engine::ui::Canvas::ForceUpdateCanvases();
  // The expectation is read from the group instead of being fixed here. The check that it is above
  // zero keeps the comparison from passing with both sides empty.
  const Vector2 expected(group->preferredWidth(), group->preferredHeight());
  EXPECT_GT(expected.x + expected.y, 0);
  ExpectVec(RectTransformExtensions::GetActualSize(*child_), expected);
}

// Scale is folded into the size, 100 * 2 = 200 and 50 * 3 = 150, and then reset to one so that it
// is not applied twice.
TEST_F(RectTransformExtensionsTest, ConvertScalingAndScreenRectWrites) {
  child_->GetTransform().SetLocalScale({2, 3, 1});
  RectTransformExtensions::ConvertScalingToSize(*child_);
  ExpectVec(RectTransformExtensions::GetSize(*child_), {200, 150});
  ExpectVec(Vector3(child_->GetTransform().localScale()), {1, 1, 1});

  // The rectangle's centre becomes the anchored position, because the pivot is at the centre: 10 +
  // 30 / 2 = 25 and 20 + 40 / 2 = 40.
  RectTransformExtensions::SetScreenRect(*child_, {10, 20, 30, 40});
  ExpectVec(child_->anchoredPosition(), {25, 40});
  ExpectVec(RectTransformExtensions::GetSize(*child_), {30, 40});

  RectTransformExtensions::SetPivotAndAnchors(*child_, {0.2f, 0.8f});
  ExpectVec(child_->pivot(), {0.2f, 0.8f});
  ExpectVec(child_->anchorMin(), {0.2f, 0.8f});
  ExpectVec(child_->anchorMax(), {0.2f, 0.8f});
  RectTransformExtensions::SetDefaultScale(nullptr);  // absent: nothing happens
}

// Three ways to finish within the call: the instant flag, and two moves on an inactive object. The
// callback count rises by one after each, so a callback that is skipped or run twice is noticed.
TEST_F(RectTransformExtensionsTest, InstantOrInactiveMovesFinishBeforeReturning) {
  RectTransform& target = UiBuilder::Rect("Target", parent_->Owner(), {-50, 30}, {40, 80});
  target.SetPivot({0, 1});
  target.GetTransform().SetLocalEulerAngles({0, 0, 30});
  child_->GetTransform().SetLocalScale({2, 2, 2});
  int completed = 0;
  RectTransformExtensions::TweenTo(
      *child_, target, 1.0f, Easing::OutQuad, [&] { ++completed; },
      /*noResize=*/true, /*instant=*/true);
  EXPECT_EQ(completed, 1);
  ExpectVec(child_->sizeDelta(), {40, 80});  // noResize only shapes the tweened path
  ExpectVec(child_->anchoredPosition(), {-50, 30});
  ExpectVec(child_->pivot(), {0, 1});
  EXPECT_NEAR(child_->GetTransform().localEulerAngles().z, 30, 1e-3f);
  ExpectVec(Vector3(child_->GetTransform().localScale()), {2, 2, 2});  // scale untouched
  // An immediate move must not leave a tween component on the object.
  EXPECT_EQ(child_->Owner().GetComponent<OneShotRectTransformTween>(), nullptr);

  auto data = RectTransformData::Create({0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {1, 2, 3},
                                        engine::Quaternion(1, 0, 0, 0));
  // The instant flag is not passed from here on; it is the inactive object that makes the moves
  // complete at once.
  child_->Owner().SetActive(false);
  RectTransformExtensions::TweenTo(*child_, data, 1.0f, MaterialEasing::Standard,
                                   [&] { ++completed; });
  EXPECT_EQ(completed, 2);
  ExpectVec(child_->anchorMax(), {1, 1});
  ExpectVec(child_->anchoredPosition3D(), {1, 2, 3});
  ExpectVec(Vector3(child_->GetTransform().localScale()), {1, 1, 1});  // data carries the scale

  // The child is still inactive, so this also ends before returning. The anchors are stretched by
  // now, and it is sizeDelta that takes the target's values.
  RectTransformExtensions::TweenSizeToMatch(*child_, target, 1.0f, Easing::Linear,
                                            [&] { ++completed; });
  EXPECT_EQ(completed, 3);
  ExpectVec(child_->sizeDelta(), {40, 80});
}

TEST_F(RectTransformExtensionsTest, TweenedMoveAddsAComponentThatCompletesAndRemovesItself) {
  auto data = RectTransformData::Create({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100},
                                        {-40, 60, 0}, engine::Quaternion(1, 0, 0, 0));
  int completed = 0;
  RectTransformExtensions::TweenTo(*child_, data, 0.5f, Easing::Linear, [&] { ++completed; });
  // An empty callback is accepted; this move simply ends without a notification.
  RectTransformExtensions::TweenSizeToMatch(*child_, *parent_, 0.5f, MaterialEasing::Sharp, {});
  // Every request adds its own component.
  EXPECT_EQ(child_->Owner().GetComponents<OneShotRectTransformTween>().size(), 2u);
  // Ten frames of 0.02 s reach 0.2 s of the 0.5 s, so nothing may have completed. The next thirty
  // bring the total to 0.8 s, past the end.
  Frames(10, 0.02f);
  EXPECT_EQ(completed, 0);
  Frames(30, 0.02f);
  EXPECT_EQ(completed, 1);
  // Finding no component at all means both requests have removed theirs.
  EXPECT_EQ(child_->Owner().GetComponent<OneShotRectTransformTween>(), nullptr);
  ExpectVec(child_->anchoredPosition(), {-40, 60});
}

TEST_F(RectTransformExtensionsTest, OffsetTweensDriveTheOffsetsWithTheRectangleAsTarget) {
  // The last argument asks for snapping to whole numbers, so (0.4, 10.6) ends at (0, 11). The
  // second tween leaves it out and runs at the same time.
  auto tween = RectTransformExtensions::DOOffsetMin(*child_, {0.4f, 10.6f}, 1.0f, true);
  EXPECT_EQ(tween.Target(), child_);
  RectTransformExtensions::DOOffsetMax(*child_, {100, 100}, 1.0f);
  // 1.4 s of frames, enough for both one-second tweens to reach their end values.
  Frames(70, 0.02f);
  ExpectVec(child_->offsetMin(), {0, 11});
  ExpectVec(child_->offsetMax(), {100, 100});
}

}  // namespace
