/*
 * Drives a UI element's transitions as one group and turns their separate completions into a
 * single visible or hidden state. AnimateIn and AnimateOut set a direction, zero the counter,
 * raise the start events and then start the transitions. Handlers attached in Initialize count
 * completions that match the direction, and the one that reaches the list's size switches
 * visibility and raises the completed event. Direction and counter are shared by both handlers, so
 * they must be set before any transition is started.
 */
#include "ui/panels/transition_animation_controller.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::Gui {

namespace {

// Serves both as the registered type name and as the prefix of the log messages.
constexpr const char* kName = "Core.Gui.TransitionAnimationController";

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TransitionAnimationController>(kName)
      .Field("debug", &TransitionAnimationController::debug)
      .Field("deactivateWhenAnimatedOut", &TransitionAnimationController::deactivateWhenAnimatedOut)
      .Field("animate", &TransitionAnimationController::animate)
      .Field("animateIn", &TransitionAnimationController::animateIn)
      .Field("animateOut", &TransitionAnimationController::animateOut);
  return true;
}();

template <class T>
void RemoveMissing(std::vector<engine::Ref<T>>& list) {
  std::erase_if(list, [](const engine::Ref<T>& entry) { return !entry; });
}

// Gives false for an empty list or one whose entries are all gone.
template <class T, class F>
bool Any(const std::vector<engine::Ref<T>>& list, F&& test) {
  // Entries gone since the last cleaning are passed over, not removed here.
  return std::any_of(list.begin(), list.end(),
                     [&](const engine::Ref<T>& entry) { return entry && test(*entry.Get()); });
}

}  // namespace

void TransitionAnimationController::Trace(const char* method) const {
  if (debug) engine::Debug::Log(std::string(kName) + "." + method + "()", this);
}

bool TransitionAnimationController::IsAnimating() const {
  return Any(transitionAnimations, [](const TransitionAnimation& t) { return t.IsAnimating(); });
}
bool TransitionAnimationController::IsAnimatingPresentation() const {
  return Any(presentationAnimations, [](const AnimationBase& a) { return a.IsAnimating(); });
}
bool TransitionAnimationController::IsAnimatingIn() const {
  return Any(transitionAnimations, [](const TransitionAnimation& t) { return t.IsAnimatingIn(); });
}
bool TransitionAnimationController::IsAnimatingOut() const {
  return Any(transitionAnimations, [](const TransitionAnimation& t) { return t.IsAnimatingOut(); });
}

void TransitionAnimationController::Start() { Initialize(); }

void TransitionAnimationController::Initialize() {
  // Guards the listeners: attached twice, they would count each completion twice, and one finished
  // transition of two would look like a full run.
  if (initialized_) return;
  initialized_ = true;
  Trace("Initialize");
  // The check only warns. The missing presentation entries stay in the list until Present removes
  // them.
  const bool missing = std::any_of(presentationAnimations.begin(), presentationAnimations.end(),
                                   [](const engine::Ref<AnimationBase>& a) { return !a; });
  if (missing) {
    engine::Debug::LogWarning(std::string(kName) + ".Initialize() : Empty animations detected!",
                              this);
  }
  // Needed before the loop, which dereferences every entry without a check. The list should be
  // complete by now, since a transition added later has no listener here but still raises the
  // number of completions needed.
  RemoveMissingTransitions();
  for (const engine::Ref<TransitionAnimation>& transition : transitionAnimations) {
    // Listeners that name this controller are skipped by the events once it is gone.
    transition->OnAnimateOutCompleted().AddListener(
        SceneAction<>(this, &TransitionAnimationController::OnAnimateOutCompletedHandler));
    transition->OnAnimateInCompleted().AddListener(
        SceneAction<>(this, &TransitionAnimationController::OnAnimateInCompletedHandler));
  }
  // The element starts hidden, unless it was sent in before it first started: hiding it then
  // would leave it invisible while it comes in.
  if (deactivateWhenAnimatedOut && direction_ == Direction::None) Owner().SetActive(false);
}

