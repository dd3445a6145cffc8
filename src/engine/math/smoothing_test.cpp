/*
 * Checks the smoothing, turning and text helpers against hand-worked numbers and general
 * properties. The spring tests feed each result and the same velocity variable back into the next
 * call, as a frame loop would, then look at the end point or at a bound along the way. The
 * rotation tests apply the quaternion to a vector or measure the angle to an expected rotation,
 * because two quaternions of opposite sign stand for one rotation.
 */
#include "engine/math/smoothing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

struct AngleCase {
  float current, target, delta;
};

TEST(DeltaAngleTest, TakesTheShorterWayRound) {
  // A half turn gives +180 whichever way it is asked for (0 to 180, 180 to 0, 0 to -180), so -180
  // is not an expected result. Whole turns drop out: 720 to 30 is 30.
  const AngleCase cases[] = {
      {0, 90, 90},   {0, 270, -90},  {350, 10, 20}, {10, 350, -20},   {0, 180, 180},
      {180, 0, 180}, {0, -180, 180}, {720, 30, 30}, {-30, 330, 0},    {45, 45, 0},
      {0, 540, 180}, {359, 1, 2},    {1, 359, -2},  {-170, 170, -20},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
}

TEST(SmoothDampTest, ReachesTheTargetWithoutOvershootAndAtRest) {
  float value = 0, velocity = 0;
  float previous = value;
  // 200 steps of 1/60 s are 3.3 s, over six smooth times. Checking each step against the one
  // before also catches a value that swings back.
  for (int i = 0; i < 200; ++i) {
    value = SmoothDamp(value, 10, velocity, 0.5f, 1.0f / 60);
    ASSERT_LE(value, 10.0f);
    ASSERT_GE(value, previous);
    previous = value;
  }
  EXPECT_NEAR(value, 10.0f, 0.01f);
  EXPECT_NEAR(velocity, 0.0f, 0.05f);
}

// The numbers follow the formula in docs/architecture.md; timing tests elsewhere depend on them.
TEST(SmoothDampTest, FollowsTheDocumentedFormula) {
  float velocity = 0;
  const float value = SmoothDamp(0, 1, velocity, 1.0f, 0.1f);
  // omega = 2, x = 0.2, decay = 1 / (1 + 0.2 + 0.0192 + 0.00188)
  const float decay = 1.0f / (1.0f + 0.2f + 0.48f * 0.04f + 0.235f * 0.008f);
  // The first factor is velocity + omega * (current - target), so temp is -0.2. With decay near
  // 0.819 the value comes to about 0.0173 and the velocity to about 0.328.
  const float temp = (0 + 2.0f * -1.0f) * 0.1f;
  EXPECT_NEAR(value, 1.0f + (-1.0f + temp) * decay, 1e-6f);
  EXPECT_NEAR(velocity, (0 - 2.0f * temp) * decay, 1e-6f);
  // About 0.5 after one smooth time, near the target after four.
  float v = 0, x = 0;
  for (int i = 0; i < 60; ++i) x = SmoothDamp(x, 1, v, 1.0f, 1.0f / 60);
  // The exact critically damped curve gives 1 - (1 + 2) * e^-2 = 0.594 at this time; the tolerance
  // covers the error of stepping.
  EXPECT_NEAR(x, 0.594f, 0.01f);
  for (int i = 0; i < 180; ++i) x = SmoothDamp(x, 1, v, 1.0f, 1.0f / 60);
  EXPECT_GT(x, 0.99f);
}

TEST(SmoothDampTest, MaximumSpeedLimitsTheStep) {
  float velocity = 0;
  float value = 0;
  for (int i = 0; i < 10; ++i) value = SmoothDamp(value, 100, velocity, 0.1f, 0.1f, 5.0f);
  // At most 5 units a second (plus the spring's lag): never more than 5 in 1 s.
  EXPECT_LE(value, 5.0f + 1e-3f);
  // The lower bound catches a limit that holds the value back too much.
  EXPECT_GT(value, 3.0f);
}

TEST(SmoothDampTest, ZeroDeltaTimeChangesNothing) {
  float velocity = 3;
  // Exact comparison is right here, since `current` must come back without any arithmetic done on
  // it.
  EXPECT_EQ(SmoothDamp(2, 10, velocity, 0.5f, 0.0f), 2.0f);
  EXPECT_EQ(velocity, 3.0f);
  Vector3 v(1, 2, 3);
  EXPECT_EQ(SmoothDamp(Vector3(0), Vector3(5), v, 0.5f, 0.0f), Vector3(0));
  EXPECT_EQ(v, Vector3(1, 2, 3));
}

TEST(SmoothDampTest, AngleGoesAcrossZero) {
  float velocity = 0;
  float angle = 350;
  for (int i = 0; i < 120; ++i) angle = SmoothDampAngle(angle, 10, velocity, 0.2f, 1.0f / 60);
  // 350 -> 370 (the same as 10), never down through 180.
  EXPECT_NEAR(DeltaAngle(angle, 10), 0.0f, 0.05f);
  // A turn the long way would end near 10, which the wrapped comparison above accepts, so the raw
  // angle is checked too.
  EXPECT_GT(angle, 350.0f);
}

TEST(SmoothDampTest, VectorSpeedLimitHoldsForTheLength) {
  Vector3 velocity(0);
  Vector3 p(0);
  for (int i = 0; i < 10; ++i) p = SmoothDamp(p, Vector3(100, 100, 0), velocity, 0.1f, 0.1f, 5.0f);
  // A limit applied per axis could let x and y each come near 5, a length of about 7.07, and fail
  // here.
  EXPECT_LE(glm::length(p), 5.0f + 1e-3f);
  EXPECT_NEAR(p.x, p.y, 1e-4f);
}

TEST(SmoothDampTest, VectorStopsAtTheTarget) {
  Vector3 velocity(0);
  Vector3 p(0);
  const Vector3 target(1, -2, 3);
  for (int i = 0; i < 600; ++i) p = SmoothDamp(p, target, velocity, 0.3f, 1.0f / 60);
  EXPECT_LT(glm::length(p - target), 1e-3f);
}

TEST(MoveTowardsTest, Cases) {
  struct Case {
    float current, target, delta, expected;
  };
  const Case cases[] = {
      {0, 10, 3, 3}, {0, 10, 30, 10}, {10, 0, 3, 7}, {5, 5, 1, 5}, {0, 10, -2, -2}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(MoveTowards(c.current, c.target, c.delta), c.expected);
  EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 5), 355);
  EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 50), 370);
  // The distance is 5, so a step of 1 covers a fifth of it: (0.6, 0.8, 0).
  EXPECT_EQ(MoveTowards(Vector3(0), Vector3(3, 4, 0), 1), Vector3(0.6f, 0.8f, 0));
  EXPECT_EQ(MoveTowards(Vector3(0), Vector3(3, 4, 0), 10), Vector3(3, 4, 0));
}

