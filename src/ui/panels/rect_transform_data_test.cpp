/*
 * Checks the stored layout's geometry against live rectangles and hand-computed numbers. The tests
 * share one scene, a 400 x 200 parent with a child under a canvas, whose round sizes make the
 * expected values easy to work out. One test applies layouts to the child and compares them with
 * what the toolkit reports; the others leave the child alone and query the layout code against the
 * parent.
 */
#include "ui/panels/rect_transform_data.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "foundation/argument_exception.h"
#include "tests/support/ui_test_scene.h"
#include "tests/support/vector_expect.h"

namespace Core::Gui::Animation {
namespace {

using Core::Extension::RectCorner;
using engine::Vector2;
using engine::Vector3;
using testing_support::UiBuilder;

// The tolerance of 0.001 absorbs float rounding from the transform chain; the text names the
// compared point in a failure.
void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected,
                const std::string& what) {
  testsupport::ExpectNear(actual, expected, 1e-3f, what);
}

class RectTransformDataTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto& canvas = UiBuilder::Canvas();
    // 400 x 200, centre pivot: its local rectangle runs from (-200, -100) to (200, 100).
    parent_ = &UiBuilder::Rect("Parent", canvas.Owner(), {30, -20}, {400, 200});
    child_ = &UiBuilder::Rect("Child", parent_->Owner(), {0, 0}, {10, 10});
  }
  // Rotation is fixed at identity and Create leaves the scale at one, so neither can blur a
  // comparison of corners.
  static std::shared_ptr<RectTransformData> Layout(Vector2 min, Vector2 max, Vector2 pivot,
                                                   Vector2 size, Vector3 position) {
    return RectTransformData::Create(min, max, pivot, size, position,
                                     engine::Quaternion(1, 0, 0, 0));
  }
  // Both point at objects of the scene that SetUp builds; the fixture doesn't own them.
  engine::ui::RectTransform* parent_ = nullptr;
  engine::ui::RectTransform* child_ = nullptr;
};

// The snapshot's geometry must agree with the toolkit's own rectangle for the same layout.
TEST_F(RectTransformDataTest, GeometryMatchesTheLiveRectangleAcrossAnchorsAndPivots) {
  struct Case {
    Vector2 min, max, pivot, size;
    Vector3 position;
  };
  // The cases include point anchors, full and partial stretches, and anchors outside the parent.
  // Off-centre pivots and unequal sizes per axis expose a swapped axis or a wrong sign, which a
  // centred square would hide.
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20, 0}},
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {10, 20, 0}},
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {100, 50}, {-10, 5, 0}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0, 0}},
      {{0, 0}, {1, 1}, {0, 1}, {-40, -20}, {5, -5, 0}},
      {{0.25f, 0.5f}, {0.75f, 1}, {0.2f, 0.8f}, {10, 30}, {3, 4, 0}},
      {{0, 1}, {0, 1}, {0, 1}, {80, 40}, {12, -12, 0}},
      {{1, 0}, {1, 0}, {1, 0}, {80, 40}, {-12, 12, 0}},
      {{-0.5f, 0}, {1.5f, 0.5f}, {0.5f, 0}, {0, 10}, {0, 0, 0}},  // beyond the parent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "anchors " << c.min.x << "," << c.min.y << " - " << c.max.x << "," << c.max.y
                 << " pivot " << c.pivot.x << "," << c.pivot.y);
    auto data = Layout(c.min, c.max, c.pivot, c.size, c.position);
    // The anchors have to be written too, since the child still carries those of the previous
    // case.
    RectTransformData::Apply(*data, *child_, true);
    const std::array<Vector3, 4> live = child_->GetWorldCorners();
    const std::array<Vector3, 4> computed = data->GetWorldRect(*parent_);
    // Compared index by index, so GetWorldRect has to keep the toolkit's corner order.
    for (int i = 0; i < 4; ++i) ExpectNear(computed[i], live[i], "corner");
    const engine::Rect local = data->GetLocalRect(*parent_);
    const engine::Rect liveLocal = child_->rect();
    EXPECT_NEAR(local.x, liveLocal.x, 1e-3f);
    EXPECT_NEAR(local.y, liveLocal.y, 1e-3f);
    EXPECT_NEAR(local.width, liveLocal.width, 1e-3f);
    EXPECT_NEAR(local.height, liveLocal.height, 1e-3f);
    ExpectNear(data->GetWorldPosition(*parent_), child_->GetTransform().position(), "pivot");
  }
}

