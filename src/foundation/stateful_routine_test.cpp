/*
 * Runs small routines on a holder component and checks the state that their handle reports on
 * finishing, pausing, stopping, failing and losing the container. The routines report progress
 * through pointers to the test's locals, which shows how far each one got. Start already runs the
 * first step, so a listener added by Watch misses whatever was raised inside it. After that the
 * tests advance with Step, a quarter of a second per frame.
 */
#include "foundation/stateful_routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "foundation/stateful_routine_container.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

using engine::LogLevel;
using StatefulRoutine = Execute::StatefulRoutine;

// Exact in binary, so frame times add up without rounding: 24 frames make 6 seconds.
constexpr float kDt = 0.25f;

class Holder : public engine::Component {};

// Counts before each yield, so the third step is counted one advance before the routine ends.
engine::Routine YieldThreeTimes(int* steps) {
  for (int i = 0; i < 3; ++i) {
    ++*steps;
    co_yield i;
  }
}

engine::Routine WaitThenMark(double seconds, bool* marked) {
  co_await engine::WaitForSeconds(seconds);
  *marked = true;
}

engine::Routine Forever() {
  while (true) co_await engine::NextFrame();
}

engine::Routine FailAfterOneFrame() {
  co_await engine::NextFrame();
  throw std::runtime_error("routine broke");
}

engine::Routine EndsAtOnce() { co_return; }

engine::Routine WaitUntilThenMark(const bool* ready, bool* marked) {
  auto isReady = [ready] { return *ready; };  // named: not a temporary inside co_await
  co_await engine::WaitUntil(isReady);
  *marked = true;
}

class StatefulRoutineTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    holder = engine::SceneObject::Create("Holder")->AddComponent<Holder>();
  }
  static void Step(int frames = 1) { Frames(frames, kDt); }
  // Records changes from now on. Reading State() can itself raise one when the container is gone.
  void Watch(StatefulRoutine& handle) {
    handle.StateChanged().AddListener([this](RoutineState s) { changes.push_back(s); });
  }
  Holder* holder = nullptr;
  std::vector<RoutineState> changes;
};

TEST_F(StatefulRoutineTest, RunsFromItsFirstStepToFinishedReportingTheEndOnce) {
  int steps = 0;
  auto handle = StatefulRoutine::Start(*holder, YieldThreeTimes(&steps));
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(handle->State(), RoutineState::Running);
  Watch(*handle);
  // Two frames bring the second and third yields; leaving the loop takes one more.
  Step(2);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(handle->State(), RoutineState::Running);
  Step();
  EXPECT_EQ(handle->State(), RoutineState::Finished);
  Step(2);
  // Running was raised inside Start, before Watch, so it is not in the list.
  EXPECT_EQ(changes, std::vector<RoutineState>{RoutineState::Finished});
  EXPECT_EQ(handle->Container(), nullptr);  // released
}

TEST_F(StatefulRoutineTest, PauseLetsTheCurrentWaitCompleteThenHoldsUntilResume) {
  bool marked = false;
  auto handle = StatefulRoutine::Start(*holder, WaitThenMark(5, &marked));
  handle->Pause();
  EXPECT_EQ(handle->State(), RoutineState::Paused);
  Step(24);  // six seconds: the wait is over, the routine holds
  EXPECT_FALSE(marked);
  EXPECT_EQ(handle->State(), RoutineState::Paused);
  handle->Resume();
  EXPECT_EQ(handle->State(), RoutineState::Running);
  // Resume only changes the state; the wrapper notices on the next frame and then advances the
  // routine.
  Step();
  EXPECT_TRUE(marked);
  Step();
  EXPECT_EQ(handle->State(), RoutineState::Finished);
}

TEST_F(StatefulRoutineTest, ConditionWaitOfTheWrappedRoutineIsPassedOn) {
  bool ready = false, marked = false;
  auto handle = StatefulRoutine::Start(*holder, WaitUntilThenMark(&ready, &marked));
  // If the wrapper waited one frame instead of passing the condition on, the routine would be
  // marked by now.
  Step(3);
  EXPECT_FALSE(marked);
  ready = true;
  Step();
  EXPECT_TRUE(marked);
  Step();
  EXPECT_EQ(handle->State(), RoutineState::Finished);
}

