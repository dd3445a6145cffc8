/*
 * Compares the smoothed mouse axes with the raw ones: how a jump is spread out, how a steady move
 * is followed and what a reset clears. The fixture tracks an absolute pointer position, since that
 * is what Input takes, and steps with a fixed frame time so that the smoothing is repeatable.
 * Tests that measure movement call Place first, because putting the pointer at its start is itself
 * a move.
 */
#include "engine/core/input.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

class MouseAxisTest : public testsupport::EngineTest {
 protected:
  // Moves the pointer by `pixels` along the axis and steps a frame.
  void MoveBy(const std::string& axis, float pixels) {
    // A name other than "Mouse X" moves the pointer vertically.
    at_ += axis == "Mouse X" ? Vector2(pixels, 0) : Vector2(0, pixels);
    Input::SetMousePosition(at_);
    Frames(1, kDt);
  }
  // Puts the pointer at its start and lets the move there die away.
  void Place() {
    at_ = {400, 300};
    Input::SetMousePosition(at_);
    // 120 frames of 1/60 s are two seconds, enough for the smoothed value to reach exactly zero.
    Frames(120, kDt);
    ASSERT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    ASSERT_EQ(Input::GetAxis("Mouse Y"), 0.0f);
  }
  Vector2 at_{400, 300};
};

const char* const kMouseAxes[] = {"Mouse X", "Mouse Y"};

TEST_F(MouseAxisTest, AJumpIsSpreadOverFramesAndAddsUpToTheRawMovement) {
  for (const char* axis : kMouseAxes) {
    SCOPED_TRACE(axis);
    Place();
    MoveBy(axis, 100);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw(axis), 10.0f) << "0.1 per pixel";
    const float first = Input::GetAxis(axis);
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 10.0f) << "smoothed, not the whole jump at once";
    float sum = first;
    // Moves of zero pixels keep the raw axis at 0 while the smoothed one pays out the rest of the
    // jump: 100 pixels at 0.1 each must add up to 10.
    for (int frame = 0; frame < 120; ++frame) {
      MoveBy(axis, 0);
      EXPECT_EQ(Input::GetAxisRaw(axis), 0.0f);
      EXPECT_GE(Input::GetAxis(axis), 0.0f) << "never swings back";
      sum += Input::GetAxis(axis);
    }
    EXPECT_NEAR(sum, 10.0f, 0.01f);
    EXPECT_EQ(Input::GetAxis(axis), 0.0f) << "comes to rest exactly instead of creeping on";
  }
}

TEST_F(MouseAxisTest, ASteadyMovementIsFollowedAndTheOtherAxisStaysStill) {
  Place();
  // -12 pixels a frame at 0.1 per pixel is -1.2, which the smoothed axis approaches within 0.001
  // after 30 frames.
  for (int frame = 0; frame < 30; ++frame) MoveBy("Mouse X", -12);
  EXPECT_NEAR(Input::GetAxis("Mouse X"), -1.2f, 1e-3f);
  EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.0f);
  // Turning back at once: the smoothed axis passes through zero over a few frames.
  MoveBy("Mouse X", 12);
  EXPECT_LT(Input::GetAxis("Mouse X"), 1.2f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 1.2f);
}

TEST_F(MouseAxisTest, KeysAndTheWheelReadTheSameSmoothedOrRaw) {
  Input::SetKey(KeyCode::D, true);
  Input::SetKey(KeyCode::S, true);
  Input::AddScroll({0, 3});
  Frames(1, kDt);
  for (const char* axis : {"Horizontal", "Vertical", "Mouse ScrollWheel", "Unknown"}) {
    EXPECT_EQ(Input::GetAxis(axis), Input::GetAxisRaw(axis)) << axis;
  }
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  EXPECT_EQ(Input::GetAxis("Vertical"), -1.0f);
}

TEST_F(MouseAxisTest, ResetForgetsTheSmoothedMovement) {
  Place();
  MoveBy("Mouse X", 50);
  ASSERT_GT(Input::GetAxis("Mouse X"), 0.0f);
  // No frame is stepped after the reset, so the reset itself has to clear the smoothed value.
  Input::Reset();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

}  // namespace
