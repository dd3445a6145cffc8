/*
 * Runs a list of child transitions as one. Awake ties the two completion handlers to the children;
 * after that a Serial run is driven by those events, each one moving the shared index and starting
 * the neighbour, while a Parallel run counts them. The group's state is set before its own events
 * are raised, so listeners already see the new phase.
 */
#include "ui/panels/tween_group.h"

#include "engine/core/type_registry.h"

namespace Core::Gui {

namespace {

// Only the initialiser matters: it registers the type as a side effect.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<TweenGroup>("Core.Gui.TweenGroup")
      .Field("isDebugEnabled", &TweenGroup::isDebugEnabled)
      .Field("type", [](TweenGroup& g, const nlohmann::json& v) {
        // Scenes store the enumerator's number, 0 for Parallel and 1 for Serial, so renumbering
        // would change saved groups.
        g.type = static_cast<TweenGroup::TweenGroupType>(v.get<int>());
      });
  return true;
}();

}  // namespace

// Null both for an index off either end and for a destroyed child, so callers must tell the two
// apart by the index.
TransitionAnimation* TweenGroup::Child(int index) const {
  if (index < 0 || index >= static_cast<int>(animations.size())) return nullptr;
  return animations[index].Get();
}

// The list must be filled before this runs: a child added later has no listener here, so its
// completion would not advance the group.
void TweenGroup::Awake() {
  for (const engine::Ref<TransitionAnimation>& child : animations) {
    if (!child) continue;
    child->OnAnimateInCompleted().AddListener(SceneAction<>(this, &TweenGroup::OnAnimatedIn));
    child->OnAnimateOutCompleted().AddListener(SceneAction<>(this, &TweenGroup::OnAnimatedOut));
  }
}

void TweenGroup::AnimateIn() {
  SetTransitionState(State::TransitionIn);
  parallelCompleted_ = 0;
  transitionEvents_.OnAnimateIn().Invoke();
  if (animations.empty()) return;
  if (type == TweenGroupType::Serial) {
    currentAnimationIndex_ = 0;
    if (TransitionAnimation* first = Child(0)) {
      first->AnimateIn();
    } else {
      // OnAnimatedIn steps forward first, so -1 becomes 0, the dead first child, and its loop
      // moves on from there.
      currentAnimationIndex_ = -1;
      OnAnimatedIn();
    }
    return;
  }
  // Walks a copy, because starting a child runs listeners that might change the list.
  for (const engine::Ref<TransitionAnimation>& child : std::vector(animations)) {
    if (child) child->AnimateIn();
  }
}

void TweenGroup::AnimateOut() {
  SetTransitionState(State::TransitionOut);
  parallelCompleted_ = 0;
  transitionEvents_.OnAnimateOut().Invoke();
  if (animations.empty()) return;
  if (type == TweenGroupType::Serial) {
    currentAnimationIndex_ = static_cast<int>(animations.size()) - 1;
    if (TransitionAnimation* last = Child(currentAnimationIndex_)) {
      last->AnimateOut();
    } else {
      // One past the end, as OnAnimatedOut steps back first: with three children 3 becomes 2, then
      // 1 if the last is dead.
      currentAnimationIndex_ = static_cast<int>(animations.size());
      OnAnimatedOut();
    }
    return;
  }
  for (const engine::Ref<TransitionAnimation>& child : std::vector(animations)) {
    if (child) child->AnimateOut();
  }
}

// Counted afresh at each completion, so a child destroyed during a run lowers the number awaited.
int TweenGroup::LiveChildren() const {
  int live = 0;
  for (const engine::Ref<TransitionAnimation>& child : animations) live += child ? 1 : 0;
  return live;
}

// True for any Parallel call, even one that completes nothing, so the caller never falls through
// to the serial stepping.
bool TweenGroup::ParallelStep(State running, State idle, SceneEvent<>& completed) {
  if (type != TweenGroupType::Parallel) return false;
  // Completes once every child of this run has, counted only while the group goes that way.
  if (TransitionState() == running && ++parallelCompleted_ >= LiveChildren()) {
    SetTransitionState(idle);
    completed.Invoke();
  }
  return true;
}

void TweenGroup::OnAnimatedIn() {
  if (ParallelStep(State::TransitionIn, State::IdleSecondary,
                   transitionEvents_.OnAnimateInCompleted())) {
    return;
  }
  ++currentAnimationIndex_;
  // A child destroyed since the list was set is passed over, so the run cannot stall on it.
  while (currentAnimationIndex_ < static_cast<int>(animations.size()) &&
         !Child(currentAnimationIndex_)) {
    ++currentAnimationIndex_;
  }
  if (TransitionAnimation* next = Child(currentAnimationIndex_)) {
    next->AnimateIn();
    return;
  }
  SetTransitionState(State::IdleSecondary);
  transitionEvents_.OnAnimateInCompleted().Invoke();
}

void TweenGroup::OnAnimatedOut() {
  if (ParallelStep(State::TransitionOut, State::IdlePrimary,
                   transitionEvents_.OnAnimateOutCompleted())) {
    return;
  }
  --currentAnimationIndex_;
  while (currentAnimationIndex_ >= 0 && !Child(currentAnimationIndex_)) --currentAnimationIndex_;
  if (TransitionAnimation* next = Child(currentAnimationIndex_)) {
    next->AnimateOut();
    return;
  }
  SetTransitionState(State::IdlePrimary);
  transitionEvents_.OnAnimateOutCompleted().Invoke();
}

void TweenGroup::Animate() {
  for (const engine::Ref<TransitionAnimation>& child : std::vector(animations)) {
    if (child) child->Animate();
  }
}

void TweenGroup::StopAnimating() {
  for (const engine::Ref<TransitionAnimation>& child : std::vector(animations)) {
    if (child) child->StopAnimating();
  }
}

}  // namespace Core::Gui
