/*
 * Checks the timer against engine time by stepping frames of a fixed quarter second and recording
 * the time of every call. Each test gets a new component to host the countdown, and the recorded
 * list shows when calls happened as well as how many.
 */
#include "foundation/timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "foundation/argument_exception.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// A quarter is exact in binary, so the summed times can be compared for equality: four frames make
// exactly 1.0.
constexpr float kDt = 0.25f;

class Source : public engine::Component {};

class TimerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    source = engine::SceneObject::Create("Source")->AddComponent<Source>();
  }
  static void Step(int frames = 1) { Frames(frames, kDt); }
  std::function<void()> Record() {
    return [this] { times.push_back(engine::Time::time()); };
  }
  Source* source = nullptr;
  std::vector<double> times;
};

TEST_F(TimerTest, InvokeCallsOnceAfterItsSecondsThenDisables) {
  Timer timer = Timer::Invoke(Record(), 2, source);
  EXPECT_TRUE(timer.Enabled());
  // Sixteen frames are 4 s, twice the delay, so a second call at 4.0 would show up.
  Step(16);
  EXPECT_EQ(times, std::vector<double>{2.0});
  EXPECT_FALSE(timer.Enabled());
}

TEST_F(TimerTest, RepeatingTimerCallsEverySecondUntilStopped) {
  Timer timer = Timer::Create(Record(), 1, source, true);
  Step(12);
  EXPECT_EQ(times, (std::vector<double>{1.0, 2.0, 3.0}));
  timer.Stop();
  EXPECT_FALSE(timer.Enabled());
  // Three more seconds would add three calls if the countdown were still alive.
  Step(12);
  EXPECT_EQ(times.size(), 3u);
}

TEST_F(TimerTest, ZeroSecondsWaitsAtLeastOneFramePerCall) {
  Timer timer = Timer::Create(Record(), 0, source, true);
  EXPECT_TRUE(times.empty());  // never inside the start
  Step(3);
  EXPECT_EQ(times, (std::vector<double>{0.25, 0.5, 0.75}));
}

TEST_F(TimerTest, ConstructionRefusesBadArgumentsInOrder) {
  struct Case {
    const char* param;
    float seconds;
    bool withAction;
    bool withSource;
  };
  // The second case lacks both action and component, which shows that the action is tested first.
  const Case cases[] = {
      {"seconds", -1, true, true},
      {"executeOnTimeout", 1, false, false},
      {"behaviour", 1, true, false},
  };
  for (const auto& c : cases) {
    try {
      Timer(c.seconds, c.withAction ? Record() : nullptr, c.withSource ? source : nullptr, false,
            false);
      ADD_FAILURE() << "no error for " << c.param;
    } catch (const ArgumentException& e) {
      EXPECT_EQ(e.ParamName(), c.param);
    }
  }
  EXPECT_THROW(Timer(-1, Record(), source, false, false), ArgumentOutOfRangeException);
}

TEST_F(TimerTest, DisposeStopsTheCountdownButLeavesItEnabled) {
  Timer timer = Timer::Invoke(Record(), 1, source);
  timer.Dispose();
  Step(8);
  EXPECT_TRUE(times.empty());
  EXPECT_TRUE(timer.Enabled());
  timer.Start();  // still reads as running, so nothing starts
  Step(8);
  EXPECT_TRUE(times.empty());
}

TEST_F(TimerTest, ClearingEnabledDoesNotStopThePendingCall) {
  Timer timer = Timer::Create(Record(), 1, source, true);
  timer.SetEnabled(false);
  timer.SetLoop(false);
  Step(8);
  EXPECT_EQ(times, std::vector<double>{1.0});
  EXPECT_FALSE(timer.Enabled());  // took the value of Loop after the call
  timer.Start();                  // disabled again, so it starts anew
  // The restart happens at 2.0 s, after eight frames, so its one-second wait ends at 3.0.
  Step(4);
  EXPECT_EQ(times, (std::vector<double>{1.0, 3.0}));
}

TEST_F(TimerTest, ChangedSecondsApplyFromTheNextWait) {
  Timer timer = Timer::Create(Record(), 1, source, true);
  // The first wait already began with 1 s inside Create; the later ones take 0.5 s, giving 1.0,
  // 1.5 and 2.0.
  timer.SetSeconds(0.5f);
  Step(8);
  EXPECT_EQ(times, (std::vector<double>{1.0, 1.5, 2.0}));
}

}  // namespace
}  // namespace Core
