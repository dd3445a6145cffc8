/*
 * Sets keys and the mouse flag directly and checks what the queries report. A key change is
 * followed by a stepped frame before anything is read, because the queries describe the current
 * frame.
 */
#include "engine/core/input_devices.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/input.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

using InputDevicesTest = testsupport::EngineTest;

TEST_F(InputDevicesTest, NamedButtonsFollowTheirKeysAndUnknownNamesNeverFire) {
  struct Case {
    const char* button;
    KeyCode key;
    bool fires;
  };
  const Case cases[] = {
      {"Submit", KeyCode::Return, true},    {"Submit", KeyCode::KeypadEnter, true},
      {"Submit", KeyCode::Space, false},    {"Cancel", KeyCode::Escape, true},
      {"Horizontal", KeyCode::A, true},     {"Horizontal", KeyCode::RightArrow, true},
      {"Horizontal", KeyCode::W, false},    {"Vertical", KeyCode::S, true},
      {"Vertical", KeyCode::UpArrow, true}, {"Jump", KeyCode::Space, false},
  };
  // Each row presses, holds and releases its key over three frames. Releasing at the end matters:
  // Space appears in two rows, and a key left down would give no fresh press in the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + KeyCodeName(c.key));
    Input::SetKey(c.key, true);
    Frames(1);
    EXPECT_EQ(InputDevices::GetButtonDown(c.button), c.fires);
    EXPECT_EQ(InputDevices::GetButton(c.button), c.fires);
    // The key is still held in this frame, so the press edge is gone while the held state remains.
    Frames(1);
    EXPECT_FALSE(InputDevices::GetButtonDown(c.button));
    EXPECT_EQ(InputDevices::GetButton(c.button), c.fires);
    Input::SetKey(c.key, false);
    Frames(1);
    EXPECT_EQ(InputDevices::GetButtonUp(c.button), c.fires);
    EXPECT_FALSE(InputDevices::GetButton(c.button));
  }
}

TEST_F(InputDevicesTest, MousePresenceIsInjectableAndComesBackWithAReset) {
  EXPECT_TRUE(InputDevices::mousePresent());
  InputDevices::SetMousePresent(false);
  EXPECT_FALSE(InputDevices::mousePresent());
  // The fixture's engine is reset while the flag is false, so a true reading afterwards must come
  // from the reset hook.
  Engine::Reset();
  EXPECT_TRUE(InputDevices::mousePresent());
}

}  // namespace
