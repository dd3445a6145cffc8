/*
 * Tests the scheduler by stepping the engine, mostly in quarter-second frames, and checking what
 * ran, in which order, and what was logged or left queued. The main fixture creates the scheduler
 * and clears the log; tests then register entries for the per-frame, late and fixed loops or post
 * to the end-of-frame and main-thread queues. OnCondition and Until test their condition once
 * inside the registering call, so several expected counts include that first test. Later cases
 * cover failures, a full queue, destruction of the scheduler, and routines turned into promises.
 */
#include "foundation/execute.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/promise/promise_cancelled_exception.h"
#include "foundation/argument_exception.h"
#include "foundation/conditional_action_input.h"
#include "foundation/delayed_input_action.h"
#include "foundation/stateful_routine_container.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

using engine::LogLevel;
using Loop = Execute::ExecutionLoop;

constexpr float kDt = 0.25f;  // exact in binary, so due times fall on known frames

class SchedulerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Execute::Instance();
    // Drops whatever setup and the scheduler's creation logged, so that the exact message counts
    // in the tests start from zero.
    log.Clear();
  }
  static void Step(int frames = 1) { Frames(frames, kDt); }
  static std::size_t Pending(Loop loop = Loop::PerFrame) {
    return Execute::Instance().PendingCount(loop);
  }
  std::vector<std::string> events;
  // The action keeps its own copy of the label but a pointer to the fixture. Entries of different
  // loops and queues thus write to one list, which shows their relative order.
  Execute::Action Record(std::string what) {
    return [this, what] { events.push_back(what); };
  }
};

// Records the frame time of every call.
struct Calls {
  std::vector<double> times;
  // The action points back at this object, so the object has to stay in place and outlive the
  // entry that holds the action.
  Execute::Action Action() {
    return [this] { times.push_back(engine::Time::time()); };
  }
};

