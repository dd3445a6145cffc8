#include "main/frame_loop.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

// A clock that moves only when told: each step costs `stepCost`, and a sleep jumps to its end.
class FakePacer : public FramePacer {
 public:
  Clock::time_point Now() override { return now; }
  void SleepUntil(Clock::time_point when) override {
    sleeps.push_back(when - start);
    if (when > now) now = when;
  }

  Clock::time_point start{};
  Clock::time_point now{};
  std::vector<Clock::duration> sleeps;  // each sleep's end, counted from the start
};

TEST(FrameLoopTest, ARunOfNFramesWaitsOnlyBetweenFramesAndEndsAtOnceAfterTheLast) {
  struct Case {
    long frames;
    bool realTime;
    long sleeps;
  };
  const Case cases[] = {
      {1, true, 0}, {2, true, 1}, {5, true, 4}, {0, true, 0}, {5, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frames << " frames, real time " << c.realTime);
    FakePacer pacer;
    long stepped = 0;
    const long ran = RunFrameLoop({c.frames, 50, c.realTime}, pacer, [&](float) {
      ++stepped;
      return true;
    });
    EXPECT_EQ(ran, c.frames);
    EXPECT_EQ(stepped, c.frames);
    EXPECT_EQ(static_cast<long>(pacer.sleeps.size()), c.sleeps);
  }
}

TEST(FrameLoopTest, AStepThatEndsTheRunIsNotFollowedByAWait) {
  FakePacer pacer;
  int stepped = 0;
  const long ran = RunFrameLoop({-1, 50, true}, pacer, [&](float) { return ++stepped < 3; });
  EXPECT_EQ(ran, 3);
  EXPECT_EQ(pacer.sleeps, (std::vector<FramePacer::Clock::duration>{20ms, 40ms}));
}

TEST(FrameLoopTest, RealTimeFramesGetTheTimeSinceTheLastAndFixedStepsTheFrameTime) {
  FakePacer pacer;
  std::vector<float> deltas;
  // The second frame takes 30 ms of work, longer than a frame: the next one starts at once.
  RunFrameLoop({4, 50, true}, pacer, [&](float delta) {
    deltas.push_back(delta);
    if (deltas.size() == 2) pacer.now += 30ms;
    return true;
  });
  ASSERT_EQ(deltas.size(), 4u);
  EXPECT_NEAR(deltas[0], 0.02f, 1e-6f) << "the first frame takes one frame time";
  EXPECT_NEAR(deltas[1], 0.02f, 1e-6f);
  EXPECT_NEAR(deltas[2], 0.03f, 1e-6f);
  EXPECT_NEAR(deltas[3], 0.02f, 1e-6f);

  FakePacer fixed;
  std::vector<float> fixedDeltas;
  RunFrameLoop({3, 40, false}, fixed, [&](float delta) {
    fixedDeltas.push_back(delta);
    fixed.now += 100ms;  // slow frames do not change a fixed step
    return true;
  });
  EXPECT_EQ(fixedDeltas, (std::vector<float>{0.025f, 0.025f, 0.025f}));
  EXPECT_TRUE(fixed.sleeps.empty());
}

TEST(FrameLoopTest, FixedStepsWaitOutTheFrameTimeOnlyWhileAskedTo) {
  FakePacer pacer;
  std::vector<float> deltas;
  // Requests are in flight after the second and third frames.
  FrameLoopOptions options{5, 50, false};
  options.paceWhile = [&] { return deltas.size() == 2 || deltas.size() == 3; };
  RunFrameLoop(options, pacer, [&](float delta) {
    deltas.push_back(delta);
    return true;
  });
  EXPECT_EQ(deltas, std::vector<float>(5, 0.02f)) << "the clock keeps its fixed step";
  EXPECT_EQ(pacer.sleeps, (std::vector<FramePacer::Clock::duration>{20ms, 40ms}));
}

}  // namespace
