#include "player/pointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/render/texture_2d.h"
#include "tests/support/cursor_doubles.h"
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


using Journal = std::vector<std::string>;

using testsupport::CursorJournal;

CursorDataPtr Image(const std::string& name, engine::Vector2 hotspot = {0, 0}) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  sprite->rect = engine::Rect(0, 0, 32, 24);
  auto texture = std::make_shared<engine::Texture2D>(32, 24);
  texture->SetName(name);
  return std::make_shared<CursorData>(sprite, texture, hotspot, engine::Color::White(),
                                      engine::Vector2(32, 24));
}

// A fresh engine brings a fresh stack with only the default handler.
class PointerCursorStackTest : public testsupport::EngineTest {
 protected:
  CursorJournal drawn;
};

TEST_F(PointerCursorStackTest, APopShowsTheImageBelowAndPoppingTheLastOrNoneIsAReset) {
  Pointer::Config::CursorChangeHandlers::Add(&drawn);
  Pointer::PushCursor(Image("A"));
  Pointer::PushCursor(Image("B"));
  Pointer::PopCursor();
  Pointer::PopCursor();
  Pointer::PopCursor();
  EXPECT_EQ(drawn.calls, (Journal{"set A", "set B", "set A", "reset", "reset"}));
  EXPECT_TRUE(Pointer::CursorImages().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "an empty stack is no error";

  Pointer::PushCursor(Image("A"));
  Pointer::PushCursor(Image("B"));
  drawn.calls.clear();
  Pointer::SetIsDebugModeEnabled(true);
  Pointer::ResetCursor();
  Pointer::SetIsDebugModeEnabled(false);
  EXPECT_EQ(drawn.calls, Journal{"reset"});
  EXPECT_TRUE(Pointer::CursorImages().empty());
  EXPECT_TRUE(log.Contains("ResetCursor"));
}

TEST_F(PointerCursorStackTest, AHandlerIsBroughtUpToDateAndCountedOnEveryAdd) {
  Pointer::PushCursor(Image("A"));
  Pointer::PushCursor(Image("B"));
  Pointer::Config::CursorChangeHandlers::Add(&drawn);
  EXPECT_EQ(drawn.calls, Journal{"set B"});
  Pointer::Config::CursorChangeHandlers::Add(&drawn);
  EXPECT_EQ(Pointer::CursorChangeHandlersRegistered(), 2);
  drawn.calls.clear();
  Pointer::PopCursor();
  EXPECT_EQ(drawn.calls, Journal{"set A"}) << "subscribed once";

  // One removal of a handler added twice leaves the count at 1: the system cursor stays alone.
  Pointer::Config::CursorChangeHandlers::Remove(&drawn);
  EXPECT_EQ(Pointer::CursorChangeHandlersRegistered(), 1);
  drawn.calls.clear();
  const auto systemImage = engine::Cursor::image();  // B's, drawn before any handler came
  ASSERT_NE(systemImage, nullptr);
  Pointer::PushCursor(Image("C", {4, 2}));
  EXPECT_TRUE(drawn.calls.empty()) << "no longer subscribed";
  EXPECT_EQ(engine::Cursor::image(), systemImage);
}

TEST_F(PointerCursorStackTest, WithoutADrawingHandlerTheSystemCursorShowsTheTopImage) {
  Pointer::PushCursor(Image("hand", {4, 2}));
  ASSERT_NE(engine::Cursor::image(), nullptr);
  EXPECT_EQ(engine::Cursor::image()->Name(), "hand");
  EXPECT_EQ(engine::Cursor::hotspot(), engine::Vector2(4, 2));
  Pointer::PushCursor(nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No cursor!"), 1);
  EXPECT_EQ(engine::Cursor::image()->Name(), "hand") << "left as it was";
  Pointer::ResetCursor();
  EXPECT_EQ(engine::Cursor::image(), nullptr) << "the system's own arrow";
  EXPECT_EQ(engine::Cursor::hotspot(), engine::Vector2(0, 0));

  // A drawing handler takes over; the system cursor is no longer touched.
  Pointer::Config::CursorChangeHandlers::Add(&drawn);
  Pointer::PushCursor(Image("talk"));
  EXPECT_EQ(engine::Cursor::image(), nullptr);
  EXPECT_EQ(drawn.calls, Journal{"set talk"});
}

}  // namespace
}  // namespace Core