TEST_F(SchedulerTest, ConditionAlreadyTrueRunsInsideTheCallAndQueuesNothing) {
  int runs = 0;
  auto handle = Execute::OnCondition([] { return true; }, [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(handle->HasExecuted());
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(SchedulerTest, ConditionRunsInTheFirstFrameInWhichItHolds) {
  bool ready = false;
  int runs = 0;
  auto handle = Execute::OnCondition([&] { return ready; }, [&] { ++runs; });
  Step(3);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(handle->HasExecuted());
  ready = true;
  Step();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(handle->HasExecuted());
  Step();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(SchedulerTest, ZeroDelayRunsInTheNextPassOrLaterInTheSamePass) {
  int outer = 0, inner = 0;
  Execute::Delayed(0, [&] {
    ++outer;
    Execute::Delayed(0, [&] { ++inner; });
  });
  EXPECT_EQ(outer, 0);  // never inside the call
  Step();
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 1);  // registered during the pass, run in that same pass
}

TEST_F(SchedulerTest, DelayedRunsOnceItsSecondsHavePassed) {
  Calls calls;
  Execute::Delayed(1, calls.Action());
  // Three steps end at 0.75 s and the fourth at 1.0 s. The exact comparison of doubles below works
  // because multiples of 0.25 carry no rounding error.
  Step(3);
  EXPECT_TRUE(calls.times.empty());
  Step();
  EXPECT_EQ(calls.times, std::vector<double>{1.0});
}

struct TimeScaleCase {
  const char* name;
  bool ignoreTimeScale;
  int framesUntilRun;  // while the time scale is 0; -1: waits for scaled time
};
// GoogleTest finds this function through argument-dependent lookup and prints the case by name
// instead of dumping the struct's bytes.
void PrintTo(const TimeScaleCase& c, std::ostream* os) { *os << c.name; }

class DelayedTimeScaleTest : public SchedulerTest,
                             public testing::WithParamInterface<TimeScaleCase> {};

TEST_P(DelayedTimeScaleTest, TimeScaleZeroFreezesOnlyScaledDelays) {
  engine::Time::SetTimeScale(0);
  int runs = 0;
  Execute::Delayed(
      1, [&] { ++runs; }, GetParam().ignoreTimeScale);
  int frames = 0;
  // The unscaled delay leaves the loop after 4 frames, as 4 x 0.25 s makes its second. The scaled
  // one would never run at time scale 0, so the cap of 12 ends the loop for it.
  while (runs == 0 && frames < 12) {
    Step();
    ++frames;
  }
  if (GetParam().framesUntilRun >= 0) {
    EXPECT_EQ(frames, GetParam().framesUntilRun);
  } else {
    EXPECT_EQ(runs, 0);
    // The frozen frames added no scaled time, so the delay still needs its whole second: four
    // frames at scale 1.
    engine::Time::SetTimeScale(1);
    Step(4);
    EXPECT_EQ(runs, 1);
  }
}

// The lambda's result becomes part of the test name, so the case names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Clocks, DelayedTimeScaleTest,
                         testing::Values(TimeScaleCase{"Unscaled", true, 4},
                                         TimeScaleCase{"Scaled", false, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first Cancel is final: the second logs nothing more, and a later ForceExecute neither runs
// the action nor makes the handle report that it has executed. Four steps take the clock to 1 s,
// well past the due time of 0.5 s.
TEST_F(SchedulerTest, CancelLogsOnceAndTheActionNeverRuns) {
  int runs = 0;
  auto handle = Execute::Delayed(0.5f, [&] { ++runs; });
  handle->Cancel();
  handle->Cancel();
  handle->ForceExecute();
  Step(4);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(handle->HasExecuted());
  EXPECT_EQ(log.Count(LogLevel::Message, "Cancelled"), 1);
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(SchedulerTest, ForceExecuteRunsNowAndOnlyOnce) {
  int runs = 0;
  auto handle = Execute::Delayed(10, [&] { ++runs; });
  handle->ForceExecute();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(handle->HasExecuted());
  handle->ForceExecute();
  // The action has already run, so this cancel has nothing to stop and logs no message.
  handle->Cancel();
  Step();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_FALSE(log.Contains("Cancelled"));
}

TEST_F(SchedulerTest, UntilRunsExecutionWhileFalseThenStopsOnce) {
  int executions = 0, stops = 0;
  int frame = 0;
  auto handle = Execute::Until([&] { return frame >= 3; }, [&] { ++executions; }, [&] { ++stops; });
  EXPECT_EQ(executions, 1);  // first test inside the call
  // Frames 4 and 5 show that a finished entry neither executes nor stops a second time. The
  // condition reads this loop variable by reference.
  for (frame = 1; frame <= 5; ++frame) Step();
  EXPECT_EQ(executions, 3);  // frames 1 and 2; not in the test that saw it true
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(handle->HasExecuted());
}

TEST_F(SchedulerTest, UntilAlreadyTrueRunsOnlyOnStopped) {
  int executions = 0, stops = 0;
  Execute::Until([] { return true; }, [&] { ++executions; }, [&] { ++stops; });
  EXPECT_EQ(executions, 0);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(Pending(), 0u);
}

// Forcing counts as reaching the end of the wait, so it takes the stop path although the condition
// is still false. The steps afterwards show that the entry no longer takes part in any pass.
TEST_F(SchedulerTest, ForcingAPendingUntilRunsOnStoppedNotExecution) {
  int executions = 0, stops = 0;
  auto handle = Execute::Until([] { return false; }, [&] { ++executions; }, [&] { ++stops; });
  handle->ForceExecute();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(executions, 1);  // only the registration's test
  EXPECT_TRUE(handle->HasExecuted());
  Step(2);
  EXPECT_EQ(executions, 1);
  EXPECT_EQ(stops, 1);
}

TEST_F(SchedulerTest, IntervalTicksItsCountThenReportsExecuted) {
  Calls calls;
  auto handle = Execute::Interval(1, 3, calls.Action());
  // Sixteen steps cover 4 s. The second tick falls at 2.0, the frame after it is at 2.25, and one
  // second more gives the last tick at 3.25.
  Step(16);
  // The first tick one second after the call, the second one second after the
  // first (re-armed in that pass), later ones one second after the frame that
  // follows the previous tick.
  EXPECT_EQ(calls.times, (std::vector<double>{1.0, 2.0, 3.25}));
  EXPECT_TRUE(handle->HasExecuted());
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(SchedulerTest, IntervalEndsEarlyByCountForceOrCancel) {
  enum class Then { Nothing, Force, Cancel };
  struct Case {
    const char* name;
    int count;
    // What the test does to the handle straight after registration, before a frame has passed.
    Then then;
    int runs;  // the pending tick still runs once after a cancel
    bool executed;
  };
  const Case cases[] = {
      {"no ticks", 0, Then::Nothing, 0, true},
      {"forced", 5, Then::Force, 0, true},
      {"cancelled", 5, Then::Cancel, 1, false},
  };
  for (const auto& c : cases) {
    log.Clear();
    int runs = 0;
    auto handle = Execute::Interval(1, c.count, [&] { ++runs; });
    if (c.then == Then::Force) handle->ForceExecute();
    if (c.then == Then::Cancel) handle->Cancel();
    // Twenty steps make 5 s: enough for the tick due at 1 s to run after a cancel, and for further
    // ticks to show up if the interval had gone on.
    Step(20);
    EXPECT_EQ(runs, c.runs) << c.name;
    EXPECT_EQ(handle->HasExecuted(), c.executed) << c.name;
    // Each of these endings logs the message once, even the interval with a count of 0, which
    // still reports that it has executed.
    EXPECT_EQ(log.Count(LogLevel::Message, "Cancelled"), 1) << c.name;
    EXPECT_EQ(Pending(), 0u) << c.name;
  }
}

// The failing entry sits between two good ones. A pass that stopped at the exception would leave
// after at 0, and one that kept the failed entry would leave something pending.
TEST_F(SchedulerTest, FailingActionIsLoggedAndEndsOnlyItsOwnEntry) {
  int before = 0, after = 0;
  auto first = Execute::Delayed(0, [&] { ++before; });
  auto failing = Execute::Delayed(0, [] { throw std::runtime_error("broken action"); });
  auto last = Execute::Delayed(0, [&] { ++after; });
  Step();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(failing->HasExecuted());
  EXPECT_TRUE(last->HasExecuted());
  EXPECT_EQ(log.Count(LogLevel::Exception, "broken action"), 1);
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(SchedulerTest, ForcedActionThatFailsDoesNotReportExecuted) {
  auto handle = Execute::Delayed(5, [] { throw std::runtime_error("forced failure"); });
  // The exception stays inside ForceExecute and goes to the log, so the caller learns of the
  // failure only from HasExecuted.
  handle->ForceExecute();
  EXPECT_FALSE(handle->HasExecuted());
  EXPECT_EQ(log.Count(LogLevel::Exception, "forced failure"), 1);
}

TEST_F(SchedulerTest, IntervalWhoseTickFailsEndsAndSaysSo) {
  int attempts = 0;
  auto handle = Execute::Interval(0.5f, 3, [&] {
    ++attempts;
    throw std::runtime_error("tick failed");
  });
  // Twelve steps make 3 s, room for all three half-second ticks, so a single attempt means that
  // the failure ended the interval and not the clock.
  Step(12);
  EXPECT_EQ(attempts, 1);
  EXPECT_FALSE(handle->HasExecuted());
  EXPECT_EQ(log.Count(LogLevel::Error, "Interval ended: its action failed"), 1);
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(SchedulerTest, ConditionFailingDuringAPassDropsOnlyThatEntry) {
  // Has to be false while both entries register. Registration tests the condition inside the call,
  // and an exception thrown there would go to this test instead of being logged by the pass.
  bool armed = false;
  int later = 0;
  auto failing = Execute::OnCondition(
      [&]() -> bool {
        if (armed) throw std::runtime_error("condition broke");
        return false;
      },
      [] {});
  auto behind = Execute::OnCondition([&] { return armed; }, [&] { ++later; });
  armed = true;
  Step(3);
  EXPECT_EQ(later, 1);
  EXPECT_FALSE(failing->HasExecuted());
  EXPECT_EQ(log.Count(LogLevel::Exception, "condition broke"), 1);
  EXPECT_EQ(Pending(), 0u);
}

// Inside the call there is a caller to take the exception, so it is passed on and nothing is
// queued. In a later pass it would be logged instead.
TEST_F(SchedulerTest, ConditionFailingAtRegistrationGoesToTheCaller) {
  EXPECT_THROW(Execute::OnCondition([]() -> bool { throw std::runtime_error("at once"); }, [] {}),
               std::runtime_error);
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(SchedulerTest, MissingArgumentsAreRefusedByName) {
  struct Case {
    const char* param;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"conditionChecker", [] { Execute::OnCondition(nullptr, [] {}); }},
      {"conditionChecker", [] { Execute::Late::OnCondition(nullptr, [] {}); }},
      {"conditionChecker", [] { Execute::Fixed::OnCondition(nullptr, [] {}); }},
      {"condition",
       [] {
         Execute::Until(
             nullptr, [] {}, [] {});
       }},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // Reached only when the call returns normally. An exception of another type isn't caught
      // here and fails the test by itself.
      ADD_FAILURE() << "no error for " << c.param;
    } catch (const ArgumentNullException& e) {
      EXPECT_EQ(e.ParamName(), c.param);
    }
  }
  // The entry is null too, but the expected error concerns the range of the loop value.
  EXPECT_THROW(Execute::Instance().AddExecutionObject(nullptr, static_cast<Loop>(5)),
               ArgumentOutOfRangeException);
}

// A null action counts as work that does nothing: the entries still report executed, and no empty
// function is called, which would have logged an exception. End-of-frame actions differ, since a
// null one is logged there.
TEST_F(SchedulerTest, MissingActionsDoNothingWhenTheirTurnComes) {
  auto delayed = Execute::Delayed(0, nullptr);
  auto until = Execute::Until([] { return false; }, nullptr, nullptr);
  Step();
  until->ForceExecute();
  EXPECT_TRUE(delayed->HasExecuted());
  EXPECT_TRUE(until->HasExecuted());
  EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

// Sets its flag in its per-frame step.
class FlagSetter : public engine::Component {
 public:
  // Update writes through this pointer without a null check, so it must be set before the
  // component's first frame.
  bool* flag = nullptr;
  void Update() override { *flag = true; }
};

TEST_F(SchedulerTest, LateEntriesSeeTheFramesPerFrameWork) {
  bool updated = false;
  engine::SceneObject::Create("Setter")->AddComponent<FlagSetter>()->flag = &updated;
  int runs = 0;
  // The condition is false in the registering call and turns true in the frame's Update. Running
  // in that same frame therefore shows that the late pass comes after the per-frame work.
  auto handle = Execute::Late::OnCondition([&] { return updated; }, [&] { ++runs; });
  EXPECT_EQ(Pending(Loop::LateFrame), 1u);
  Step();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Pending(Loop::LateFrame), 0u);
}

TEST_F(SchedulerTest, FixedEntriesAreTestedInEveryPhysicsStep) {
  int tests = 0;
  auto handle = Execute::Fixed::Until([] { return false; }, [&] { ++tests; }, nullptr);
  // Registration has already tested the condition once and run the execution. The five fixed steps
  // below bring the count to 1 + 5 = 6, and a frame of 0.01 s is too short to add one.
  EXPECT_EQ(tests, 1);
  engine::Engine::Step(0.1f);  // five fixed steps of 0.02 s
  EXPECT_EQ(tests, 6);
  engine::Engine::Step(0.01f);  // none
  EXPECT_EQ(tests, 6);

  int delayedRuns = 0;
  Execute::Fixed::Delayed(0.05f, [&] { ++delayedRuns; });
  // The Until above never ends, so it is still queued beside the new delay.
  EXPECT_EQ(Pending(Loop::FixedStep), 2u);
  engine::Engine::Step(0.1f);
  EXPECT_EQ(delayedRuns, 1);
}

TEST_F(SchedulerTest, EndOfFrameActionsRunAfterTheLatePassInCallOrder) {
  Execute::OnEndOfFrame(Record("end 1"));
  Execute::OnEndOfFrame(Record("end 2"));
  Execute::Late::OnCondition([] { return false; }, nullptr);
  Execute::Late::Until([this] { return !events.empty(); }, Record("late"), nullptr);
  // Late::Until ran its execution inside the call and has already recorded an event. Left in the
  // list, that event would make the condition true, and the frame's late pass would stop the entry
  // without recording anything.
  events.clear();
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"late", "end 1", "end 2"}));
}

TEST_F(SchedulerTest, FailingEndOfFrameActionIsLoggedAndTheDrainGoesOn) {
  Execute::OnEndOfFrame([] { throw std::runtime_error("end of frame broke"); });
  Execute::OnEndOfFrame(nullptr);
  Execute::OnEndOfFrame(Record("after"));
  Step();
  EXPECT_EQ(events, std::vector<std::string>{"after"});
  // One exception comes from the throwing action and the other from calling the null one. Neither
  // keeps the third action from running.
  EXPECT_EQ(log.Count(LogLevel::Exception), 2);
  Execute::OnEndOfFrame(Record("next frame"));
  Step();
  EXPECT_EQ(events.back(), "next frame");
}

TEST_F(SchedulerTest, PostFromAnotherThreadRunsFirstInTheNextFrame) {
  // Registered before the post, yet expected after it: posted actions are run ahead of the frame's
  // entries, whatever the order of the calls.
  Execute::Delayed(0, Record("entry"));
  std::thread poster([this] { Execute::OnMainThread(Record("posted")); });
  poster.join();
  EXPECT_TRUE(events.empty());
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"posted", "entry"}));
}

TEST_F(SchedulerTest, PosterOnAnotherThreadWaitsWhileTheQueueIsFullAndLosesNothing) {
  constexpr int kPosts = 150;
  // Needs no lock, because the posted actions run on the main thread, inside Step. The counter
  // below is atomic because both threads use it.
  std::vector<int> ran;
  std::atomic<int> posted{0};
  std::thread poster([&] {
    for (int i = 0; i < kPosts; ++i) {
      Execute::OnMainThread([&ran, i] { ran.push_back(i); });
      ++posted;
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (posted < Execute::kMainThreadQueueCapacity && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  // Gives the poster time to attempt one more post. If a full queue didn't hold it, the counter
  // would have passed the capacity by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Full: the poster is held at the 101st action.
  EXPECT_EQ(posted.load(), Execute::kMainThreadQueueCapacity);
  EXPECT_EQ(Execute::MainThreadQueueCount(), 100u);

  while (posted < kPosts && std::chrono::steady_clock::now() < deadline) Step();
  poster.join();
  // The counter rises when a post has been accepted, not when it has run, so the last actions may
  // still be queued after the loop. This step runs them.
  Step();
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kPosts));
  for (int i = 0; i < kPosts; ++i) EXPECT_EQ(ran[i], i);
  EXPECT_EQ(Execute::MainThreadQueueCount(), 0u);
}

// The main thread is the one that empties the queue, so waiting for room in it would never end.
// Running the oldest action at once frees a place and keeps the actions in posting order.
TEST_F(SchedulerTest, MainThreadPostingToItsFullQueueRunsTheOldestInsteadOfWaiting) {
  std::vector<int> ran;
  // The bound is inclusive, which makes 101 posts: the last one finds 100 queued, so action 0 runs
  // and actions 1 to 100 remain.
  for (int i = 0; i <= Execute::kMainThreadQueueCapacity; ++i)
    Execute::OnMainThread([&ran, i] { ran.push_back(i); });
  // The 101st post made room by running the oldest one now.
  EXPECT_EQ(ran, std::vector<int>{0});
  EXPECT_EQ(Execute::MainThreadQueueCount(), 100u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "main-thread queue is full"), 1);
  Step();
  ASSERT_EQ(ran.size(), 101u);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(ran[i], i);
}

// A failing posted action costs more than a failing entry: the rest of the queue and the frame's
// entries wait for the next frame. The failed action itself is gone by then, so it can't block the
// queue again.
TEST_F(SchedulerTest, FailingMainThreadActionEndsThatFramesStepAndTheRestRunsNext) {
  Execute::OnMainThread([] { throw std::runtime_error("posted action broke"); });
  Execute::OnMainThread(Record("queued"));
  Execute::Delayed(0, Record("entry"));
  Step();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(log.Count(LogLevel::Exception, "posted action broke"), 1);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"queued", "entry"}));
}

