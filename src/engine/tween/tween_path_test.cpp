#include "engine/tween/tween_path.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/tween/tweens.h"

namespace engine {
namespace {

TEST(TweenPathTest, LinearPathRunsAtConstantSpeedThroughItsPoints) {
  // Legs of length 1 and 3: a quarter of the way is the corner.
  TweenPath<Vector2> path({Vector2(0, 0), Vector2(1, 0), Vector2(1, 3)}, PathType::Linear);
  EXPECT_FLOAT_EQ(path.Length(), 4);
  EXPECT_TRUE(ApproximatelyEqual(path.Evaluate(0), Vector2(0, 0)));
  EXPECT_TRUE(ApproximatelyEqual(path.Evaluate(0.125f), Vector2(0.5f, 0)));
  EXPECT_TRUE(ApproximatelyEqual(path.Evaluate(0.25f), Vector2(1, 0)));
  EXPECT_TRUE(ApproximatelyEqual(path.Evaluate(0.75f), Vector2(1, 2)));
  EXPECT_TRUE(ApproximatelyEqual(path.Evaluate(1), Vector2(1, 3)));
  EXPECT_TRUE(ApproximatelyEqual(path.Evaluate(2), Vector2(1, 3)));  // clamped
}

TEST(TweenPathTest, CatmullRomPassesThroughEveryPointAndBendsBetween) {
  std::vector<Vector3> points = {Vector3(0, 0, 0), Vector3(1, 1, 0), Vector3(2, 0, 0),
                                 Vector3(3, 1, 0)};
  TweenPath<Vector3> path(points, PathType::CatmullRom);
  for (int s = 0; s < 3; ++s) {
    EXPECT_TRUE(ApproximatelyEqual(path.SegmentPoint(s, 0), points[static_cast<size_t>(s)]));
    EXPECT_TRUE(ApproximatelyEqual(path.SegmentPoint(s, 1), points[static_cast<size_t>(s) + 1]));
  }
  // The curve is longer than the chords (sqrt 2 each) and passes near the
  // middle point when evaluated by length.
  EXPECT_GT(path.Length(), 3 * std::sqrt(2.0f));
  float closest = std::numeric_limits<float>::max();
  for (int i = 0; i <= 300; ++i) {
    closest = std::min(closest, glm::length(path.Evaluate(i / 300.0f) - points[1]));
  }
  EXPECT_LT(closest, 0.02f);
  // Between the points the curve leaves the straight chord y = x.
  Vector3 mid = path.SegmentPoint(0, 0.5f);
  EXPECT_NEAR(mid.x, 0.4375f, 1e-6);
  EXPECT_NEAR(mid.y, 0.5625f, 1e-6);
}

TEST(TweenPathTest, PathTweenStartsWhereTheTargetIs) {
  Tweens::Reset();
  Vector3 position(0, 0, 5);
  Tweens::Path([&] { return position; }, [&](Vector3 v) { position = v; },
               {Vector3(0, 0, 7), Vector3(2, 0, 7)}, 2, PathType::Linear)
      .SetEase(Ease::Linear);
  position = Vector3(0, 0, 6);  // moved before the tween starts
  Tweens::Update(0.5f, 0.5f);
  EXPECT_TRUE(ApproximatelyEqual(position, Vector3(0, 0, 6.75f)));
  Tweens::Update(1.5f, 1.5f);
  EXPECT_TRUE(ApproximatelyEqual(position, Vector3(2, 0, 7)));
  Tweens::Reset();
}

}  // namespace
}  // namespace engine