void TransitionAnimationController::RemoveMissingTransitions() {
  RemoveMissing(transitionAnimations);
}

void TransitionAnimationController::AnimateIn() {
  Trace("AnimateIn");
  // Activation comes first so that the transitions start on an active object. With
  // deactivateWhenAnimatedOut off, the controller leaves the active state alone.
  if (!Owner().activeSelf() && deactivateWhenAnimatedOut) Owner().SetActive(true);
  // Both are set before the transitions start, because one that completes inside its own AnimateIn
  // is counted at once; a later reset would lose it.
  direction_ = Direction::In;
  animationStateCount_ = 0;
  events_.OnAnimateIn().Invoke();
  events_.OnAnimate().Invoke();
  RemoveMissingTransitions();
  // Iterates over a copy because the calls can run listeners that change the list. The check
  // inside covers an entry destroyed by an earlier call in the same loop.
  for (const engine::Ref<TransitionAnimation>& transition : std::vector(transitionAnimations)) {
    if (transition) transition->AnimateIn();
  }
}

void TransitionAnimationController::AnimateOut() {
  Trace("AnimateOut");
  // The object stays active here so that the movement out can be seen; the out handler deactivates
  // it.
  direction_ = Direction::Out;
  animationStateCount_ = 0;
  events_.OnAnimateOut().Invoke();
  events_.OnAnimate().Invoke();
  RemoveMissingTransitions();
  for (const engine::Ref<TransitionAnimation>& transition : std::vector(transitionAnimations)) {
    if (transition) transition->AnimateOut();
  }
}

void TransitionAnimationController::OnAnimateInCompletedHandler() {
  if (direction_ != Direction::In) return;
  // With two transitions the first completion gives 1 < 2 and returns, and the second gives 2 and
  // goes on. The counter is not reset afterwards, so a third gives 3 and passes as well.
  if (++animationStateCount_ < static_cast<int>(transitionAnimations.size())) return;
  Trace("OnAnimateInCompletedHandler");
  // Set before presenting and raising the event, so listeners already read the element as visible.
  isElementVisible_ = true;
  Present();
  events_.OnAnimateInCompleted().Invoke();
}

void TransitionAnimationController::OnAnimateOutCompletedHandler() {
  if (direction_ != Direction::Out) return;
  if (++animationStateCount_ < static_cast<int>(transitionAnimations.size())) return;
  Trace("OnAnimateOutCompletedHandler");
  isElementVisible_ = false;
  // Deactivation comes before the event, so a listener that sends the element straight back in is
  // not undone by it.
  if (deactivateWhenAnimatedOut) Owner().SetActive(false);
  events_.OnAnimateOutCompleted().Invoke();
}

void TransitionAnimationController::Present() {
  Trace("Present");
  RemoveMissing(presentationAnimations);
  for (const engine::Ref<AnimationBase>& animation : std::vector(presentationAnimations)) {
    if (animation) animation->Animate();
  }
}

// Leaves the direction and counter as they were and raises none of the controller's own events.
// After a cancelled AnimateIn the direction is still In, so completions of the transitions sent
// back are ignored.
void TransitionAnimationController::Cancel() {
  Trace("Cancel");
  RemoveMissingTransitions();
  for (const engine::Ref<TransitionAnimation>& transition : std::vector(transitionAnimations)) {
    if (transition && transition->IsAnimatingIn()) transition->AnimateOut();
  }
}

void TransitionAnimationController::Toggle() {
  Trace("Toggle");
  using S = TransitionAnimation::TransitionElementState;
  // One transition at or moving to the secondary end is enough to send the whole group out. With
  // an empty list the answer is false, so Toggle calls AnimateIn.
  const bool in = Any(transitionAnimations, [](const TransitionAnimation& t) {
    return t.TransitionState() == S::TransitionIn || t.TransitionState() == S::IdleSecondary;
  });
  if (in) {
    AnimateOut();
  } else {
    AnimateIn();
  }
}

}  // namespace Core::Gui
