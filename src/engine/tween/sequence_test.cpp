/*
 * Checks sequences from the outside, through handles. Tests build linear float tweens on fixture
 * fields or locals, advance time by hand and compare the values with the position on the timeline.
 * The tweens write through references, so time may only be stepped while those variables live; the
 * fixture resets Tweens before and after each test to keep them apart.
 */
#include "engine/tween/sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/tween/tweens.h"

namespace engine {
namespace {

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tweens::Reset();
    Debug::SetConsoleSinkEnabled(false);
  }
  void TearDown() override {
    Debug::SetConsoleSinkEnabled(true);
    Tweens::Reset();
  }

  // Passes the same step as both time arguments, so scaled and unscaled tweens move alike. Frame
  // count matters where a test looks at callbacks at the edges of single steps.
  static void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) Tweens::Update(dt, dt);
  }

  // `v` is captured by reference and must outlive the tween. The linear ease lets expected values
  // be worked out by proportion.
  static TweenerHandle<float> To(float& v, float end, float duration) {
    return Tweens::To<float>([&v] { return v; }, [&v](float x) { v = x; }, end, duration)
        .SetEase(Ease::Linear);
  }

  void Mark(const std::string& what) { events_.push_back(what); }

  float a_ = 0, b_ = 0, c_ = 0;
  std::vector<std::string> events_;
};

TEST_F(SequenceTest, AppendJoinAndInsertPlaceItemsOnTheTimeline) {
  float d = 0;
  auto seq = Tweens::Sequence()
                 .Append(To(a_, 10, 1))           // 0..1
                 .Append(To(b_, 10, 2))           // 1..3
                 .Join(To(c_, 10, 1))             // 1..2, with b
                 .Insert(0.5f, To(d, 10, 0.5f));  // 0.5..1
  EXPECT_FLOAT_EQ(seq.Duration(), 3);
  Step(0.25f);
  EXPECT_FLOAT_EQ(a_, 2.5f);
  EXPECT_FLOAT_EQ(b_, 0);
  EXPECT_FLOAT_EQ(d, 0);
  // d runs 0.5..1, so at 0.75 it is halfway: 5.
  Step(0.5f);  // 0.75
  EXPECT_FLOAT_EQ(a_, 7.5f);
  EXPECT_FLOAT_EQ(d, 5);
  // At 1.5, b is 0.5 s into its 2 s (2.5) and c 0.5 s into its 1 s (5).
  Step(0.75f);  // 1.5
  EXPECT_FLOAT_EQ(d, 10);
  EXPECT_FLOAT_EQ(b_, 2.5f);
  EXPECT_FLOAT_EQ(c_, 5);
  Step(1.5f);  // 3.0
  EXPECT_FLOAT_EQ(b_, 10);
  EXPECT_FLOAT_EQ(c_, 10);
  // Auto-kill is left at its default here, so completion ends the sequence.
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, CallbacksRunWhenTheTimelinePassesThem) {
  std::vector<std::pair<std::string, float>> at;
  float now = 0;
  auto seq = Tweens::Sequence();
  seq.InsertCallback(0, [&] { at.emplace_back("zero", now); })
      .Append(To(a_, 1, 1))
      .AppendCallback([&] { at.emplace_back("after-a", now); })
      .AppendInterval(0.5f)
      .AppendCallback([&] { at.emplace_back("end", now); })
      .InsertCallback(0.75f, [&] { at.emplace_back("mid-a", now); })
      .OnComplete([&] { at.emplace_back("complete", now); });
  // `now` moves before the step, so a callback records the end of the frame that reached it. Time
  // 0 is therefore logged as 0.25. Quarter steps are exact in binary, which makes the float
  // comparison exact, and the last two steps show that nothing fires twice.
  for (int i = 0; i < 8; ++i) {
    now += 0.25f;
    Step(0.25f);
  }
  const std::vector<std::pair<std::string, float>> expected = {
      {"zero", 0.25f}, {"mid-a", 0.75f}, {"after-a", 1.0f}, {"end", 1.5f}, {"complete", 1.5f}};
  EXPECT_EQ(at, expected);
}

