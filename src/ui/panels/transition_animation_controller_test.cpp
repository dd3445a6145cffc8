/*
 * Tests the controller with two transitions that finish only when told to, so completions can be
 * made late, partial or repeated. The fixture records the names of the controller's events in the
 * order they are raised, and a counting animation shows how often it presented. Most tests run one
 * frame first, because the controller attaches its completion listeners in Start and a completion
 * before that would go uncounted. The last tests cover views that show and hide through the
 * controller, and the phase trace and sibling lookup of the transitions.
 */
#include "ui/panels/transition_animation_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "foundation/argument_exception.h"
#include "tests/support/engine_fixture.h"
#include "ui/panels/transitioned_view.h"

namespace Core::Gui {
namespace {

using State = TransitionAnimation::TransitionElementState;

// A transition that moves only when the test says its movement has ended.
class ManualTransition : public TransitionAnimation {
 public:
  bool IsAnimating() const override { return IsAnimatingIn() || IsAnimatingOut(); }
  bool IsAnimatingIn() const override { return TransitionState() == State::TransitionIn; }
  bool IsAnimatingOut() const override { return TransitionState() == State::TransitionOut; }
  SceneEvent<>& OnAnimateIn() override { return events.OnAnimateIn(); }
  SceneEvent<>& OnAnimateInCompleted() override { return events.OnAnimateInCompleted(); }
  SceneEvent<>& OnAnimateOut() override { return events.OnAnimateOut(); }
  SceneEvent<>& OnAnimateOutCompleted() override { return events.OnAnimateOutCompleted(); }
  void Animate() override { AnimateIn(); }
  void StopAnimating() override {}
  void AnimateIn() override {
    // The phase changes before the event is raised, here and in the methods below, so a listener
    // that asks for it sees the new one.
    SetTransitionState(State::TransitionIn);
    events.OnAnimateIn().Invoke();
  }
  void AnimateOut() override {
    SetTransitionState(State::TransitionOut);
    events.OnAnimateOut().Invoke();
  }
  // The movement under way has ended.
  void Finish() {
    if (TransitionState() == State::TransitionIn) {
      SetTransitionState(State::IdleSecondary);
      events.OnAnimateInCompleted().Invoke();
    } else if (TransitionState() == State::TransitionOut) {
      SetTransitionState(State::IdlePrimary);
      events.OnAnimateOutCompleted().Invoke();
    }
  }
  // Opens the protected setter to the tests. It moves the phase without raising an event, so the
  // controller counts nothing.
  void SetState(State state) { SetTransitionState(state); }
  bool IsDebugEnabled() const override { return debugEnabled; }

  TransitionEvents events;
  bool debugEnabled = false;
};

// Never reports itself as animating; it only counts how often the controller presented it.
class CountingAnimation : public AnimationBase {
 public:
  bool IsAnimating() const override { return false; }
  void Animate() override { ++animated; }
  void StopAnimating() override {}
  int animated = 0;
};

class TransitionAnimationControllerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    element = engine::SceneObject::Create("Element");
    controller = element->AddComponent<TransitionAnimationController>();
    for (const char* name : {"First", "Second"}) {
      auto* t = element->AddComponent<ManualTransition>();
      t->SetName(name);
      transitions.push_back(t);
      // The list is filled before the first frame, so that Start finds both transitions and
      // listens to them.
      controller->transitionAnimations.emplace_back(t);
    }
    presentation = element->AddComponent<CountingAnimation>();
    controller->presentationAnimations.emplace_back(presentation);
    Count(controller->Events().OnAnimateIn(), "in");
    Count(controller->Events().OnAnimate(), "animate");
    Count(controller->Events().OnAnimateInCompleted(), "inCompleted");
    Count(controller->Events().OnAnimateOut(), "out");
    Count(controller->Events().OnAnimateOutCompleted(), "outCompleted");
  }
  void Count(SceneEvent<>& event, std::string name) {
    // The name is captured by value because the parameter is gone by the time the event is raised.
    event.AddListener([this, name] { raised.push_back(name); });
  }
  int Raised(const std::string& name) const {
    return static_cast<int>(std::count(raised.begin(), raised.end(), name));
  }

  engine::SceneObject* element = nullptr;
  TransitionAnimationController* controller = nullptr;
  std::vector<ManualTransition*> transitions;
  CountingAnimation* presentation = nullptr;
  std::vector<std::string> raised;
};

