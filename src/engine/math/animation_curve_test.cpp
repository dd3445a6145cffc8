/*
 * Checks curve values against results worked out by hand, then wrapping, key order and edge cases.
 * The curves use few keys and short spans so that each expected number can be followed through the
 * Hermite formula.
 */
#include "engine/math/animation_curve.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(AnimationCurveTest, HermiteSegmentsFollowTheirTangents) {
  // Flat tangents: the smoothstep 3s^2 - 2s^3.
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 1);
  // Here s = 0.5 / 2 = 0.25, so 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.15625f);
  EXPECT_FLOAT_EQ(ease.Evaluate(1.0f), 0.5f);
  EXPECT_FLOAT_EQ(ease.Evaluate(1.5f), 0.84375f);
  // Tangents equal to the slope give the straight line.
  AnimationCurve line = AnimationCurve::Linear(1, 2, 3, 6);
  EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3);
  EXPECT_FLOAT_EQ(line.Evaluate(2.5f), 5);
  // An out-tangent of 4 on a 0..1 segment from 0 to 0: h10 * 4 at s = 0.5.
  AnimationCurve bump({Keyframe(0, 0, 0, 4), Keyframe(1, 0, 0, 0)});
  EXPECT_FLOAT_EQ(bump.Evaluate(0.5f), 0.5f);
}

TEST(AnimationCurveTest, WrapModesDecideOutsideTheKeys) {
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(curve.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(curve.Evaluate(2), 1);
  curve.postWrapMode = CurveWrapMode::Loop;
  EXPECT_FLOAT_EQ(curve.Evaluate(1.25f), 0.25f);
  curve.postWrapMode = CurveWrapMode::PingPong;
  EXPECT_FLOAT_EQ(curve.Evaluate(1.25f), 0.75f);
  // Time 2.25 is in the third pass, which runs forwards again; 1.25 was in the backward one.
  EXPECT_FLOAT_EQ(curve.Evaluate(2.25f), 0.25f);
  curve.preWrapMode = CurveWrapMode::Loop;
  // Before the first key, a loop enters from the end: -0.25 + 1 = 0.75.
  EXPECT_FLOAT_EQ(curve.Evaluate(-0.25f), 0.75f);
}

TEST(AnimationCurveTest, KeysStaySortedAndDuplicatesAreRefused) {
  AnimationCurve curve({Keyframe(2, 20), Keyframe(0, 0)});
  EXPECT_EQ(curve[0].time, 0);
  EXPECT_EQ(curve.AddKey(1, 10), 1);
  EXPECT_EQ(curve.AddKey(1, 99), -1);
  EXPECT_EQ(curve.length(), 3);
  // Taking out the key at 0 leaves times 1 and 2, so the key moved to 3 lands at index 2.
  EXPECT_EQ(curve.MoveKey(0, Keyframe(3, 30)), 2);
  EXPECT_EQ(curve.StartTime(), 1);
  EXPECT_EQ(curve.EndTime(), 3);
  curve.RemoveKey(7);  // out of range: nothing
  EXPECT_EQ(curve.length(), 3);
}

TEST(AnimationCurveTest, DegenerateCurves) {
  EXPECT_EQ(AnimationCurve().Evaluate(1), 0);
  EXPECT_EQ(AnimationCurve({Keyframe(1, 5)}).Evaluate(-3), 5);
  const float inf = std::numeric_limits<float>::infinity();
  // Either infinite tangent is enough for a step; the value 1 holds until the second key's own
  // time.
  AnimationCurve step({Keyframe(0, 1, 0, inf), Keyframe(1, 2, inf, 0)});
  EXPECT_EQ(step.Evaluate(0.9f), 1);
  EXPECT_EQ(step.Evaluate(1), 2);
}

}  // namespace
}  // namespace engine