TEST_F(SequenceTest, AppendedTweensOnOneValueContinueFromEachOther) {
  Tweens::Sequence().Append(To(a_, 10, 1)).Append(To(a_, 20, 1));
  Step(1.5f);
  // The second tween reads 10 when it is reached, so halfway gives 15. Reading 0 at creation would
  // give 10.
  EXPECT_FLOAT_EQ(a_, 15);
}

TEST_F(SequenceTest, PrependIntervalDelaysEverything) {
  bool called = false;
  auto seq = Tweens::Sequence()
                 .Append(To(a_, 10, 1))
                 .InsertCallback(0, [&] { called = true; })
                 .PrependInterval(1);
  Step(0.5f);
  EXPECT_FLOAT_EQ(a_, 0);
  EXPECT_FALSE(called);
  // At 1.5 the 1 s lead has passed and a is halfway.
  Step(1);
  EXPECT_TRUE(called);
  EXPECT_FLOAT_EQ(a_, 5);
  EXPECT_FLOAT_EQ(seq.Duration(), 2);
}

// The step from 1.5 to 2.5 crosses the pass boundary: it finishes pass 0, puts both values back
// silently, then runs the callback at 0 again.
TEST_F(SequenceTest, RestartLoopsRunTheWholeTimelineAgain) {
  int steps = 0, calls = 0;
  Tweens::Sequence()
      .Append(To(a_, 10, 1))
      .Append(To(b_, 10, 1))
      .InsertCallback(0, [&] { ++calls; })
      .SetLoops(2, LoopType::Restart)
      .OnStepComplete([&] { ++steps; });
  Step(1.5f);
  EXPECT_FLOAT_EQ(b_, 5);
  Step(1.0f);  // 2.5: second pass, a half way again, b back at its start
  EXPECT_FLOAT_EQ(a_, 5);
  EXPECT_FLOAT_EQ(b_, 0);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(calls, 2);
  Step(1.5f);
  EXPECT_FLOAT_EQ(b_, 10);
  EXPECT_EQ(steps, 2);
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
  Tweens::Sequence().Append(To(a_, 10, 1)).Append(To(b_, 10, 1)).SetLoops(2, LoopType::Yoyo);
  Step(2);
  EXPECT_FLOAT_EQ(a_, 10);
  EXPECT_FLOAT_EQ(b_, 10);
  // At 2.5 the timeline is back at 1.5, so b is halfway down while a still holds its end.
  Step(0.5f);
  EXPECT_FLOAT_EQ(b_, 5);
  EXPECT_FLOAT_EQ(a_, 10);
  Step(1);
  EXPECT_FLOAT_EQ(b_, 0);
  EXPECT_FLOAT_EQ(a_, 5);
  Step(0.5f);
  EXPECT_FLOAT_EQ(a_, 0);
}

TEST_F(SequenceTest, YoyoRunsEdgeCallbacksOncePerTurn) {
  int atStart = 0, atEnd = 0;
  Tweens::Sequence()
      .InsertCallback(0, [&] { ++atStart; })
      .Append(To(a_, 10, 1))
      .AppendCallback([&] { ++atEnd; })
      .SetLoops(3, LoopType::Yoyo);
  // Twelve quarter steps make three 1 s passes. Each turning point belongs to the pass that
  // arrives there, so it does not fire again when the next pass leaves it.
  Step(0.25f, 12);
  // Forward (start, end), backward (start), forward (end).
  EXPECT_EQ(atStart, 2);
  EXPECT_EQ(atEnd, 2);
  EXPECT_FLOAT_EQ(a_, 10);
}

