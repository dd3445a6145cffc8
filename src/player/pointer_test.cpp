#include "player/pointer.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

class DrawnCursor : public Pointer::ICursorState {
 public:
  int LockMode() const override { return lockMode; }
  void SetLockMode(int mode) override { lockMode = mode; }
  bool IsVisible() const override { return true; }
  void SetIsVisible(bool) override {}
  int lockMode = Pointer::kConfined;
};

class PointerTest : public testsupport::EngineTest {
 protected:
  void TearDown() override {
    Pointer::Config::StateSource::Unset(&first);
    Pointer::SetIsDebugModeEnabled(false);
    EngineTest::TearDown();
  }
  DrawnCursor first, second;
};

TEST_F(PointerTest, LockModePassesToTheSystemCursorWithoutAStateSource) {
  Pointer::SetLockMode(Pointer::kLocked);
  EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
  EXPECT_EQ(Pointer::LockMode(), Pointer::kLocked);
  Pointer::SetLockMode(Pointer::kFree);
  EXPECT_EQ(Pointer::LockMode(), Pointer::kFree);
}

TEST_F(PointerTest, RegisteredStateSourceTakesTheLockModeFirstComeFirstServed) {
  Pointer::SetLockMode(Pointer::kFree);
  Pointer::Config::StateSource::Set(&first);
  Pointer::Config::StateSource::Set(&second);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "a source is already assigned"), 1);
  EXPECT_EQ(Pointer::LockMode(), Pointer::kConfined);
  Pointer::SetIsDebugModeEnabled(true);
  Pointer::SetLockMode(Pointer::kLocked);
  EXPECT_EQ(first.lockMode, Pointer::kLocked);
  EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);  // untouched
  EXPECT_TRUE(log.Contains("Facade"));

  Pointer::Config::StateSource::Unset(&second);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "not the current state source"), 1);
  Pointer::Config::StateSource::Unset(&first);
  Pointer::SetLockMode(Pointer::kLocked);
  EXPECT_TRUE(log.Contains("Built-in"));
  EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
}

}  // namespace
}  // namespace Core
