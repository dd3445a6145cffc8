/*
 * Runs fades frame by frame and checks opacity, phase, completion counts and the group's input
 * flags. The fixture fades from 1 to 0, so coming in makes the group clear and going out makes it
 * opaque again. With the default duration a pass lasts 0.5 s, and the times are chosen to fall
 * clearly before or after its end. Completion listeners count the two directions separately.
 */
#include "ui/panels/alpha_tween_transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/engine_fixture.h"

namespace Core::Gui {
namespace {

using State = TransitionAnimation::TransitionElementState;
constexpr float kDt = 0.01f;

// The phase can be forced, to put a completion where none is expected.
class TestableAlpha : public AlphaTweenTransition {
 public:
  void SetTransitionStateForTest(State state) { SetTransitionState(state); }
};

class AlphaTweenTransitionTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    object = engine::SceneObject::Create("Fade");
    group = object->AddComponent<engine::ui::CanvasGroup>();
    fade = object->AddComponent<TestableAlpha>();
    fade->ResetToEditorDefaults();
    fade->_loopCount = 1;
    fade->OnAnimateInCompleted().AddListener([this] { ++inCompleted; });
    fade->OnAnimateOutCompleted().AddListener([this] { ++outCompleted; });
  }
  void TearDown() override {
    // An endless loop or a half-run pass may still be active here, and the tweens are cleared
    // before the engine fixture goes down.
    engine::Tweens::Reset();
    EngineTest::TearDown();
  }
  // 0.35 s at 0.01 s a frame gives 35 frames even if the division lands slightly below.
  static void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f), kDt); }

  engine::SceneObject* object = nullptr;
  engine::ui::CanvasGroup* group = nullptr;
  TestableAlpha* fade = nullptr;
  int inCompleted = 0;
  int outCompleted = 0;
};

TEST_F(AlphaTweenTransitionTest, AFullPassInStartsAtTheStartValueAndStopsBlockingWhenClear) {
  // Neither end of the fade, so the jump to 1 shows.
  group->alpha = 0.4f;
  fade->AnimateIn();
  EXPECT_FLOAT_EQ(group->alpha, 1);  // put at the primary end at once
  EXPECT_EQ(fade->TransitionState(), State::TransitionIn);
  Seconds(0.25f);
  EXPECT_NEAR(group->alpha, 0.5f, 0.03f);
  // 0.55 s in all, just past the 0.5 s pass.
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_EQ(fade->TransitionState(), State::IdleSecondary);
  EXPECT_EQ(inCompleted, 1);
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_FALSE(group->interactable);
  fade->AnimateOut();
  Seconds(0.6f);
  EXPECT_EQ(fade->TransitionState(), State::IdlePrimary);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_TRUE(group->interactable);
  EXPECT_EQ(outCompleted, 1);
}

TEST_F(AlphaTweenTransitionTest, TheInDelayHoldsTheStartValue) {
  fade->_inDelay = 1;
  group->alpha = 0.3f;
  fade->AnimateIn();
  EXPECT_FLOAT_EQ(group->alpha, 1);
  Seconds(0.9f);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  // 1.25 s in all: the 1 s delay and half of the pass, so the opacity is near 0.5.
  Seconds(0.35f);
  EXPECT_LT(group->alpha, 0.8f);
}

TEST_F(AlphaTweenTransitionTest, SentBackMidwayItReversesOverThePartDone) {
  fade->SetDuration(1);
  fade->_outDelay = 0.5f;  // a reversal has no delay
  fade->AnimateIn();
  Seconds(0.3f);
  const float reached = group->alpha;
  EXPECT_NEAR(reached, 0.7f, 0.02f);
  fade->AnimateOut();
  EXPECT_EQ(fade->TransitionState(), State::TransitionOut);
  EXPECT_NEAR(group->alpha, reached, 0.02f);  // no jump
  // The way back takes the 0.3 s already run, not the full second: unfinished after 0.25 s, done
  // after 0.35 s.
  Seconds(0.25f);
  EXPECT_EQ(outCompleted, 0);
  Seconds(0.1f);
  EXPECT_EQ(fade->TransitionState(), State::IdlePrimary);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_EQ(outCompleted, 1);
  EXPECT_EQ(inCompleted, 0);
}

TEST_F(AlphaTweenTransitionTest, SentTheSameWayAgainItStartsOver) {
  fade->AnimateIn();
  Seconds(0.3f);
  // Restarted at 0.3 s, the pass ends at 0.8 s; the single completion by 0.9 s shows that the
  // replaced pass reported nothing.
  fade->AnimateIn();
  EXPECT_FLOAT_EQ(group->alpha, 1);
  Seconds(0.6f);
  EXPECT_EQ(inCompleted, 1);
}