TEST_F(SequenceTest, RunningBackIntoAnEarlierRestartPass) {
  auto seq =
      Tweens::Sequence().Append(To(a_, 10, 1)).SetLoops(2, LoopType::Restart).SetAutoKill(false);
  Step(1.5f);
  EXPECT_FLOAT_EQ(a_, 5);
  seq.PlayBackwards();
  Step(0.25f);
  EXPECT_FLOAT_EQ(a_, 2.5f);
  // From 1.25 back to 0.5: a is first set to its end for the earlier pass, then moved to 5.
  Step(0.75f);  // back through the pass boundary into the first pass
  EXPECT_FLOAT_EQ(a_, 5);
  Step(1);
  EXPECT_FLOAT_EQ(a_, 0);
  EXPECT_FALSE(seq.IsPlaying());
}

TEST_F(SequenceTest, GotoBackAcrossADelayedItemPutsItBack) {
  auto seq = Tweens::Sequence()
                 .Append(To(a_, 10, 1))
                 .Append(To(b_, 10, 1).SetDelay(0.5f))
                 .SetAutoKill(false);
  seq.Goto(2.5f);
  EXPECT_FLOAT_EQ(b_, 10);
  // b starts at 1 and waits 0.5, so its local time of 0.25 is still before its first value.
  seq.Goto(1.25f);  // inside b's delay: b back at its start
  EXPECT_FLOAT_EQ(b_, 0);
  EXPECT_FLOAT_EQ(a_, 10);
  seq.Goto(0.5f);
  EXPECT_FLOAT_EQ(a_, 5);
}

TEST_F(SequenceTest, KillWithCompleteRunsRemainingCallbacksFirst) {
  auto seq = Tweens::Sequence()
                 .Append(To(a_, 10, 1))
                 .AppendCallback([&] { Mark("callback"); })
                 .OnComplete([&] { Mark("complete"); })
                 .OnKill([&] { Mark("kill"); });
  Step(0.25f);
  // Complete inside Kill already auto-kills the tween, so "kill" appears once.
  seq.Kill(true);
  EXPECT_FLOAT_EQ(a_, 10);
  EXPECT_EQ(events_, (std::vector<std::string>{"callback", "complete", "kill"}));
}

TEST_F(SequenceTest, KillWithoutCompleteLeavesValuesWhereTheyAre) {
  auto seq = Tweens::Sequence().Append(To(a_, 10, 1)).AppendCallback([&] { Mark("callback"); });
  Step(0.5f);
  seq.Kill();
  Step(1);
  EXPECT_FLOAT_EQ(a_, 5);
  EXPECT_TRUE(events_.empty());
}

TEST_F(SequenceTest, CallbackKillingItsSequenceStopsTheRest) {
  auto seq = Tweens::Sequence();
  // Both callbacks sit at 1.0. Killing from the first must end the loop before the second, and b
  // is not reached though the step goes on to 1.5.
  seq.Append(To(a_, 10, 1))
      .AppendCallback([&] {
        Mark("first");
        seq.Kill();
      })
      .AppendCallback([&] { Mark("second"); })
      .Append(To(b_, 10, 1));
  Step(1.5f);
  EXPECT_EQ(events_, std::vector<std::string>{"first"});
  EXPECT_FLOAT_EQ(b_, 0);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, RewindRestoresValuesAndGotoReachesAPosition) {
  auto seq = Tweens::Sequence().Append(To(a_, 10, 1)).Append(To(b_, 10, 1)).SetAutoKill(false);
  Step(1.5f);
  seq.Rewind();
  EXPECT_FLOAT_EQ(a_, 0);
  EXPECT_FLOAT_EQ(b_, 0);
  seq.Goto(1.75f);
  EXPECT_FLOAT_EQ(a_, 10);
  EXPECT_FLOAT_EQ(b_, 7.5f);
  // 1.75 of 2 s is 0.875.
  EXPECT_FLOAT_EQ(seq.Elapsed(), 1.75f);
  EXPECT_FLOAT_EQ(seq.ElapsedPercentage(), 0.875f);
}