// Uses the bare engine fixture, because the setup of SchedulerTest would already have created the
// scheduler.
class SchedulerCreationTest : public testsupport::EngineTest {};

TEST_F(SchedulerCreationTest, PostFromAnotherThreadDoesNotCreateTheSchedulerThere) {
  ASSERT_FALSE(Execute::Exists());
  bool ran = false;
  std::thread poster([&] { Execute::OnMainThread([&] { ran = true; }); });
  poster.join();
  EXPECT_FALSE(Execute::Exists());
  // The refusal is logged, but the post itself is kept: its action runs once a scheduler exists.
  EXPECT_EQ(log.Count(LogLevel::Error, "can't be created from another thread"), 1);

  engine::Engine::Step(kDt);  // the frame loop creates it and it serves the queue
  EXPECT_TRUE(Execute::Exists());
  EXPECT_TRUE(ran);
}

TEST_F(SchedulerCreationTest, MainThreadPostCreatesTheScheduler) {
  bool ran = false;
  Execute::OnMainThread([&] { ran = true; });
  EXPECT_TRUE(Execute::Exists());
  engine::Engine::Step(kDt);
  EXPECT_TRUE(ran);
}

// Entries and end-of-frame actions belong to one scheduler instance and go with it, while the
// main-thread queue outlives it and is served by the next. The shared counter would show if either
// of the dropped actions still ran.
TEST_F(SchedulerTest, DestroyingTheSchedulerDropsItsEntriesButNotTheMainThreadQueue) {
  int delayedRuns = 0;
  Execute::Delayed(0, [&] { ++delayedRuns; });
  Execute::OnEndOfFrame([&] { ++delayedRuns; });
  bool posted = false;
  Execute::OnMainThread([&] { posted = true; });
  engine::DestroyImmediate(&Execute::Instance().Owner());
  EXPECT_FALSE(Execute::Exists());
  Step();
  EXPECT_FALSE(posted);  // nothing serves the queue without a scheduler

  Execute::Delayed(0, [] {});  // the next operation makes a fresh one
  Step();
  EXPECT_TRUE(posted);
  EXPECT_EQ(delayedRuns, 0);
}

