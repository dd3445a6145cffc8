/*
 * Checks the follow step by placing a target, calling FollowToTargetWithinBounds directly and
 * comparing world x positions, once with a parent wider than the element and once with a narrower
 * one.
 */
#include "ui/widgets/follow_other_within_parent_bounds.h"

#include <gtest/gtest.h>

#include "tests/support/ui_test_scene.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

class FollowOtherWithinParentBoundsTest : public testing_support::UiTest {
 protected:
  // The target is a child of the canvas and not of the parent, so it can be placed beyond the
  // parent's edges. The element is 100 wide.
  FollowOtherWithinParentBounds& Make(float parentWidth) {
    engine::SceneObject& canvas = UiBuilder::Canvas().Owner();
    engine::SceneObject& parent =
        UiBuilder::Rect("Band", canvas, {0, 0}, {parentWidth, 40}).Owner();
    engine::SceneObject& element = UiBuilder::Rect("Marker", parent, {0, 0}, {100, 40}).Owner();
    target = &UiBuilder::Rect("Target", canvas, {0, 0}, {10, 10});
    auto* follow = element.AddComponent<FollowOtherWithinParentBounds>();
    follow->followTarget = target;
    return *follow;
  }
  engine::ui::RectTransform* target = nullptr;
};

TEST_F(FollowOtherWithinParentBoundsTest, TheElementFollowsTheTargetButStaysInsideItsParent) {
  // The parent spans 200 to 600, and half the element's width comes off at each side.
  struct Case {
    float targetX, expectedX;
  } cases[] = {{450, 450}, {100, 250}, {750, 550}};  // parent 400 wide centred at 400: 250..550
  FollowOtherWithinParentBounds& follow = Make(400);
  for (const Case& c : cases) {
    target->Owner().GetTransform().SetPosition({c.targetX, 300, 0});
    follow.FollowToTargetWithinBounds();
    EXPECT_NEAR(follow.Owner().GetTransform().position().x, c.expectedX, 1e-3) << c.targetX;
  }
}

// With a parent of 60 and an element of 100, the local limits are 20 and -20, so in world space
// the minimum is 420 and the maximum 380.
TEST_F(FollowOtherWithinParentBoundsTest, ANarrowParentLeavesOnlyItsTwoEnds) {
  FollowOtherWithinParentBounds& follow = Make(60);
  const engine::Vector2 limits = follow.X_MinMax();
  EXPECT_GT(limits.x, limits.y);
  target->Owner().GetTransform().SetPosition({0, 300, 0});
  follow.FollowToTargetWithinBounds();
  EXPECT_NEAR(follow.Owner().GetTransform().position().x, limits.x, 1e-3);
  // 500 is not below the minimum of 420 but is above the maximum of 380, so the element goes to
  // 380.
  target->Owner().GetTransform().SetPosition({500, 300, 0});
  follow.FollowToTargetWithinBounds();
  EXPECT_NEAR(follow.Owner().GetTransform().position().x, limits.y, 1e-3);
}

}  // namespace
}  // namespace Core::Gui