TEST_F(RectTransformDataTest, SizeIsTheDeltaPlusTheAnchorSpan) {
  EXPECT_EQ(RectTransformData::GetSize(*parent_, {1, 1}, {0, 0}, {0, 0}), Vector2(400, 200));
  EXPECT_EQ(RectTransformData::GetSize(*parent_, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 40}),
            Vector2(30, 40));
  // A negative delta shrinks the stretched size: 0.5 x 400 - 10 = 190, while 0.5 x 200 + 10 = 110.
  EXPECT_EQ(RectTransformData::GetSize(*parent_, {0.75f, 1}, {0.25f, 0.5f}, {-10, 10}),
            Vector2(190, 110));
}

TEST_F(RectTransformDataTest, AnchorCornersTakeEachAxisFromTheRightAnchor) {
  auto data = Layout({0.25f, 0.5f}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0, 0});
  // Left is -200 + 0.25 x 400 = -100 and right is -200 + 0.75 x 400 = 100; bottom is -100 + 0.5 x
  // 200 = 0 and top is -100 + 1 x 200 = 100.
  const std::pair<RectCorner, Vector2> cases[] = {{RectCorner::TopLeft, {-100, 100}},
                                                  {RectCorner::TopRight, {100, 100}},
                                                  {RectCorner::BottomRight, {100, 0}},
                                                  {RectCorner::BottomLeft, {-100, 0}}};
  for (const auto& [corner, expected] : cases) {
    EXPECT_EQ(RectTransformData::GetAnchorCorner(*data, *parent_, corner), expected)
        << static_cast<int>(corner);
  }
  // The world position is the same point through the parent's transform.
  ExpectNear(data->GetAnchorWorldPosition(*parent_, RectCorner::TopLeft),
             parent_->GetTransform().TransformPoint({-100, 100, 0}), "world corner");
  // These are the nearest values outside 0..3 on either side; reaching ADD_FAILURE means that the
  // call returned instead of throwing.
  for (int bad : {4, -1}) {
    try {
      RectTransformData::GetAnchorCorner(*data, *parent_, static_cast<RectCorner>(bad));
      ADD_FAILURE() << "no error for " << bad;
    } catch (const Core::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "rectCorner");
    }
  }
}

TEST_F(RectTransformDataTest, LocalPositionKeepsTheDepth) {
  // Pivot (1, 1) of the full anchor rectangle is the parent's corner (200, 100), to which (5, 5,
  // 7) is added.
  auto data = Layout({0, 0}, {1, 1}, {1, 1}, {0, 0}, {5, 5, 7});
  ExpectNear(data->GetLocalPosition(*parent_), {205, 105, 7}, "pivot at the top right");
}

TEST_F(RectTransformDataTest, TransformedAnchorsKeepTheAnchorRectangleInPlace) {
  auto data = Layout({0.25f, 0.5f}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0, 0});
  auto& canvas = *engine::ui::Canvas::FindFor(parent_->Owner());
  // This parent is half as large, so a span of 0.5 per axis has to come out as 1: 0.5 x 400 / 200
  // and 0.5 x 200 / 100.
  auto& other = UiBuilder::Rect("Other", canvas.Owner(), {-50, 60}, {200, 100});
  Vector2 min, max;
  data->TransformAnchors(*parent_, *parent_, min, max);
  EXPECT_EQ(min, data->anchorMin);
  EXPECT_EQ(max, data->anchorMax);
  data->TransformAnchors(*parent_, other, min, max);
  auto moved = Layout(min, max, {0.5f, 0.5f}, {0, 0}, {0, 0, 0});
  // The anchor values differ between the two parents, so the world corners are compared instead.
  ExpectNear(moved->GetAnchorWorldPosition(other, RectCorner::BottomLeft),
             data->GetAnchorWorldPosition(*parent_, RectCorner::BottomLeft), "bottom left");
  ExpectNear(moved->GetAnchorWorldPosition(other, RectCorner::TopRight),
             data->GetAnchorWorldPosition(*parent_, RectCorner::TopRight), "top right");
}

}  // namespace
}  // namespace Core::Gui::Animation