TEST_F(AlphaTweenTransitionTest, LoopCountsAndKinds) {
  struct Case {
    int loops;
    Animation::Looping kind;
    float seconds;
    int in, out;
    State state;
  };
  // At 0.5 s a pass: a count of 0 runs one pass like 1, the yoyo pair goes in and out by 1.0 s,
  // three restarts end at 1.5 s, and the endless run has four passes behind it at 2.1 s.
  const Case cases[] = {
      {0, Animation::Looping::Restart, 0.6f, 1, 0, State::IdleSecondary},
      {1, Animation::Looping::Restart, 0.6f, 1, 0, State::IdleSecondary},
      {2, Animation::Looping::Yoyo, 1.1f, 1, 1, State::IdlePrimary},
      {3, Animation::Looping::Restart, 1.6f, 3, 0, State::IdleSecondary},
      // Last: an endless run never completes, so its count of passes is never reset.
      {-1, Animation::Looping::Restart, 2.1f, 4, 0, State::TransitionIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops);
    fade->StopAnimating();
    // StopAnimating leaves the phase alone, so it is set back here to give each case the same
    // start.
    fade->SetTransitionStateForTest(State::IdlePrimary);
    inCompleted = outCompleted = 0;
    fade->_loopCount = c.loops;
    fade->loopType = c.kind;
    fade->AnimateIn();
    Seconds(c.seconds);
    EXPECT_EQ(inCompleted, c.in);
    EXPECT_EQ(outCompleted, c.out);
    EXPECT_EQ(fade->TransitionState(), c.state);
  }
}

TEST_F(AlphaTweenTransitionTest, AYoyoPairTurnsThePhaseAfterTheFirstPass) {
  fade->_loopCount = 2;
  fade->loopType = Animation::Looping::Yoyo;
  fade->AnimateIn();
  // The second pass has been running for 0.05 s.
  Seconds(0.55f);
  EXPECT_EQ(inCompleted, 1);
  EXPECT_EQ(fade->TransitionState(), State::TransitionOut);
}

TEST_F(AlphaTweenTransitionTest, AReversalKillsEveryTweenOfTheGroup) {
  fade->AnimateIn();
  Seconds(0.1f);
  bool otherCompleted = false;
  // A foreign tween that shares only the target; with 5 s to run it cannot end by itself, so the
  // flag would be set only by a kill that reports completion.
  engine::Tweens::To<float>([] { return 0.0f; }, [](float) {}, 1, 5)
      .SetTarget(group)
      .OnComplete([&] { otherCompleted = true; });
  EXPECT_EQ(engine::Tweens::TweensOfTarget(group).size(), 2u);
  fade->AnimateOut();
  EXPECT_EQ(engine::Tweens::TweensOfTarget(group).size(), 1u);  // only the reversal
  Seconds(0.2f);
  EXPECT_FALSE(otherCompleted);
}

TEST_F(AlphaTweenTransitionTest, AnimateTogglesUnlessItPresents) {
  fade->Animate();
  EXPECT_EQ(fade->TransitionState(), State::TransitionIn);
  Seconds(0.6f);
  fade->Animate();
  EXPECT_EQ(fade->TransitionState(), State::TransitionOut);
  Seconds(0.6f);
  fade->_presentationAnimation = true;
  fade->Animate();
  // Now at the secondary end, where a toggle would go out.
  Seconds(0.6f);
  fade->Animate();  // a presentation animation always comes in
  EXPECT_EQ(fade->TransitionState(), State::TransitionIn);
}

TEST_F(AlphaTweenTransitionTest, StopLeavesThePhaseAndPutsTheStartValue) {
  fade->AnimateIn();
  Seconds(0.2f);
  fade->StopAnimating();
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_EQ(fade->TransitionState(), State::TransitionIn);
  EXPECT_FALSE(engine::Tweens::IsTweening(group));
  Seconds(0.6f);
  EXPECT_EQ(inCompleted, 0);
}

TEST_F(AlphaTweenTransitionTest, WakingPutsTheStartOpacityAndRemembersTheGroupsFlags) {
  engine::SceneObject* other = engine::SceneObject::Create("Other");
  // Inactive while it is set up, so waking sees the chosen start value and flags.
  other->SetActive(false);
  auto* g = other->AddComponent<engine::ui::CanvasGroup>();
  g->interactable = false;
  auto* t = other->AddComponent<AlphaTweenTransition>();
  t->_startValue = 0.005f;
  other->SetActive(true);
  EXPECT_FLOAT_EQ(g->alpha, 0.005f);
  EXPECT_FALSE(g->blocksRaycasts);  // nearly invisible
  EXPECT_FALSE(t->shouldBeInteractable);
  EXPECT_TRUE(t->shouldBlockRayCasts);
}

TEST_F(AlphaTweenTransitionTest, ACompletionInAnIdlePhaseIsReported) {
  fade->isDebugEnabled = true;
  fade->AnimateIn();
  Seconds(0.1f);
  // The tween still runs, so its completion at 0.5 s meets a phase that has no direction to
  // report.
  fade->SetTransitionStateForTest(State::IdlePrimary);
  Seconds(0.5f);
  EXPECT_TRUE(log.Contains("Unexpected transition state!: IdlePrimary  (Unnamed Animation)  Fade"));
  EXPECT_EQ(inCompleted, 0);
  EXPECT_TRUE(log.Contains("StartTween() AnimateIn"));
}

}  // namespace
}  // namespace Core::Gui
