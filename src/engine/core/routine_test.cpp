#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace {

using testsupport::EngineTest;

class Host : public engine::Component {};

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    host = engine::SceneObject::Create("Host")->AddComponent<Host>();
  }
  // Steps frames of 0.1 s until `done` or the limit; returns frames stepped.
  int FramesUntil(const bool& done, int limit = 200) {
    int frames = 0;
    while (!done && frames < limit) {
      engine::Engine::Step(0.1f);
      ++frames;
    }
    return frames;
  }
  Host* host = nullptr;
};

engine::Routine WaitSeconds(double seconds, bool& done) {
  co_await engine::WaitForSeconds(seconds);
  done = true;
}

engine::Routine WaitReal(double seconds, bool& done) {
  co_await engine::WaitForSecondsRealtime(seconds);
  done = true;
}

struct ScaleCase {
  float scale;
  int expectedFrames;  // frames of 0.1 s until a 1 s wait ends; -1: never
};

TEST_F(RoutineTest, ScaledSecondsFollowTimeScale) {
  for (auto c : {ScaleCase{1.0f, 10}, ScaleCase{0.5f, 20}, ScaleCase{0.0f, -1}}) {
    engine::Time::SetTimeScale(c.scale);
    bool done = false;
    host->StartRoutine(WaitSeconds(1.0, done));
    int frames = FramesUntil(done, 100);
    if (c.expectedFrames < 0) {
      EXPECT_FALSE(done) << "scale " << c.scale;
    } else {
      EXPECT_EQ(frames, c.expectedFrames) << "scale " << c.scale;
    }
    host->StopAllRoutines();
  }
}

TEST_F(RoutineTest, RealSecondsIgnoreTimeScale) {
  double now = 0;
  engine::Time::SetRealClock([&] { return now; });
  engine::Time::SetTimeScale(0);
  bool done = false;
  host->StartRoutine(WaitReal(0.5, done));
  for (int i = 0; i < 4; ++i) {
    now += 0.1;
    engine::Engine::Step(0.1f);
  }
  EXPECT_FALSE(done);
  now += 0.15;
  engine::Engine::Step(0.1f);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, FirstStepRunsInsideStartAndFramesFollow) {
  std::vector<std::int64_t> frames;
  auto routine = [&]() -> engine::Routine {
    frames.push_back(engine::Time::frameCount());
    co_await engine::NextFrame();
    frames.push_back(engine::Time::frameCount());
    co_yield 42;
    frames.push_back(engine::Time::frameCount());
  };
  auto handle = host->StartRoutine(routine());
  EXPECT_EQ(frames, (std::vector<std::int64_t>{0}));
  EXPECT_TRUE(handle.IsRunning());
  engine::Engine::Step(0.1f);
  EXPECT_EQ(std::any_cast<int>(handle.Current()), 42);
  engine::Engine::Step(0.1f);
  EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_TRUE(handle.IsDone());
}

TEST_F(RoutineTest, ConditionsEndOfFrameFixedStepAndOtherRoutines) {
  std::vector<std::string> order;
  bool flag = false;
  struct Late : engine::Component {
    std::vector<std::string>* order;
    void LateUpdate() override { order->push_back("late"); }
  };
  host->Owner().AddComponent<Late>()->order = &order;
  auto until = [&]() -> engine::Routine {
    co_await engine::WaitUntil([&] { return flag; });
    order.push_back("until");
  };
  auto whileFlag = [&]() -> engine::Routine {
    co_await engine::WaitWhile([&] { return !flag; });
    order.push_back("while");
  };
  auto endOfFrame = [&]() -> engine::Routine {
    co_await engine::WaitForEndOfFrame();
    order.push_back("end");
  };
  auto fixed = [&]() -> engine::Routine {
    co_await engine::WaitForFixedUpdate();
    order.push_back("fixed");
  };
  auto u = host->StartRoutine(until());
  host->StartRoutine(whileFlag());
  auto parent = [&]() -> engine::Routine {
    co_await u;
    order.push_back("after-until");
  };
  host->StartRoutine(parent());
  engine::Engine::Step(0.1f);
  EXPECT_TRUE(order == (std::vector<std::string>{"late"}));
  order.clear();
  flag = true;
  host->StartRoutine(endOfFrame());
  host->StartRoutine(fixed());
  engine::Engine::Step(0.1f);
  EXPECT_EQ(order,
            (std::vector<std::string>{"fixed", "until", "while", "after-until", "late", "end"}));
}

TEST_F(RoutineTest, RoutinesEndWhenOwnerIsDeactivatedOrDestroyed) {
  int ticks = 0;
  auto forever = [&]() -> engine::Routine {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame();
    }
  };
  auto handle = host->StartRoutine(forever());
  Frames(2);
  EXPECT_EQ(ticks, 3);
  host->Owner().SetActive(false);
  EXPECT_TRUE(handle.IsDone());
  host->Owner().SetActive(true);
  Frames(2);
  EXPECT_EQ(ticks, 3) << "a stopped routine does not come back on reactivation";

  auto second = host->StartRoutine(forever());
  engine::Destroy(&host->Owner());
  Frames(1);
  EXPECT_TRUE(second.IsDone());
  int before = ticks;
  Frames(2);
  EXPECT_EQ(ticks, before);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  host->Owner().SetActive(false);
  bool ran = false;
  auto routine = [&]() -> engine::Routine {
    ran = true;
    co_return;
  };
  auto handle = host->StartRoutine(routine());
  EXPECT_FALSE(ran);
  EXPECT_TRUE(handle.IsDone());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "inactive"), 1);
}

TEST_F(RoutineTest, StopFromOutsideAndFromInside) {
  int steps = 0;
  engine::RoutineHandle self;
  auto routine = [&]() -> engine::Routine {
    for (;;) {
      ++steps;
      if (steps == 3) self.Stop();
      co_await engine::NextFrame();
    }
  };
  self = host->StartRoutine(routine());
  Frames(5);
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(self.IsDone());

  int other = 0;
  auto counter = [&]() -> engine::Routine {
    for (;;) {
      ++other;
      co_await engine::NextFrame();
    }
  };
  auto h = host->StartRoutine(counter());
  host->StopRoutine(h);
  Frames(2);
  EXPECT_EQ(other, 1);
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutineAndIsLoggedWithTrace) {
  int survivor = 0;
  auto failing = [&]() -> engine::Routine {
    co_await engine::NextFrame();
    throw std::runtime_error("boiler pressure");
  };
  auto steady = [&]() -> engine::Routine {
    for (;;) {
      ++survivor;
      co_await engine::NextFrame();
    }
  };
  auto bad = host->StartRoutine(failing(), "Boiler");
  host->StartRoutine(steady());
  Frames(3);
  EXPECT_TRUE(bad.IsDone());
  EXPECT_EQ(survivor, 4);
  ASSERT_EQ(log.Count(engine::LogLevel::Exception, "boiler pressure"), 1);
  for (auto& line : log.Lines())
    if (line.level == engine::LogLevel::Exception) {
      EXPECT_NE(line.text.find("Boiler"), std::string::npos);
      EXPECT_FALSE(line.stackTrace.Text().empty());
    }
}

}  // namespace
