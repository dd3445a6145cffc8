/*
 * Drives the tween module through its component in a built scene, stepping frames by hand and
 * reading state, position and sequence handle between steps. The fixture stores a start layout at
 * (0, 0) and an end layout at (200, 100), leaving the element at the end, so AnimateOut is the
 * request that sets it moving. Listeners append a word per raised event to one vector, which lets
 * a test compare the whole order of events with a literal list.
 */
#include "ui/panels/rect_transform_tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/tweens.h"
#include "tests/support/ui_test_scene.h"

namespace Core::Gui::Animation {
namespace {

using testing_support::UiBuilder;
using State = RectTransformTweenModule::TransitionState;

class RectTransformTweenTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject& canvas = UiBuilder::Canvas().Owner();
    engine::SceneObject& parent = UiBuilder::Rect("Parent", canvas, {0, 0}, {400, 300}).Owner();
    rect = &UiBuilder::Rect("Card", parent, {0, 0}, {100, 50});
    tween = rect->Owner().AddComponent<RectTransformTween>();
    module = &tween->rectTransformTween;
    // Each Define call stores the layout the rectangle has at that moment, so the move to (200,
    // 100) must stand between the two calls; otherwise both layouts would coincide.
    module->DefineStartRect();
    rect->SetAnchoredPosition({200, 100});
    module->DefineEndRect();
    module->transitionTime = 0.5f;
    TransitionEvents& e = module->events;
    e.OnAnimateIn().AddListener([this] { events.push_back("in"); });
    e.OnAnimateInCompleted().AddListener([this] { events.push_back("in done"); });
    e.OnAnimateOut().AddListener([this] { events.push_back("out"); });
    e.OnAnimateOutCompleted().AddListener([this] { events.push_back("out done"); });
    Frames(2);  // past the first frame, whose tweens are warned about
  }
  // Steps frames of 0.05 s and adds one, so a run overshoots its figure: Run(0.2f) gives 4 + 1
  // frames, 0.25 s, half of the 0.5 s transition.
  void Run(float seconds) { Frames(static_cast<int>(seconds * 20) + 1, 0.05f); }
  engine::Vector2 Position() const { return rect->anchoredPosition(); }

  engine::ui::RectTransform* rect = nullptr;
  RectTransformTween* tween = nullptr;
  RectTransformTweenModule* module = nullptr;
  std::vector<std::string> events;
};

TEST_F(RectTransformTweenTest, RequestsTowardsWhereItIsOrGoesAreIgnored) {
  EXPECT_EQ(module->State(), State::IsAtEnd);
  module->AnimateIn();
  EXPECT_FALSE(module->Sequence().IsActive());
  int calls = 0;
  module->AnimateOut(false, [&] { ++calls; });
  EXPECT_EQ(module->State(), State::IsAnimatingToStart);
  // Comparing handles tells a run that was kept from one that was restarted, which the state alone
  // cannot show.
  const engine::SequenceHandle first = module->Sequence();
  module->AnimateOut();
  EXPECT_TRUE(module->Sequence() == first);
  Run(0.2f);
  const engine::Vector2 midway = Position();
  EXPECT_GT(midway.x, 0);
  EXPECT_LT(midway.x, 200);
  // 0.25 s have passed and 0.55 s follow, 0.80 s in all, past the 0.5 s the move takes.
  Run(0.5f);
  EXPECT_EQ(module->State(), State::IsAtStart);
  EXPECT_EQ(Position(), engine::Vector2(0, 0));
  EXPECT_EQ(events, (std::vector<std::string>{"out", "out done"}));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(module->Sequence().IsActive());
  module->AnimateOut();
  EXPECT_EQ(module->State(), State::IsAtStart);
}

TEST_F(RectTransformTweenTest, ARequestAgainstARunningMoveReversesItInPlace) {
  module->AnimateOut();
  Run(0.2f);
  const engine::SequenceHandle running = module->Sequence();
  module->AnimateIn();
  EXPECT_EQ(module->State(), State::IsAnimatingToEnd);
  EXPECT_TRUE(module->Sequence() == running);
  Run(0.6f);
  EXPECT_EQ(module->State(), State::IsAtEnd);
  EXPECT_EQ(Position(), engine::Vector2(200, 100));
  // The reversal raises nothing itself: neither "out done" nor "in" appears, so listeners see the
  // start of one direction followed by the completion of the other. Code that pairs these events
  // must allow for that.
  EXPECT_EQ(events, (std::vector<std::string>{"out", "in done"}));
  EXPECT_FALSE(module->Sequence().IsActive());
  // Settled runs leave nothing behind in the tween engine.
  EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
  module->AnimateOut();
  EXPECT_EQ(module->State(), State::IsAnimatingToStart);
}

