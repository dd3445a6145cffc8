/*
 * Checks the promise waits by stepping the engine in quarter-second frames and reading each
 * promise's state between steps. The scheduler has to exist for the timers to advance, so the
 * fixture creates it first. Some tests also read the pending timer count, to show that a settled
 * wait leaves the static list.
 */
#include "foundation/execute_promise.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "foundation/argument_exception.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

constexpr float kDt = 0.25f;

class PromiseWaitTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Execute::Instance();
  }
  static void Step(int frames = 1) { Frames(frames, kDt); }
};

TEST_F(PromiseWaitTest, WaitResolvesAfterItsSecondsOfScaledTime) {
  auto promise = Execute::Promise::Wait(2);
  EXPECT_EQ(Execute::Promise::PendingTimerCount(), 1u);
  // Seven steps of 0.25 s give 1.75 s, short of 2; the eighth reaches 2.0 exactly.
  Step(7);
  EXPECT_TRUE(promise.IsPending());
  Step();
  EXPECT_TRUE(promise.IsResolved());
  EXPECT_EQ(Execute::Promise::PendingTimerCount(), 0u);
}

TEST_F(PromiseWaitTest, WaitStandsStillWhileTheTimeScaleIsZero) {
  auto promise = Execute::Promise::Wait(1);
  engine::Time::SetTimeScale(0);
  Step(8);
  EXPECT_TRUE(promise.IsPending());
  engine::Time::SetTimeScale(1);
  Step(4);
  EXPECT_TRUE(promise.IsResolved());
}

TEST_F(PromiseWaitTest, ConditionAlreadyTrueResolvesAtTheNextStepNotInsideTheCall) {
  auto promise = Execute::Promise::OnCondition([] { return true; });
  EXPECT_TRUE(promise.IsPending());
  Step();
  EXPECT_TRUE(promise.IsResolved());
}

TEST_F(PromiseWaitTest, UpdateUntilUpdatesWhileFalseAndNotInTheResolvingAdvance) {
  int updates = 0;
  auto promise = Execute::Promise::UpdateUntil([&] { ++updates; }, [&] { return updates >= 3; });
  // Steps 1 to 3 run the update, the fourth sees 3 >= 3 and resolves, and the fifth finds nothing
  // to do.
  Step(5);
  EXPECT_EQ(updates, 3);
  EXPECT_TRUE(promise.IsResolved());
}

TEST_F(PromiseWaitTest, FailuresRejectTheirWait) {
  // The missing update is accepted here; calling the empty function in the first advance throws,
  // and that rejects the promise.
  auto missingUpdate = Execute::Promise::UpdateUntil(nullptr, [] { return false; });
  auto throwingCondition =
      Execute::Promise::OnCondition([]() -> bool { throw std::runtime_error("no"); });
  Step();
  EXPECT_TRUE(missingUpdate.IsRejected());
  EXPECT_TRUE(throwingCondition.IsRejected());
  EXPECT_EQ(Execute::Promise::PendingTimerCount(), 0u);
  EXPECT_THROW(Execute::Promise::OnCondition(nullptr), ArgumentNullException);
  EXPECT_THROW(Execute::Promise::UpdateUntil([] {}, nullptr), ArgumentNullException);
}

TEST_F(PromiseWaitTest, FrameEndResolvesAfterTheLatePass) {
  auto promise = Execute::Promise::OnFrameEnd();
  bool pendingInLatePass = false;
  Execute::Late::Until([&] { return pendingInLatePass; },
                       [&] { pendingInLatePass = promise.IsPending(); }, nullptr);
  Step();
  EXPECT_TRUE(pendingInLatePass);
  EXPECT_TRUE(promise.IsResolved());
}

TEST_F(PromiseWaitTest, WaitsOutliveTheSchedulerAndTheNextOneAdvancesThem) {
  auto promise = Execute::Promise::Wait(0.5f);
  engine::DestroyImmediate(&Execute::Instance().Owner());
  // These four frames total 1 s, twice the wait, but without a scheduler none of it counts. The
  // three after its return supply 0.75 s.
  Step(4);
  EXPECT_TRUE(promise.IsPending());
  Execute::Instance();
  Step(3);
  EXPECT_TRUE(promise.IsResolved());
}

}  // namespace
}  // namespace Core::Utilities