TEST_F(SchedulerTest, RoutineRunsItsFirstStepInsideTheCall) {
  int steps = 0;
  // A coroutine lambda reaches its captures through the lambda object, not through its own frame.
  // The lambda is therefore kept in a local that outlives the routine; a temporary would dangle
  // after the first suspension.
  auto body = [&]() -> engine::Routine {
    ++steps;
    co_await engine::NextFrame();
    ++steps;
  };
  auto handle = Execute::Routine(body());
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(handle->State(), RoutineState::Running);
  Step();
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(handle->State(), RoutineState::Finished);
}

engine::Routine Steps(int frames) {
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
}

// With 0 frames the loop never suspends, so the exception falls in the routine's first step.
engine::Routine FailsAfter(int frames) {
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  throw std::runtime_error("routine broke");
}

// Rethrowing is the standard way to read a message out of an exception_ptr. The pointer must not
// be null, so this is for rejected promises; an exception not derived from std::exception passes
// through to the test.
std::string RejectionText(const engine::Promise<void>& promise) {
  try {
    std::rethrow_exception(promise.Exception());
  } catch (const std::exception& e) {
    return e.what();
  }
}

TEST_F(SchedulerTest, RoutineAsPromiseResolvesWhenTheRoutineFinishes) {
  auto promise = Execute::RoutineAsPromise(Steps(2));
  EXPECT_TRUE(promise.IsPending());
  Step(3);
  EXPECT_TRUE(promise.IsResolved());
  // Its container went with the settlement.
  EXPECT_EQ(Execute::Instance().GetComponent<Execute::StatefulRoutineContainer>(), nullptr);
}