TEST_F(StatefulRoutineTest, DestroyedContainerReadsStoppedAndRaisesItOnEveryRead) {
  auto handle = StatefulRoutine::Start(*holder, Forever());
  Watch(*handle);
  engine::Destroy(&holder->Owner());
  Step();
  EXPECT_TRUE(changes.empty());  // nothing read the state yet
  EXPECT_EQ(handle->State(), RoutineState::Stopped);
  EXPECT_EQ(handle->State(), RoutineState::Stopped);
  // Each read finds the container dead and sets Stopped again, so two reads give two events.
  EXPECT_EQ(changes, (std::vector<RoutineState>{RoutineState::Stopped, RoutineState::Stopped}));
}

TEST_F(StatefulRoutineTest, DeactivatedContainerEndsTheRoutineButKeepsTheLastState) {
  int steps = 0;
  auto handle = StatefulRoutine::Start(*holder, YieldThreeTimes(&steps));
  holder->Owner().SetActive(false);
  Step(4);
  // The engine drops the routine with the deactivation, but the container is still alive, so
  // State() has no cause to turn to Stopped.
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(handle->State(), RoutineState::Running);
}

TEST_F(StatefulRoutineTest, StopEndsARunningRoutineAndDoesNothingOnceFinished) {
  int steps = 0;
  auto running = StatefulRoutine::Start(*holder, YieldThreeTimes(&steps));
  Watch(*running);
  running->Stop();
  Step(3);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(running->State(), RoutineState::Stopped);
  // Only the first entry is checked: Stop released the container, so the State() read above raised
  // Stopped once more.
  EXPECT_EQ(changes.front(), RoutineState::Stopped);

  auto done = StatefulRoutine::Start(*holder, EndsAtOnce());
  Step();
  ASSERT_EQ(done->State(), RoutineState::Finished);
  changes.clear();
  Watch(*done);
  done->Stop();
  // Finished survives the release of the container, because State() looks for a live container
  // only in the other states.
  EXPECT_EQ(done->State(), RoutineState::Finished);
  EXPECT_TRUE(changes.empty());
}

TEST_F(StatefulRoutineTest, RoutineEndingInItsFirstStepReportsTheEndAgainNextFrame) {
  auto handle = StatefulRoutine::Start(*holder, EndsAtOnce());
  EXPECT_EQ(handle->State(), RoutineState::Finished);
  Watch(*handle);
  // The end came inside Start, before the engine's routine handle was stored, so the wrapper could
  // not be stopped. It comes back in this frame and raises Finished again.
  Step();
  EXPECT_EQ(changes, std::vector<RoutineState>{RoutineState::Finished});
  Step(2);
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(StatefulRoutineTest, FailureIsLoggedWithoutAHandlerAndStopsTheRoutine) {
  auto handle = StatefulRoutine::Start(*holder, FailAfterOneFrame());
  Step();
  EXPECT_EQ(handle->State(), RoutineState::Stopped);
  // Without a handler the failure is logged twice: as an error with message and stack trace, then
  // as the exception itself.
  EXPECT_EQ(log.Count(LogLevel::Error, "Exception in coroutine: routine broke\n"), 1);
  EXPECT_EQ(log.Count(LogLevel::Exception, "routine broke"), 1);
}

TEST_F(StatefulRoutineTest, FailureGoesToTheHandlerWhenOneIsSet) {
  auto handle = StatefulRoutine::Start(*holder, FailAfterOneFrame());
  std::string seen;
  // Setting the handler after Start is early enough because this routine fails a frame later; a
  // failure in the first step needs the handler passed to Start.
  handle->SetExceptionhandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      seen = ex.what();
    }
  });
  Step();
  EXPECT_EQ(seen, "routine broke");
  EXPECT_EQ(handle->State(), RoutineState::Stopped);
  EXPECT_FALSE(log.Contains("Exception in coroutine"));
}

TEST_F(StatefulRoutineTest, ContainerRefusesASecondHandleAndStopsItsHandleWhenDestroyed) {
  auto* container = holder->Owner().AddComponent<Execute::StatefulRoutineContainer>();
  auto first = StatefulRoutine::Start(*holder, Forever());
  auto second = StatefulRoutine::Start(*holder, Forever());
  container->SetHandle(first);
  container->SetHandle(second);
  EXPECT_EQ(log.Count(LogLevel::Error, "Handle was already set!"), 1);
  EXPECT_EQ(container->Handle(), first);

  // Only this component goes. The holder that runs both routines stays, so the refused second
  // handle keeps running.
  engine::Destroy(container);
  Step();
  EXPECT_EQ(first->State(), RoutineState::Stopped);
  EXPECT_EQ(second->State(), RoutineState::Running);
}

}  // namespace
}  // namespace Core::Utilities