TEST(SmoothStepTest, ClampsAndEases) {
  EXPECT_FLOAT_EQ(SmoothStep(0, 10, -1), 0);
  EXPECT_FLOAT_EQ(SmoothStep(0, 10, 2), 10);
  EXPECT_FLOAT_EQ(SmoothStep(0, 10, 0.5f), 5);
  // t * t * (3 - 2t) at 0.25 is 0.0625 * 2.5 = 0.15625.
  EXPECT_FLOAT_EQ(SmoothStep(0, 10, 0.25f), 10 * 0.15625f);
}

TEST(LookRotationTest, TurnsForwardOntoTheDirection) {
  const Vector3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1},
                                {0, 1, 0}, {0, -1, 0}, {-3, 0, 4}};
  for (const auto& d : directions) {
    const Quaternion q = LookRotation(d);
    const Vector3 f = q * Vector3(0, 0, 1);
    EXPECT_LT(glm::length(f - glm::normalize(d)), 1e-4f) << ToText(d);
    // Up stays in the plane of forward and world up (no roll).
    const Vector3 right = q * Vector3(1, 0, 0);
    // Close to vertical the up vector is picked freely, so the roll can't be tested there.
    if (std::fabs(d.y) < glm::length(d) * 0.99f) {
      EXPECT_NEAR(right.y, 0.0f, 1e-4f) << ToText(d);
    }
  }
  EXPECT_EQ(LookRotation(Vector3(0)), Quaternion(1, 0, 0, 0));
  EXPECT_NEAR(glm::degrees(glm::eulerAngles(LookRotation({1, 0, 0})).y), 90.0f, 1e-3f);
}

TEST(SlerpTest, TakesTheShorterArcAndClamps) {
  const Quaternion a = glm::angleAxis(glm::radians(10.0f), Vector3(0, 1, 0));
  const Quaternion b = -glm::angleAxis(glm::radians(50.0f), Vector3(0, 1, 0));  // same rotation
  const Quaternion mid = Slerp(a, b, 0.5f);
  EXPECT_NEAR(Angle(mid, glm::angleAxis(glm::radians(30.0f), Vector3(0, 1, 0))), 0.0f, 0.05f);
  EXPECT_NEAR(Angle(Slerp(a, b, 2.0f), b), 0.0f, 0.05f);
  // 15 degrees on from 10 is 25, although `b` is stored with the opposite sign.
  EXPECT_NEAR(Angle(RotateTowards(a, b, 15), glm::angleAxis(glm::radians(25.0f), Vector3(0, 1, 0))),
              0.0f, 0.05f);
  const Vector3 v = Slerp(Vector3(1, 0, 0), Vector3(0, 0, 2), 0.5f);
  EXPECT_NEAR(glm::length(v), 1.5f, 1e-4f);
  EXPECT_NEAR(v.x, v.z, 1e-4f);
  // Opposite directions have no single shortest arc, so any perpendicular of length 1 passes.
  const Vector3 opposite = Slerp(Vector3(1, 0, 0), Vector3(-1, 0, 0), 0.5f);
  EXPECT_NEAR(glm::length(opposite), 1.0f, 1e-4f);
  EXPECT_NEAR(opposite.x, 0.0f, 1e-4f);
}

TEST(VectorTextTest, TwoDecimals) {
  EXPECT_EQ(ToText(Vector3(1, 2.5f, -3.126f)), "(1.00, 2.50, -3.13)");
  EXPECT_EQ(ToText(Vector2(0.004f, 10)), "(0.00, 10.00)");
}

}  // namespace
}  // namespace engine