TEST_F(SchedulerTest, RoutineAsPromiseResolvesARoutineThatEndsInItsFirstStep) {
  auto finished = Execute::RoutineAsPromise(Steps(0));
  Step();
  EXPECT_TRUE(finished.IsResolved());
}

TEST_F(SchedulerTest, RoutineAsPromiseRejectsARoutineThatFailsInItsFirstStep) {
  auto failed = Execute::RoutineAsPromise(FailsAfter(0));
  // No step is needed before this check: the first step ran inside the call, so its failure has
  // already rejected the promise.
  EXPECT_TRUE(failed.IsRejected());
  EXPECT_EQ(RejectionText(failed), "routine broke");
}

TEST_F(SchedulerTest, RoutineAsPromiseIsRejectedWithTheRoutinesFailure) {
  auto promise = Execute::RoutineAsPromise(FailsAfter(2));
  Step(3);
  ASSERT_TRUE(promise.IsRejected());
  EXPECT_EQ(RejectionText(promise), "routine broke");
}

TEST_F(SchedulerTest, RoutineAsPromiseIsCancelledWhenItsOwnerIsDestroyed) {
  auto* owner = engine::SceneObject::Create("Owner")->AddComponent<FlagSetter>();
  bool flag = false;
  owner->flag = &flag;
  // A hundred frames are far more than the test steps through, so only the owner's destruction can
  // settle this promise.
  auto promise = Execute::RoutineAsPromise(Steps(100), *owner);
  engine::Destroy(&owner->Owner());
  Step();
  ASSERT_TRUE(promise.IsRejected());
  try {
    std::rethrow_exception(promise.Exception());
  } catch (const engine::PromiseCancelledException& e) {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test and leaves the rest of the message open.
    EXPECT_EQ(std::string(e.what()).rfind("Coroutine was stopped on Owner", 0), 0u);
  }
}