TEST_F(SequenceTest, PlayBackwardsFromTheEndAndFlipInPlace) {
  auto seq = Tweens::Sequence().Append(To(a_, 10, 1)).Append(To(b_, 10, 1)).SetAutoKill(false);
  Step(2);
  EXPECT_TRUE(seq.IsComplete());
  seq.PlayBackwards();
  Step(0.5f);
  EXPECT_FLOAT_EQ(b_, 5);
  // Flip keeps the sequence playing, so the next step goes from 1.5 up to 1.75.
  seq.Flip();
  Step(0.25f);
  EXPECT_FLOAT_EQ(b_, 7.5f);
}

TEST_F(SequenceTest, NestedSequencesAndDelayedChildren) {
  auto inner = Tweens::Sequence().Append(To(b_, 10, 1));
  Tweens::Sequence().Append(To(a_, 10, 1)).Append(inner).Append(To(c_, 10, 1).SetDelay(0.5f));
  Step(1.5f);
  EXPECT_FLOAT_EQ(b_, 5);
  // c spans 2..3.5 with its delay, so it starts from 2.5 and is halfway at 3.
  Step(1.0f);  // 2.5: c's delay is over right now
  EXPECT_FLOAT_EQ(b_, 10);
  EXPECT_FLOAT_EQ(c_, 0);
  Step(0.5f);
  EXPECT_FLOAT_EQ(c_, 5);
}

// With no length at all, one step of any size runs the zero-duration path.
TEST_F(SequenceTest, ZeroLengthSequenceCompletesAtOnce) {
  bool complete = false;
  Tweens::Sequence().Insert(0, To(a_, 3, 0)).Insert(0, To(b_, 4, 0)).OnComplete([&] {
    complete = true;
  });
  Step(0.016f);
  EXPECT_FLOAT_EQ(a_, 3);
  EXPECT_FLOAT_EQ(b_, 4);
  EXPECT_TRUE(complete);
}

TEST_F(SequenceTest, RefusesChangesAfterItStartedAndForeignItems) {
  auto started = To(a_, 1, 1);
  Step(0.1f);
  auto seq = Tweens::Sequence().Append(started);  // already running: refused
  EXPECT_EQ(seq.Lock()->ItemCount(), 0u);
  seq.Append(To(b_, 1, 1));
  Step(0.1f);
  seq.Append(To(c_, 1, 1));  // the sequence has started: refused
  EXPECT_EQ(seq.Lock()->ItemCount(), 1u);
  // CanChange turns this down, as the sequence has already started.
  seq.Append(seq);
  EXPECT_EQ(seq.Lock()->ItemCount(), 1u);
}

TEST_F(SequenceTest, KillingATargetStopsTheSequencesThatMoveIt) {
  int target = 0, other = 0;
  bool completed = false;
  auto seq = Tweens::Sequence()
                 .Insert(0, To(a_, 10, 1).SetTarget(&target))
                 .Insert(0, To(b_, 10, 1))
                 .OnComplete([&] { completed = true; });
  auto unrelated = To(c_, 10, 1).SetTarget(&other);
  Step(0.5f);
  EXPECT_EQ(Tweens::TweensOfTarget(&target).size(), 1u);
  // The count is 1 because the sequence is matched through its child, and b stops with it.
  EXPECT_EQ(Tweens::Kill(&target), 1);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_TRUE(unrelated.IsActive());
  Step(1);
  EXPECT_FLOAT_EQ(a_, 5);
  EXPECT_FLOAT_EQ(b_, 5);
  EXPECT_FALSE(completed);
}

TEST_F(SequenceTest, UnscaledSequenceDrivesItsChildren) {
  Tweens::Sequence().Append(To(a_, 10, 1)).SetUpdate(true);
  // Only the second, unscaled time advances; the child follows its sequence.
  Tweens::Update(0, 0.5f);
  EXPECT_FLOAT_EQ(a_, 5);
}

}  // namespace
}  // namespace engine