TEST_F(TransitionAnimationControllerTest, StartsHiddenAndBecomesVisibleWithTheLastCompletion) {
  // Start runs in this frame and hides the element, since it has not been sent anywhere yet.
  Frames(1);
  EXPECT_FALSE(element->activeSelf());
  controller->AnimateIn();
  EXPECT_TRUE(element->activeSelf());
  EXPECT_EQ(raised, (std::vector<std::string>{"in", "animate"}));
  EXPECT_TRUE(controller->IsAnimatingIn());
  // One completion of two: the element is not yet visible and nothing has been presented.
  transitions[0]->Finish();
  EXPECT_FALSE(controller->IsElementVisible());
  EXPECT_EQ(presentation->animated, 0);
  transitions[1]->Finish();
  EXPECT_TRUE(controller->IsElementVisible());
  EXPECT_EQ(presentation->animated, 1);
  EXPECT_EQ(Raised("inCompleted"), 1);

  controller->AnimateOut();
  EXPECT_TRUE(element->activeSelf());  // until the out-completion
  // The counter began again at zero with AnimateOut, so both completions are needed once more.
  transitions[0]->Finish();
  transitions[1]->Finish();
  EXPECT_FALSE(controller->IsElementVisible());
  EXPECT_FALSE(element->activeSelf());
  EXPECT_EQ(Raised("outCompleted"), 1);
}

// The controller compares the count with the list's size only when a completion arrives. With no
// transitions none arrives, so the element is activated and the start events are raised, but it
// never becomes visible.
TEST_F(TransitionAnimationControllerTest, AnEmptyListNeverCompletes) {
  controller->transitionAnimations.clear();
  Frames(1);
  controller->AnimateIn();
  EXPECT_TRUE(element->activeSelf());
  EXPECT_EQ(raised, (std::vector<std::string>{"in", "animate"}));
  Frames(3);
  EXPECT_FALSE(controller->IsElementVisible());
  EXPECT_EQ(presentation->animated, 0);
}

TEST_F(TransitionAnimationControllerTest, ALateInCompletionDoesNotCountTowardsGoingOut) {
  Frames(1);
  controller->AnimateIn();
  transitions[0]->Finish();
  // Resets the count of 1 left by the first transition and turns the direction to Out.
  controller->AnimateOut();
  // The second transition reports coming in after the element was sent out.
  transitions[1]->events.OnAnimateInCompleted().Invoke();
  // This is the first completion that counts on the way out, giving 1 of 2. Had the late one
  // counted too, the element would be deactivated here.
  transitions[0]->Finish();
  EXPECT_EQ(Raised("outCompleted"), 0);
  EXPECT_TRUE(element->activeSelf());
  // The event above was raised directly, so this transition is still in TransitionOut and can
  // report its real completion.
  transitions[1]->Finish();
  EXPECT_EQ(Raised("outCompleted"), 1);
  EXPECT_EQ(Raised("inCompleted"), 0);
}

TEST_F(TransitionAnimationControllerTest, ACancelledInLeavesNoCountForTheNextRun) {
  Frames(1);
  controller->AnimateIn();
  transitions[0]->Finish();
  controller->Cancel();  // only the second was still coming in
  EXPECT_EQ(transitions[0]->TransitionState(), State::IdleSecondary);
  EXPECT_EQ(transitions[1]->TransitionState(), State::TransitionOut);
  // The controller's direction is still In after Cancel, so the out handler returns without
  // counting.
  transitions[1]->Finish();  // its out-completion belongs to no run of the controller
  EXPECT_EQ(Raised("outCompleted"), 0);
  // Without the reset in AnimateIn, the 1 left from the cancelled run would become 2 at the next
  // completion and show the element too early.
  controller->AnimateIn();
  transitions[0]->Finish();
  EXPECT_FALSE(controller->IsElementVisible());  // one of two
  transitions[1]->Finish();
  EXPECT_TRUE(controller->IsElementVisible());
}

TEST_F(TransitionAnimationControllerTest, EveryCompletionPastTheTotalPresentsAgain) {
  Frames(1);
  controller->AnimateIn();
  transitions[0]->Finish();
  transitions[1]->Finish();
  // The count goes from 2 to 3, which still passes the check, so presentation and event both
  // happen a second time.
  transitions[1]->events.OnAnimateInCompleted().Invoke();  // a looping transition's next pass
  EXPECT_EQ(presentation->animated, 2);
  EXPECT_EQ(Raised("inCompleted"), 2);
}

TEST_F(TransitionAnimationControllerTest, ToggleGoesOutWhenAnyTransitionIsInOrComingIn) {
  Frames(1);
  // Only one of the two is at the secondary end, which is enough for Toggle to choose going out.
  transitions[0]->SetState(State::IdleSecondary);
  controller->Toggle();
  EXPECT_EQ(Raised("out"), 1);
  // Toggle left both in TransitionOut; they are put back at rest by hand, so neither counts as in
  // and the next Toggle goes in.
  transitions[0]->SetState(State::IdlePrimary);
  transitions[1]->SetState(State::IdlePrimary);
  controller->Toggle();
  EXPECT_EQ(Raised("in"), 1);
}