TEST_F(SchedulerTest, InputEntriesPassTheirInputWhenDue) {
  std::vector<int> got;
  int source = 1;
  auto cached = std::make_shared<DelayedInputAction<int>>(0.0, 7, [&](int v) { got.push_back(v); });
  auto fetched = std::make_shared<DelayedInputAction<int>>(
      0.0, std::function<int()>([&] { return source; }), [&](int v) { got.push_back(v); });
  auto checked = std::make_shared<ConditionalActionInput<int>>(
      std::function<bool(int)>([](int v) { return v > 2; }),
      std::function<int()>([&] { return source; }), [&](int v) { got.push_back(v * 10); });
  for (auto& entry : std::vector<std::shared_ptr<IConditionalExecution>>{cached, fetched, checked})
    Execute::Instance().AddExecutionObject(entry, Loop::PerFrame);
  // Changed after registration, so the 2 shows that the fetched input is read when due. The
  // checked entry finds that 2 > 2 is false and stays queued until the source is 3, then pushes 3
  // x 10 = 30.
  source = 2;
  Step();
  EXPECT_EQ(got, (std::vector<int>{7, 2}));
  source = 3;
  Step();
  EXPECT_EQ(got, (std::vector<int>{7, 2, 30}));
  EXPECT_THROW(ConditionalActionInput<int>(std::function<bool()>(), 1, [](int) {}),
               ArgumentNullException);
}

}  // namespace
}  // namespace Core::Utilities