TEST_F(RectTransformTweenTest, ACountedLoopAlternatesItsStepsAndThenAcceptsCalls) {
  module->loops = 3;
  int calls = 0;
  module->AnimateOut(false, [&] { ++calls; });
  Run(0.2f);
  module->AnimateIn();  // refused while the loops last
  EXPECT_EQ(module->State(), State::IsAnimatingToStart);
  // 0.25 s plus 0.45 s make 0.70 s: the first step ended at 0.5 s and the second, back to the end,
  // lasts until 1.0 s.
  Run(0.4f);
  EXPECT_EQ(module->State(), State::IsAnimatingToEnd);
  // Another 1.05 s make 1.75 s, past the three steps of 0.5 s. An odd number of steps leaves the
  // element at the side opposite to where it began.
  Run(1.0f);
  EXPECT_EQ(module->State(), State::IsAtStart);
  EXPECT_EQ(Position(), engine::Vector2(0, 0));
  EXPECT_EQ(events,
            (std::vector<std::string>{"out", "out done", "in", "in done", "out", "out done"}));
  // The callback given to AnimateOut is not called for this looping run, neither at a turn nor
  // after the last step; the completion events are what reports progress.
  EXPECT_EQ(calls, 0);
  module->AnimateIn();
  EXPECT_EQ(module->State(), State::IsAnimatingToEnd);
}

TEST_F(RectTransformTweenTest, AnEndlessLoopRefusesRequestsUntilStopped) {
  module->loops = -1;
  module->AnimateOut();
  Run(1.3f);
  // The direction under way at this moment does not matter, so it is stored and compared instead
  // of spelled out.
  const State looping = module->State();
  module->AnimateIn();
  module->AnimateOut();
  EXPECT_EQ(module->State(), looping);
  module->MoveToStart();  // does nothing while animating
  EXPECT_EQ(module->State(), looping);
  tween->StopAnimation();
  EXPECT_EQ(module->State(), State::IsAtStart);
  EXPECT_EQ(Position(), engine::Vector2(0, 0));
  EXPECT_FALSE(module->Sequence().IsActive());
  tween->AnimateToEnd();
  EXPECT_EQ(module->State(), State::IsAnimatingToEnd);
}

TEST_F(RectTransformTweenTest, AnInstantRunRaisesBothEventsAndLandsAtOnce) {
  bool done = false;
  module->AnimateOut(true, [&] { done = true; });
  // No frame is stepped after the request, so state, position, events and callback must all be
  // settled before AnimateOut returns.
  EXPECT_EQ(module->State(), State::IsAtStart);
  EXPECT_EQ(Position(), engine::Vector2(0, 0));
  EXPECT_EQ(events, (std::vector<std::string>{"out", "out done"}));
  EXPECT_TRUE(done);
  module->MoveToEnd();
  EXPECT_EQ(Position(), engine::Vector2(200, 100));
  EXPECT_EQ(module->State(), State::IsAtEnd);
}

TEST_F(RectTransformTweenTest, NewLayoutsRecomputeTheCoefficientsAtOnce) {
  // Works on a copy, so the stored layout stays as it is until SetEndRectData hands over the new
  // one.
  auto grown = std::make_shared<RectTransformData>(*module->EndRectData());
  grown->pivot = {0, 0};
  grown->sizeDelta = {300, 150};
  module->SetEndRectData(grown);
  EXPECT_NE(module->xDeltaPolynomialCoefficient, 1);
  // The width grows from 100 to 300 in a parent 400 wide, giving -0.5 * 200 / 400 = -0.25; the
  // height grows from 50 to 150 in a parent 300 high, giving about -0.167.
  EXPECT_FLOAT_EQ(module->xDeltaPolynomialCoefficient, -0.5f * (200.0f / 400.0f));
  EXPECT_FLOAT_EQ(module->yDeltaPolynomialCoefficient, -0.5f * (100.0f / 300.0f));
  // With the correction the edges move in proportion: at the end the layout is exact.
  module->AnimateOut();
  Run(0.6f);
  module->AnimateIn();
  Run(0.6f);
  EXPECT_EQ(Position(), engine::Vector2(200, 100));
  EXPECT_EQ(rect->sizeDelta(), engine::Vector2(300, 150));
}

TEST_F(RectTransformTweenTest, ACompletionAtRestIsAnUnexpectedState) {
  testsupport::LogCapture log;
  // Called by hand with no run behind it: at rest there is no direction to complete, so one error
  // is logged and the state is kept.
  module->OnAnimationComplete(nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Unexpected state: IsAtEnd"), 1);
  EXPECT_EQ(module->State(), State::IsAtEnd);
}

TEST_F(RectTransformTweenTest, TheComponentTargetsItsOwnObjectAndTakesBothLayoutsOnReset) {
  // Placed away from the origin, so that a layout left at zero could not pass the position check
  // below.
  engine::SceneObject& other = UiBuilder::Rect("Other", *rect->Owner().Parent(), {5, 6}).Owner();
  auto* fresh = other.AddComponent<RectTransformTween>();
  EXPECT_EQ(fresh->rectTransformTween.Target(), &other);
  fresh->Reset();
  EXPECT_EQ(fresh->rectTransformTween.State(), State::IsAtEnd);
  EXPECT_EQ(fresh->rectTransformTween.StartRectData()->anchoredPosition3D,
            engine::Vector3(5, 6, 0));
  EXPECT_TRUE(fresh->rectTransformTween.EndRectData()->SameLayout(
      *fresh->rectTransformTween.StartRectData()));
}

TEST_F(RectTransformTweenTest, DestroyingTheElementMidRunEndsItsTween) {
  module->AnimateOut();
  Run(0.1f);
  // The element goes after 0.15 s of a 0.5 s move, while its tween still has work left.
  engine::Engine::Destroy(&rect->Owner());
  Run(0.6f);
  EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
}

}  // namespace
}  // namespace Core::Gui::Animation