TEST_F(TransitionAnimationControllerTest, MissingEntriesAreDroppedAndWarnedOf) {
  // Adds an empty reference, which the check in Initialize finds during the next frame.
  controller->presentationAnimations.emplace_back();
  Frames(1);
  EXPECT_TRUE(log.Contains(
      "Core.Gui.TransitionAnimationController.Initialize() : Empty animations detected!"));
  // Destroyed after Start, so the list keeps a dead entry until the next AnimateIn removes it.
  engine::DestroyImmediate(transitions[1]);
  EXPECT_FALSE(controller->IsAnimating());  // a gone entry is passed over
  controller->AnimateIn();
  EXPECT_EQ(controller->TransitionAnimations().size(), 1u);
  // With the dead entry gone the list's size is 1, so a single completion is enough.
  transitions[0]->Finish();
  EXPECT_TRUE(controller->IsElementVisible());
}

TEST_F(TransitionAnimationControllerTest, AnElementSentInBeforeItStartsIsNotHiddenByItsStart) {
  engine::SceneObject* late = engine::SceneObject::Create("Late");
  // Inactive from the start, so the controller is sent in before its Start has run.
  late->SetActive(false);
  auto* lateController = late->AddComponent<TransitionAnimationController>();
  auto* t = late->AddComponent<ManualTransition>();
  lateController->transitionAnimations.emplace_back(t);
  // Activates the object and sets the direction to In, which is what keeps Start from hiding it
  // again.
  lateController->AnimateIn();
  Frames(1);  // the controller starts now
  EXPECT_TRUE(late->activeSelf());
  // Finished only after the frame, because the controller attaches its completion listener in
  // Start.
  t->Finish();
  EXPECT_TRUE(lateController->IsElementVisible());
}

TEST_F(TransitionAnimationControllerTest, TracesOnlyWithDebug) {
  Frames(1);
  controller->AnimateIn();
  EXPECT_FALSE(log.Contains("Core.Gui.TransitionAnimationController.AnimateIn()"));
  // The flag is read at each trace, so switching it on takes effect from the next call without
  // another start.
  controller->debug = true;
  controller->AnimateOut();
  EXPECT_TRUE(log.Contains("Core.Gui.TransitionAnimationController.AnimateOut()"));
}

TEST_F(TransitionAnimationControllerTest, ViewsShowAndHideByVisibility) {
  engine::SceneObject* root = engine::SceneObject::Create("View");
  auto* view = root->AddComponent<TransitionedView>();
  element->SetParent(root);
  // The controller sits on the child object, and the view is expected to find it from the parent.
  EXPECT_EQ(view->Transition(), controller);
  Frames(1);
  view->Hide();  // hidden and idle: nothing
  EXPECT_EQ(Raised("out"), 0);
  view->Show();
  EXPECT_EQ(Raised("in"), 1);
  transitions[0]->Finish();
  transitions[1]->Finish();
  EXPECT_TRUE(view->IsPresenting());
  view->Show();  // visible and idle: nothing
  EXPECT_EQ(Raised("in"), 1);
  view->Hide();
  EXPECT_EQ(Raised("out"), 1);
  // The element still counts as visible here, because that flag drops only with the last
  // out-completion. Visibility alone therefore cannot tell the view that it has to act.
  view->Show();  // going out: comes back in
  EXPECT_EQ(Raised("in"), 2);

  // A view without a controller does nothing.
  auto* bare = engine::SceneObject::Create("Bare")->AddComponent<TransitionedView>();
  bare->Show();
  EXPECT_FALSE(bare->IsPresenting());
}

TEST_F(TransitionAnimationControllerTest, PhaseChangesAreTracedAndSiblingsFoundByName) {
  transitions[0]->debugEnabled = true;
  // IdlePrimary is already the initial phase, so this call returns before the trace even with
  // debugging on.
  transitions[0]->SetState(State::IdlePrimary);
  EXPECT_FALSE(log.Contains("TransitionState Change"));
  transitions[0]->SetState(State::TransitionIn);
  // The expected text stops after the name; the short type name follows it in the log line.
  EXPECT_TRUE(log.Contains("TransitionState Change: IdlePrimary -> TransitionIn (First, "));
  transitions[0]->AnimateOtherOut("Second");
  EXPECT_EQ(transitions[1]->TransitionState(), State::TransitionOut);
  transitions[0]->AnimateOtherIn("second");  // exact names only
  EXPECT_TRUE(log.Contains("Tried to play transition with name second but none were found."));
  // 4 is the first value past TransitionOut, so no case matches and the colour lookup throws.
  EXPECT_THROW(TransitionAnimation::GetTransitionColor(static_cast<State>(4)),
               Core::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace Core::Gui
