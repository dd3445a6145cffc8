/*
 * Checks when the hover effect blinks an image's colour and how it comes to rest, reading the
 * colour and IsBlinking between simulated frames. One case blinks from the start and stops under
 * the pointer, one blinks only while hovered, and one is driven through IBlinkControl without the
 * pointer.
 */
#include "player/graphic_blink_hover_effect.h"

#include <gtest/gtest.h>

#include "tests/support/hover_fixture.h"

namespace Core {
namespace {

using engine::Color;
using Setting = GraphicBlinkHoverEffect::BlinkHoverSetting;

const Color kWhite = Color::White();

class GraphicBlinkHoverEffectTest : public testsupport::HoverTest<GraphicBlinkHoverEffect> {
 protected:
  Color Shown() const { return image->color(); }
  static void Seconds(float s) {
    // Steps in 0.05 s frames until s is covered, so the simulated time can run slightly past s.
    for (float t = 0; t < s; t += 0.05f) Frames(1, 0.05f);
  }
};

TEST_F(GraphicBlinkHoverEffectTest, ConstantBlinkStopsSmoothlyWhileHoveredAndRestartsAfter) {
  Make([](GraphicBlinkHoverEffect& e) { e.mode = Setting::ConstantBlinkStopOnHover; });
  Seconds(0.5f);
  EXPECT_TRUE(effect->IsBlinking());
  EXPECT_NE(Shown(), kWhite);
  Enter();
  // It runs back to where it started, then rests there.
  Seconds(1.2f);
  EXPECT_FALSE(effect->IsBlinking());
  EXPECT_EQ(Shown(), kWhite);
  // A second look half a second later tells a colour at rest from one that was only passing
  // through white.
  Seconds(0.5f);
  EXPECT_EQ(Shown(), kWhite);
  Exit({10, 10});
  Seconds(0.3f);
  EXPECT_TRUE(effect->IsBlinking());
  EXPECT_NE(Shown(), kWhite);
}

TEST_F(GraphicBlinkHoverEffectTest, WithoutSmoothStopTheColourSnapsBackOnHoverEnd) {
  Make([](GraphicBlinkHoverEffect& e) { e.isSmoothStopEnabled = false; });
  EXPECT_FALSE(effect->IsBlinking());
  Enter();
  Seconds(0.4f);
  EXPECT_TRUE(effect->IsBlinking());
  ASSERT_NE(Shown(), kWhite);
  Exit({10, 10});
  EXPECT_EQ(Shown(), kWhite);
  EXPECT_FALSE(effect->IsBlinking());
  Seconds(0.5f);
  EXPECT_EQ(Shown(), kWhite);
}

TEST_F(GraphicBlinkHoverEffectTest, BlinkControlTogglesTheBlinking) {
  Make([](GraphicBlinkHoverEffect& e) { e.isSmoothStopEnabled = false; });
  Tweening::IBlinkControl& control = *effect;
  control.ToggleBlinking();
  Seconds(0.2f);
  EXPECT_TRUE(control.IsBlinking());
  control.ToggleBlinking();
  // No frame runs between the toggle and these checks, so stopping and restoring white must both
  // happen inside the call.
  EXPECT_FALSE(control.IsBlinking());
  EXPECT_EQ(Shown(), kWhite);
  control.SetBlinkingState(true);
  Seconds(0.2f);
  EXPECT_TRUE(control.IsBlinking());
}

}  // namespace
}  // namespace Core
