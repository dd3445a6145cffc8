#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/preferences.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class ScreenModeTest : public testsupport::EngineTest {
 protected:
  // A new run on the same device: the store is read again from its file.
  static void Restart() {
    Engine::Reset();
    Preferences::Unload();
  }
};

TEST_F(ScreenModeTest, TheWindowModeOfTheLastRunIsTheStartingMode) {
  ASSERT_FALSE(Screen::fullScreen()) << "a first run is windowed";
  Screen::SetResolution(1920, 1080, true);
  Preferences::Save();
  Restart();
  EXPECT_TRUE(Screen::fullScreen());

  Screen::SetFullScreen(false);
  Preferences::Save();
  Restart();
  EXPECT_FALSE(Screen::fullScreen()) << "going back to a window is kept too";
}

TEST_F(ScreenModeTest, AChangeThatWasNeverSavedIsNotKept) {
  Screen::SetFullScreen(true);
  Restart();
  EXPECT_FALSE(Screen::fullScreen());
}

}  // namespace
}  // namespace engine
