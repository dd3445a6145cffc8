/*
 * Runs a countdown in frames of fixed length and checks when the event fires, how often, and what
 * is left afterwards. The fixture makes one component with a counting listener; the tests that set
 * no delay rely on its default of 10 seconds.
 */
#include "app/delayed_event.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

class DelayedEventTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    delayed = engine::SceneObject::Create("Timer")->AddComponent<DelayedEvent>();
    delayed->AddEventHandler([this] { ++fired; });
  }
  DelayedEvent* delayed = nullptr;
  int fired = 0;
};

TEST_F(DelayedEventTest, FiresInTheFirstFrameAfterTheDelayIsExceeded) {
  delayed->StartCountDown();
  EXPECT_TRUE(delayed->enabled());
  Frames(20, 0.5f);  // exactly 10 s: not yet
  EXPECT_EQ(fired, 0);
  Frames(1, 0.5f);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(delayed->IsCountingDown());
  EXPECT_FALSE(delayed->enabled());
  Frames(30, 0.5f);
  EXPECT_EQ(fired, 1);
}

TEST_F(DelayedEventTest, IncreaseDelayByBringsTheEventSooner) {
  delayed->StartCountDown();
  Frames(10, 0.5f);  // 5 s
  // Zero and negative amounts are ignored, so the countdown cannot be pushed back.
  delayed->IncreaseDelayBy(0);
  delayed->IncreaseDelayBy(-4);
  EXPECT_FLOAT_EQ(delayed->CurrentTime(), 5.0f);
  delayed->IncreaseDelayBy(3);
  Frames(4, 0.5f);  // 7 s in total, elapsed 10: not beyond yet
  EXPECT_EQ(fired, 0);
  Frames(1, 0.5f);
  EXPECT_EQ(fired, 1);
}

TEST_F(DelayedEventTest, DelayCanOnlyChangeWhileStoppedAndNotToANegativeValue) {
  EXPECT_FALSE(delayed->SetDelay(-1));
  EXPECT_TRUE(delayed->SetDelay(2));
  delayed->StartCountDown();
  EXPECT_FALSE(delayed->SetDelay(5));
  EXPECT_FLOAT_EQ(delayed->DelaySeconds(), 2.0f);
  delayed->StartCountDown();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Countdown already started!"), 1);
}

TEST_F(DelayedEventTest, StopKeepsElapsedTimeUntilTheNextStart) {
  delayed->StartCountDown();
  Frames(4, 0.5f);
  delayed->StopCountDown();
  EXPECT_FALSE(delayed->enabled());
  Frames(40, 0.5f);
  EXPECT_EQ(fired, 0);
  EXPECT_FLOAT_EQ(delayed->CurrentTime(), 2.0f);
  delayed->StartCountDown();
  // Only the start clears the 2 seconds; the stop left them readable.
  EXPECT_FLOAT_EQ(delayed->CurrentTime(), 0.0f);
}

TEST_F(DelayedEventTest, OneTimeHandlersRunOnceAndDuplicatesAreRefused) {
  int once = 0;
  // The handler is built once with an owner and a name, and the same object is passed twice, so
  // the second one is recognised as equal.
  SceneAction<> handler(delayed, "Once", [&] { ++once; });
  delayed->AddOneTimeEventHandler(handler);
  delayed->AddOneTimeEventHandler(handler);
  EXPECT_EQ(
      log.Count(engine::LogLevel::Warning, "Event handler with same signature already enlisted. "),
      1);
  delayed->SetDelay(0.1f);
  delayed->StartCountDown();
  // The first frame brings the time level with the delay and does not fire; the second exceeds it.
  Frames(2, 0.1f);
  delayed->StartCountDown();
  Frames(2, 0.1f);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(fired, 2);
}

TEST_F(DelayedEventTest, ClearEventHandlersRemovesRuntimeListeners) {
  // Takes off the fixture's counting listener too, so fired stays 0.
  delayed->ClearEventHandlers();
  delayed->SetDelay(0.1f);
  delayed->StartCountDown();
  Frames(3, 0.1f);
  EXPECT_EQ(fired, 0);
}

TEST_F(DelayedEventTest, FailingListenerDoesNotLeaveTheCountdownFiringEveryFrame) {
  int once = 0;
  delayed->AddOneTimeEventHandler([&] { ++once; });
  delayed->AddEventHandler([] { throw std::runtime_error("listener failed"); });
  delayed->SetDelay(0.1f);
  delayed->StartCountDown();
  // One firing needs two frames; the other eight would show repeated firing if the countdown were
  // left running.
  Frames(10, 0.1f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(delayed->IsCountingDown());
}

}  // namespace
}  // namespace Core
