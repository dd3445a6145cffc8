/*
 * Checks that an elevation tween works on any object with the right getter and setter, here a
 * small fake. Each test starts a tween, advances the tweens by hand with Run and reads the
 * elevation back. The tweens are shared by the whole program, so they are reset before and after
 * each test.
 */
#include "foundation/shadow_tween_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/tween/tweens.h"

namespace {

using Core::Extension::ShadowTweenExtensions;

// Stands in for the shadow coordinator: tiny elevations switch the shadow off, the rest is
// limited to 0..24.
class FakeShadow {
 public:
  float Elevation() const { return elevation_; }
  void SetElevation(float value) {
    if (std::fabs(value) < 0.0001f) {
      shadowOn_ = false;
      elevation_ = 0;
      return;
    }
    shadowOn_ = true;
    elevation_ = std::clamp(value, 0.0f, 24.0f);
  }
  bool ShadowOn() const { return shadowOn_; }

 private:
  float elevation_ = 2;
  bool shadowOn_ = true;
};

class ShadowTweenExtensionsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Tweens::Reset(); }
  void TearDown() override { engine::Tweens::Reset(); }
  static void Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine::Tweens::Update(dt, dt);
  }
};

TEST_F(ShadowTweenExtensionsTest, EndsAtZeroWithTheShadowOff) {
  FakeShadow shadow;
  ShadowTweenExtensions::DOElevation(shadow, 0.0f, 1.0f).SetEase(engine::Ease::Linear);
  Run(5, 0.1f);
  // Linear from 2 to 0 in one second: after 5 steps of 0.1 the elevation is 2 - 2 * 0.5 = 1.
  EXPECT_NEAR(shadow.Elevation(), 1.0f, 1e-4f);
  EXPECT_TRUE(shadow.ShadowOn());
  // These steps run to 1.5 seconds, past the end, so rounding in the sum of 0.1 steps cannot leave
  // the tween short.
  Run(10, 0.1f);
  EXPECT_FALSE(shadow.ShadowOn());
  EXPECT_EQ(shadow.Elevation(), 0.0f);
}

TEST_F(ShadowTweenExtensionsTest, GoesThroughTheSetterLimitsAndStopsWithItsTarget) {
  FakeShadow shadow;
  ShadowTweenExtensions::DOElevation(shadow, 40.0f, 1.0f).SetEase(engine::Ease::Linear);
  Run(20, 0.1f);
  EXPECT_EQ(shadow.Elevation(), 24.0f);

  FakeShadow other;
  auto tween = ShadowTweenExtensions::DOElevation(other, 10.0f, 1.0f);
  EXPECT_EQ(tween.Target(), &other);
  Run(1, 0.1f);
  // The value depends on the default ease, so it is recorded rather than computed.
  const float reached = other.Elevation();
  EXPECT_EQ(engine::Tweens::Kill(&other), 1);
  Run(10, 0.1f);
  EXPECT_EQ(other.Elevation(), reached);
}

}  // namespace
