/*
 * Pins down how tweens behave over time: values, callback order, loops, delays, killing, rewinding
 * and the supported value types. A test creates tweens through Tweens, moves them on with
 * hand-picked time steps and compares the written values with results worked out from the
 * duration. Tweens is shared static state, so the fixture resets it before and after each test.
 * Most checks use linear easing, which makes the value proportional to the elapsed time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/tween/tweens.h"

namespace engine {
namespace {

// Collects log text in log_ for tests that expect an error, with console output switched off
// meanwhile.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tweens::Reset();
    Debug::SetConsoleSinkEnabled(false);
    // The listener captures this, so TearDown has to remove it before the fixture is destroyed.
    listener_ = Debug::AddListener(
        [this](const std::string& text, const CallStack&, LogLevel) { log_.push_back(text); });
  }
  void TearDown() override {
    Debug::RemoveListener(listener_);
    Debug::SetConsoleSinkEnabled(true);
    // Tweens left over from a test may refer to its local variables, which are gone by now. Reset
    // drops them without running callbacks, so nothing reads those variables.
    Tweens::Reset();
  }

  static void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) Tweens::Update(dt, dt);
  }

  // Tweens value_, whatever it holds when the tween starts, to the given end. A test can replace
  // the linear ease by chaining another SetEase.
  TweenerHandle<float> FloatTo(float end, float duration) {
    return Tweens::To<float>([this] { return value_; }, [this](float v) { value_ = v; }, end,
                             duration)
        .SetEase(Ease::Linear);
  }

  float value_ = 0;
  std::vector<std::string> events_;
  std::vector<std::string> log_;
  int listener_ = 0;
};

// From 2 to 10 in one second the value gains 2 each quarter second: 4 at 0.25 s and 8 at 0.75 s.
// The last step overshoots to 1.25 s and must stop at exactly 10.
TEST_F(TweenTest, RunsFromTheGetterValueToTheEndAndReportsInOrder) {
  value_ = 2;
  auto h = FloatTo(10, 1)
               .OnStart([&] { events_.push_back("start"); })
               .OnStepComplete([&] { events_.push_back("step"); })
               .OnComplete([&] { events_.push_back("complete"); })
               .OnKill([&] { events_.push_back("kill"); });
  Step(0.25f);
  EXPECT_FLOAT_EQ(value_, 4);
  EXPECT_EQ(events_, std::vector<std::string>{"start"});
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 8);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 10);
  EXPECT_EQ(events_, (std::vector<std::string>{"start", "step", "complete", "kill"}));
  // Auto-killed: the handle reads as inactive and is safe to use.
  EXPECT_FALSE(h.IsActive());
  // Both calls in the chain find no active tween, so value_ stays at 10.
  h.Restart().Kill();
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 10);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

// The default ease is looked up when the value is computed, not stored at creation: half way gives
// 1 - 0.5 * 0.5 = 0.75 with OutQuad, and 0.25 once the default is InQuad.
TEST_F(TweenTest, UnsetEaseUsesTheDefaultEase) {
  auto h = Tweens::To<float>([this] { return value_; }, [this](float v) { value_ = v; }, 1, 1);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 0.75f);  // OutQuad
  Tweens::Defaults().defaultEase = Ease::InQuad;
  h.Goto(0.5f);
  EXPECT_FLOAT_EQ(value_, 0.25f);
}

// The delay ends exactly at 0.5 s, after value_ became 6. Half of the way from 6 to 10 is then 8;
// a start value read at creation would give 5.
TEST_F(TweenTest, StartValueIsReadWhenTheDelayIsOver) {
  FloatTo(10, 1).SetDelay(0.5f);
  Step(0.25f);
  EXPECT_FLOAT_EQ(value_, 0);
  value_ = 6;  // changed during the delay
  Step(0.25f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 8);
}

// After 1.5 s the 1 s delay is over and half of the pass has run, so the value is 5. The delay
// does not count towards ElapsedPercentage.
TEST_F(TweenTest, ExplicitStartValueAppliesAtOnceBeforeTheDelay) {
  value_ = 3;
  auto h = FloatTo(10, 1).SetDelay(1).ChangeStartValue(0);
  EXPECT_FLOAT_EQ(value_, 0);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 0);
  Step(1.0f);
  EXPECT_FLOAT_EQ(value_, 5);
  EXPECT_FLOAT_EQ(h.ElapsedPercentage(false), 0.5f);
}

// From swaps the ends: the value jumps to 10 at once and runs back to the 4 it had, passing 7 half
// way.
TEST_F(TweenTest, FromTweensJumpToTheFromValueAndRunBack) {
  value_ = 4;
  FloatTo(10, 1).From();
  EXPECT_FLOAT_EQ(value_, 10);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 7);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 4);

  // The first tween has finished and been auto-killed by now, so it no longer writes value_.
  value_ = 4;
  FloatTo(2, 1).From(true);  // from current + 2
  EXPECT_FLOAT_EQ(value_, 6);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
  value_ = 5;
  FloatTo(10, 1).SetRelative();
  Step(1);
  EXPECT_FLOAT_EQ(value_, 15);
}

// Loop kinds: value at each quarter of a two-second, two-pass run of 0 -> 10.
struct LoopCase {
  // Picks how a new pass begins: from the start again, backwards, or from where the last pass
  // ended.
  LoopType type;
  int loops;
  std::vector<float> values;  // after each 0.5 s step
  int stepCompletes;
};

// At a pass end the value is that of the finished pass, so Restart shows 10 there and not 0.
// Incremental moves both ends up by 10 each pass, so its third pass runs from 20 to 30.
TEST_F(TweenTest, LoopKindsProduceTheirValueSequences) {
  const std::vector<LoopCase> cases = {
      {LoopType::Restart, 2, {5, 10, 5, 10}, 2},
      {LoopType::Yoyo, 2, {5, 10, 5, 0}, 2},
      {LoopType::Incremental, 3, {5, 10, 15, 20, 25, 30}, 3},
      {LoopType::Yoyo, 0, {5, 10}, 1},  // 0 and 1 mean one pass
  };
  for (const LoopCase& c : cases) {
    // Drops what an earlier case left behind, so that only this case writes value_.
    Tweens::Reset();
    value_ = 0;
    int steps = 0;
    bool complete = false;
    FloatTo(10, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
      complete = true;
    });
    for (size_t i = 0; i < c.values.size(); ++i) {
      Step(0.5f);
      EXPECT_FLOAT_EQ(value_, c.values[i])
          << "loop type " << static_cast<int>(c.type) << " step " << i;
    }
    EXPECT_EQ(steps, c.stepCompletes);
    EXPECT_TRUE(complete);
  }
}

// The way back retraces the same curve: 0.25 s into it the value is 0.75 * 0.75 = 0.5625. Easing
// the return pass by itself would give 1 - 0.0625 = 0.9375.
TEST_F(TweenTest, YoyoMirrorsTheEaseOnTheWayBack) {
  FloatTo(1, 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  Step(0.25f);
  EXPECT_FLOAT_EQ(value_, 0.0625f);
  Step(1.0f);  // 0.25 into the backward pass: the forward curve at 0.75
  EXPECT_FLOAT_EQ(value_, 0.5625f);
}

// Three whole passes add 30 and half of the fourth adds 5. Each pass end crossed in the frame gets
// its own step callback.
TEST_F(TweenTest, OneLongFrameCrossesSeveralPasses) {
  int steps = 0;
  FloatTo(10, 1).SetLoops(5, LoopType::Incremental).OnStepComplete([&] { ++steps; });
  Step(3.5f);
  EXPECT_EQ(steps, 3);
  EXPECT_FLOAT_EQ(value_, 35);
}

// The first tween needs 3000 * 0.01 = 30 s, far less than the frame, and must still add up its
// 3000 passes. For the yoyo an even number of finished passes means the next one runs forwards.
TEST_F(TweenTest, TinyPassesInOneLongFrameSkipAheadKeepingTheValue) {
  bool complete = false;
  FloatTo(1, 0.01f).SetLoops(3000, LoopType::Incremental).OnComplete([&] { complete = true; });
  float yoyo = 0;
  Tweens::To<float>([&] { return yoyo; }, [&](float v) { yoyo = v; }, 1, 0.25f)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Yoyo);
  Step(1000.125f);  // 4000 passes and a half of the next, which runs forwards
  EXPECT_TRUE(complete);
  EXPECT_FLOAT_EQ(value_, 3000);
  EXPECT_NEAR(yoyo, 0.5f, 1e-3);
}

// Nine half-second steps make 4.5 passes, so four are complete and the fifth is half way. Complete
// has no end to jump to and leaves the tween running.
TEST_F(TweenTest, EndlessLoopsNeverCompleteAndIgnoreComplete) {
  bool complete = false;
  auto h = FloatTo(10, 1).SetLoops(-1, LoopType::Restart).OnComplete([&] { complete = true; });
  Step(0.5f, 9);
  EXPECT_FLOAT_EQ(value_, 5);
  EXPECT_EQ(h.CompletedLoops(), 4);
  h.Complete();
  EXPECT_TRUE(h.IsActive());
  EXPECT_FALSE(complete);
}

// Tweens update in creation order here, so a kills b before b has had its turn and b stays at 0. c
// must still be updated although two tweens ended during the loop.
TEST_F(TweenTest, KilledFromInsideACallbackWithoutSkippingOthers) {
  float a = 0, b = 0, c = 0;
  TweenerHandle<float> hb;
  auto make = [](float& v) {
    return Tweens::To<float>([&v] { return v; }, [&v](float x) { v = x; }, 1, 1)
        .SetEase(Ease::Linear);
  };
  auto ha = make(a);
  hb = make(b);
  auto hc = make(c);
  // The lambda captures the handles by reference. a has already written its 0.5 when this callback
  // runs, so killing it keeps that value.
  ha.OnUpdate([&] {
    hb.Kill();
    ha.Kill();  // kills itself while running its own callback
  });
  Step(0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0);
  EXPECT_FLOAT_EQ(c, 0.5f);
  EXPECT_FALSE(ha.IsActive());
  EXPECT_FALSE(hb.IsActive());
  Step(0.25f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(c, 0.75f);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 1);
}

TEST_F(TweenTest, KillInsideAStepCallbackEndsTheLoops) {
  int steps = 0, kills = 0;
  bool complete = false;
  // Declared before the chain so that the step callback can capture it; it is assigned before the
  // first update can call it.
  TweenerHandle<float> h;
  h = FloatTo(10, 1)
          .SetLoops(3, LoopType::Restart)
          .OnStepComplete([&] {
            if (++steps == 2) h.Kill();
          })
          .OnComplete([&] { complete = true; })
          .OnKill([&] { ++kills; });
  // The pass ends at 1 s and 2 s both fall in this frame. The kill at the second one must stop the
  // rest, or the value would go on to 5.
  Step(2.5f);  // crosses two pass ends in one frame
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(complete);
  EXPECT_FLOAT_EQ(value_, 10);  // stopped where the second pass ended
}

// The second tween has not been updated when the first completes and clears the list. The extra
// step checks that neither comes back.
TEST_F(TweenTest, KillAllFromACompletionCallback) {
  float a = 0, b = 0;
  Tweens::To<float>([&] { return a; }, [&](float v) { a = v; }, 1, 0.5f).OnComplete([] {
    Tweens::KillAll();
  });
  Tweens::To<float>([&] { return b; }, [&](float v) { b = v; }, 1, 2);
  Step(0.5f);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
  Step(0.5f);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

// The flag limits creation to the first OnUpdate call. The new tween must not receive the 0.25 s
// of the frame that created it, so it reaches 0.25 only after the second step.
TEST_F(TweenTest, TweensCreatedDuringUpdateStartNextFrame) {
  float other = 0;
  bool created = false;
  FloatTo(1, 1).OnUpdate([&] {
    if (created) return;
    created = true;
    Tweens::To<float>([&] { return other; }, [&](float v) { other = v; }, 1, 1)
        .SetEase(Ease::Linear);
  });
  Step(0.25f);
  EXPECT_FLOAT_EQ(other, 0);
  Step(0.25f);
  EXPECT_FLOAT_EQ(other, 0.25f);
}

// Kill returns how many tweens it ended, here 2 and then 0 when repeated. The tween of the other
// target is left running.
TEST_F(TweenTest, KillByTargetSkipsCompletionAndCounts) {
  int targetA = 0, targetB = 0;
  int completes = 0, kills = 0;
  for (int i = 0; i < 2; ++i) {
    FloatTo(10, 1).SetTarget(&targetA).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  }
  FloatTo(10, 1).SetTarget(&targetB);
  Step(0.5f);
  EXPECT_EQ(Tweens::TweensOfTarget(&targetA).size(), 2u);
  EXPECT_EQ(Tweens::Kill(&targetA), 2);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 2);
  EXPECT_TRUE(Tweens::TweensOfTarget(&targetA).empty());
  EXPECT_TRUE(Tweens::IsTweening(&targetB));
  EXPECT_EQ(Tweens::Kill(&targetA), 0);
}

// Completing means going to the end of the last pass, which for two yoyo passes is back at 0, not
// at 10.
TEST_F(TweenTest, KillWithCompleteRunsCompletionFirst) {
  auto h = FloatTo(10, 1)
               .SetLoops(2, LoopType::Yoyo)
               .OnComplete([&] { events_.push_back("complete"); })
               .OnKill([&] { events_.push_back("kill"); });
  Step(0.25f);
  h.Kill(true);
  EXPECT_FLOAT_EQ(value_, 0);  // the end of a two-pass yoyo
  EXPECT_EQ(events_, (std::vector<std::string>{"complete", "kill"}));
}

// Update takes the scaled time first and the unscaled time second; SetUpdate(true) makes a tween
// follow the second. The last call gives them different amounts, so swapped arguments would show.
TEST_F(TweenTest, ScaledAndUnscaledClocks) {
  float unscaled = 0;
  FloatTo(1, 1);
  Tweens::To<float>([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 1)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  Tweens::Update(0.0f, 0.5f);  // time scale 0
  EXPECT_FLOAT_EQ(value_, 0);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
  Tweens::Update(0.25f, 0.125f);
  EXPECT_FLOAT_EQ(value_, 0.25f);
  EXPECT_FLOAT_EQ(unscaled, 0.625f);
}

// Without auto-kill a finished tween stays at its end and can be played from there: 0.25 s back
// from 10 gives 7.5. Restart writes the start value at once, before the next step.
TEST_F(TweenTest, KeptTweenStaysAfterFinishingAndCanBeReplayed) {
  auto h = FloatTo(10, 1).SetAutoKill(false);
  Step(1);
  EXPECT_TRUE(h.IsActive());
  EXPECT_TRUE(h.IsComplete());
  EXPECT_FALSE(h.IsPlaying());
  h.PlayBackwards();
  Step(0.25f);
  EXPECT_FLOAT_EQ(value_, 7.5f);
  h.Restart();
  EXPECT_FLOAT_EQ(value_, 0);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 5);
}

// Going back 0.5 s from 2.5 would pass the start, so the value stops at 0. Reaching the start
// reports the step before the rewind and pauses the tween.
TEST_F(TweenTest, PlayingBackToTheStartPausesAndEndsTheStep) {
  auto h = FloatTo(10, 1)
               .SetAutoKill(false)
               .OnStepComplete([&] { events_.push_back("step"); })
               .OnRewind([&] { events_.push_back("rewind"); });
  Step(0.5f);
  h.PlayBackwards();
  EXPECT_TRUE(h.IsBackwards());
  Step(0.25f);
  EXPECT_FLOAT_EQ(value_, 2.5f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 0);
  EXPECT_FALSE(h.IsPlaying());
  EXPECT_TRUE(h.IsActive());
  EXPECT_EQ(events_, (std::vector<std::string>{"step", "rewind"}));
}

// The smooth stop of an endless yoyo blink: sent back mid-pass, the tween
// reports the end of that step when it is back at the start.
TEST_F(TweenTest, EndlessYoyoSentBackReportsItsStepAtTheStart) {
  int steps = 0;
  auto h = FloatTo(1, 1).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
  // The timeline stands at 1.5 s. Flipped, it reaches the pass border at 1.0 s, where the value is
  // 1, and then the start at 0 s, and each of these points reports a step.
  Step(1.5f);  // half way back in pass 2
  EXPECT_EQ(steps, 1);
  EXPECT_FLOAT_EQ(value_, 0.5f);
  h.Flip();  // runs towards the start of the timeline: back up to 1 first
  Step(0.5f);
  EXPECT_EQ(steps, 2);
  EXPECT_FLOAT_EQ(value_, 1);
  Step(1.0f);
  EXPECT_EQ(steps, 3);
  EXPECT_FLOAT_EQ(value_, 0);
  EXPECT_FALSE(h.IsPlaying());
}

// Rewind also restores the delay by default. After Play the steps total 0.75 s, of which 0.5 s is
// waiting, so 0.25 s of the pass has run and the value is 2.5. The start callback runs a second
// time because the tween starts anew.
TEST_F(TweenTest, RewindRestoresTheStartAndRearmsStart) {
  int starts = 0;
  auto h = FloatTo(10, 1).SetDelay(0.5f).OnStart([&] { ++starts; });
  Step(1);
  EXPECT_FLOAT_EQ(value_, 5);
  h.Rewind();
  EXPECT_FLOAT_EQ(value_, 0);
  EXPECT_FALSE(h.IsPlaying());
  h.Play();
  Step(0.25f);
  EXPECT_FLOAT_EQ(value_, 0);  // the delay is waited again
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 2.5f);
  EXPECT_EQ(starts, 2);
}

// Position 3 on two passes of 2 s is half way through the backward pass: 0.5 of that pass and 3/4
// of the whole. Position 1 gives the same value on the forward pass, so the following step rises
// to 7.5.
TEST_F(TweenTest, GotoJumpsAndPausesUnlessAskedToPlay) {
  auto h = FloatTo(10, 2).SetLoops(2, LoopType::Yoyo);
  h.Goto(3);
  EXPECT_FLOAT_EQ(value_, 5);
  EXPECT_FALSE(h.IsPlaying());
  EXPECT_FLOAT_EQ(h.ElapsedPercentage(false), 0.5f);
  EXPECT_FLOAT_EQ(h.ElapsedPercentage(true), 0.75f);
  h.Goto(1, true);
  EXPECT_FLOAT_EQ(value_, 5);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 7.5f);
}

// The start stays 0 although the value was 5 when the end changed. One of the new 2 seconds then
// gives 10; a start taken from the current value would give 12.5.
TEST_F(TweenTest, ChangeEndValueKeepsTheStartForARestart) {
  auto h = FloatTo(10, 1);
  Step(0.5f);
  h.ChangeEndValue(20, 2).Restart();
  EXPECT_FLOAT_EQ(value_, 0);
  Step(1);
  EXPECT_FLOAT_EQ(value_, 10);
}

// Time that passes during the pause is not made up later: the two running quarters give 5.
TEST_F(TweenTest, PauseAndPlay) {
  int pauses = 0, plays = 0;
  auto h = FloatTo(10, 1).OnPause([&] { ++pauses; }).OnPlay([&] { ++plays; });
  Step(0.25f);
  h.Pause();
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 2.5f);
  h.Play();
  Step(0.25f);
  EXPECT_FLOAT_EQ(value_, 5);
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(plays, 1);
}

// Creation writes nothing, even with no duration. The first update goes straight to the end,
// whatever its time step.
TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstUpdate) {
  bool complete = false;
  FloatTo(10, 0).OnComplete([&] { complete = true; });
  EXPECT_FLOAT_EQ(value_, 0);
  Step(0.016f);
  EXPECT_FLOAT_EQ(value_, 10);
  EXPECT_TRUE(complete);
}

// The getter is first called when the tween starts, inside Update. The exception must not leave
// Update: it ends the tween, runs OnKill and puts its message in the log.
TEST_F(TweenTest, FailingGetterKillsTheTweenAndLogs) {
  bool killed = false;
  Tweens::To<float>([]() -> float { throw std::runtime_error("target gone"); }, [](float) {}, 1, 1)
      .OnKill([&] { killed = true; });
  Step(0.1f);
  EXPECT_TRUE(killed);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
  bool logged = false;
  for (const auto& line : log_) logged |= line.find("target gone") != std::string::npos;
  EXPECT_TRUE(logged);
}

// Unlike a failing getter, a failing callback does not end the tween, and both steps count: 0.75 s
// gives 7.5.
TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
  FloatTo(10, 1).OnUpdate([] { throw std::runtime_error("bad callback"); });
  Step(0.5f);
  Step(0.25f);
  EXPECT_FLOAT_EQ(value_, 7.5f);
  EXPECT_FALSE(log_.empty());
}

// An ease function gets elapsed time and duration in seconds and returns the fraction of the way:
// 1 of 2 seconds gives 0.5 cubed, or 0.125, so 1.25 of 10.
TEST_F(TweenTest, CustomEaseFunctionAndCurve) {
  FloatTo(10, 2).SetEase([](float time, float duration, float, float) {
    float x = time / duration;
    return x * x * x;
  });
  Step(1);
  EXPECT_FLOAT_EQ(value_, 1.25f);

  Tweens::Reset();
  value_ = 0;
  // A curve over 0..2 is read across its own span.
  FloatTo(10, 1).SetEase(AnimationCurve::Linear(0, 0, 2, 1));
  // A quarter of the pass reads the curve at 0.5 on its 0..2 span, where it is 0.25.
  Step(0.25f);
  EXPECT_FLOAT_EQ(value_, 2.5f);
}

// Values are rounded to the nearest whole number: 3.3 gives 3 and 6.6 gives 7, which cutting off
// the fraction would not.
TEST_F(TweenTest, IntegerTweensStepInWholeNumbers) {
  int v = 0;
  std::vector<int> seen;
  Tweens::To<int>([&] { return v; },
                  [&](int x) {
                    v = x;
                    seen.push_back(x);
                  },
                  10, 1)
      .SetEase(Ease::Linear);
  Step(0.33f);
  Step(0.33f);
  Step(0.34f);
  EXPECT_EQ(seen, (std::vector<int>{3, 7, 10}));
}

// Each type is checked half way between its ends; the rotation, for example, has turned 45 of its
// 90 degrees.
TEST_F(TweenTest, VectorColourRectAndRotationTweens) {
  Vector3 position(0, 0, 0);
  Color color = Color::Black();
  Rect rect(0, 0, 10, 10);
  Quaternion rotation(1, 0, 0, 0);
  Vector2 size(1, 1);
  Tweens::To<Vector3>([&] { return position; }, [&](Vector3 v) { position = v; }, Vector3(2, 4, 6),
                      1)
      .SetEase(Ease::Linear);
  Tweens::To<Color>([&] { return color; }, [&](Color c) { color = c; }, Color(1, 1, 1, 0), 1)
      .SetEase(Ease::Linear);
  Tweens::To<Rect>([&] { return rect; }, [&](Rect r) { rect = r; }, Rect(10, 10, 20, 30), 1)
      .SetEase(Ease::Linear);
  Tweens::To<Quaternion>([&] { return rotation; }, [&](Quaternion q) { rotation = q; },
                         glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0)), 1)
      .SetEase(Ease::Linear);
  // Only the x axis: a concurrent write to y survives.
  Tweens::To<Vector2>([&] { return size; }, [&](Vector2 v) { size = v; }, Vector2(5, 5), 1)
      .SetEase(Ease::Linear)
      .SetAxisConstraint(AxisConstraint::X);
  // The setter receives a whole Vector2, so the tween has to pass on the current y rather than the
  // one it saw at creation.
  size.y = 7;
  Step(0.5f);
  EXPECT_TRUE(ApproximatelyEqual(position, Vector3(1, 2, 3)));
  EXPECT_FLOAT_EQ(color.r, 0.5f);
  EXPECT_FLOAT_EQ(color.a, 0.5f);
  EXPECT_EQ(rect, Rect(5, 5, 15, 20));
  EXPECT_NEAR(glm::degrees(glm::angle(rotation)), 45.0f, 1e-3);
  EXPECT_FLOAT_EQ(size.x, 3);
  EXPECT_FLOAT_EQ(size.y, 7);
}

// A blendable tween adds its own change to the current colour instead of overwriting it, so two
// half-done tweens from black give 0.5 red and 0.5 green. Alpha stays 1 because neither tween
// changes it.
TEST_F(TweenTest, BlendableTweensAddUpOnOneValue) {
  Color color = Color::Black();
  auto make = [&](Color end) {
    return Tweens::To<Color>([&] { return color; }, [&](Color c) { color = c; }, end, 1)
        .SetEase(Ease::Linear)
        .SetBlendable();
  };
  make(Color(1, 0, 0, 1));
  auto green = make(Color(0, 1, 0, 1));
  Step(0.5f);
  EXPECT_EQ(color, Color(0.5f, 0.5f, 0, 1));
  // Rewinding also pauses the green tween, so the last step moves only red.
  green.Rewind();  // takes back only its own share
  EXPECT_EQ(color, Color(0.5f, 0, 0, 1));
  Step(0.5f);
  EXPECT_EQ(color, Color(1, 0, 0, 1));
}

// From 350 to 10 is 20 degrees forwards, so the target becomes 370; from 10 to 350 is 20 back,
// giving -10. A half turn has no shorter way and stays at 180.
TEST_F(TweenTest, ShortestEulerTargetTurnsTheShortWay) {
  Vector3 end = Tweens::ShortestEulerTarget(Vector3(350, 10, 0), Vector3(10, 350, 180));
  EXPECT_TRUE(ApproximatelyEqual(end, Vector3(370, -10, 180)));
}

// Checks bounds rather than exact positions: each axis stays within 0.1 of its start, at least one
// frame is off it, and 20 steps of 0.05 s end back on it.
TEST_F(TweenTest, ShakeStaysWithinItsStrengthAndEndsWhereItStarted) {
  Vector3 position(1, 2, 3);
  const Vector3 start = position;
  float largest = 0;
  bool moved = false;
  Tweens::Shake([&] { return position; }, [&](Vector3 v) { position = v; }, 1,
                Vector3(0.1f, 0.1f, 0.1f), 10, 90)
      .OnUpdate([&] {
        Vector3 offset = position - start;
        for (int i = 0; i < 3; ++i) largest = std::max(largest, std::fabs(offset[i]));
        moved |= !ApproximatelyEqual(position, start);
      });
  Step(0.05f, 20);
  EXPECT_TRUE(moved);
  EXPECT_LE(largest, 0.1f + 1e-6f);
  EXPECT_TRUE(ApproximatelyEqual(position, start));
}

// With tags kept whole only the 4 visible characters count, so half means "ab", and the closing
// tag comes along. Counted as plain text, a quarter of 11 is 2.75, which is cut to 2 characters.
// Typed characters replace the old text from the left, so one typed over "wxyz" leaves "xyz".
TEST_F(TweenTest, TextIsTypedAtAnEvenPaceKeepingTagsWhole) {
  EXPECT_EQ(Tweens::TypedText("", "<b>ab</b>cd", 0.5f, true), "<b>ab</b>");
  EXPECT_EQ(Tweens::TypedText("", "<b>ab</b>cd", 0.25f, true), "<b>a");
  EXPECT_EQ(Tweens::TypedText("", "<b>ab</b>cd", 0.25f, false), "<b");  // 11 plain characters
  EXPECT_EQ(Tweens::TypedText("wxyz", "ab", 0.5f, true), "axyz");
  EXPECT_EQ(Tweens::TypedText("", "h\u00e9llo", 0.4f, false), "h\u00e9");  // no split character
  std::string text;
  std::vector<std::string> seen;
  Tweens::Text([&] { return text; },
               [&](std::string t) {
                 text = t;
                 seen.push_back(t);
               },
               "abcd", 2);
  Step(0.5f, 4);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab", "abc", "abcd"}));
}

// The auto-kill after completion must notice that the callback restarted the tween. The second
// completion does not restart it, so the tween is killed then.
TEST_F(TweenTest, RestartFromOnCompleteKeepsTheTweenAlive) {
  int completes = 0;
  TweenerHandle<float> h;
  h = FloatTo(10, 1).OnComplete([&] {
    if (++completes == 1) h.Restart();
  });
  Step(1);
  EXPECT_TRUE(h.IsActive());
  EXPECT_FLOAT_EQ(value_, 0);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 5);
  Step(0.5f);
  EXPECT_EQ(completes, 2);
  EXPECT_FALSE(h.IsActive());
}

// Once appended, a tween belongs to its sequence: Kill through its own handle is refused with a
// log entry, it no longer counts as a separate active tween, and it ends when the sequence is
// killed.
TEST_F(TweenTest, NestedTweenIgnoresDirectControl) {
  auto tween = FloatTo(10, 1);
  auto seq = Tweens::Sequence().Append(tween);
  tween.Kill();
  EXPECT_TRUE(tween.IsActive());
  EXPECT_FALSE(log_.empty());
  Step(0.5f);
  EXPECT_FLOAT_EQ(value_, 5);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 1);  // the sequence only
  seq.Kill();
  EXPECT_FALSE(tween.IsActive());
  Step(0.1f);
  EXPECT_FALSE(tween.IsActive());
}

// Unlike Kill, Reset does not run OnKill, yet the handle still reads as inactive afterwards.
TEST_F(TweenTest, ResetDropsEverythingWithoutCallbacks) {
  bool killed = false;
  auto h = FloatTo(10, 1).OnKill([&] { killed = true; });
  Tweens::Reset();
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(killed);
  Step(1);
  EXPECT_FLOAT_EQ(value_, 0);
}

}  // namespace
}  // namespace engine
