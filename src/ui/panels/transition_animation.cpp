/*
 * Holds the phase that concrete transitions share, with its debug trace, and lets one transition
 * start another on the same object by name. Subclasses do the moving and report each phase through
 * SetTransitionState, which stores it and logs the change when debugging is on. Starting a sibling
 * goes through its virtual AnimateIn or AnimateOut, so it behaves as if it had been started
 * directly.
 */
#include "ui/panels/transition_animation.h"

#include "app/c.h"
#include "app/string_extensions.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/argument_exception.h"

namespace Core::Gui {

namespace {
using SE = Core::Extension::StringExtensions;
using Core::Extension::C;
}  // namespace

const char* TransitionAnimation::StateName(TransitionElementState state) {
  switch (state) {
    case TransitionElementState::IdlePrimary:
      return "IdlePrimary";
    case TransitionElementState::TransitionIn:
      return "TransitionIn";
    case TransitionElementState::IdleSecondary:
      return "IdleSecondary";
    case TransitionElementState::TransitionOut:
      return "TransitionOut";
  }
  // Reached only by a value cast from outside the enum; unlike GetTransitionColor, the name lookup
  // does not throw for it.
  return "Unknown";
}

engine::Color TransitionAnimation::GetTransitionColor(TransitionElementState state) {
  switch (state) {
    case TransitionElementState::IdlePrimary:
    case TransitionElementState::TransitionIn:
      return C::Green;
    case TransitionElementState::IdleSecondary:
    case TransitionElementState::TransitionOut:
      return C::Yellow;
  }
  throw Core::ArgumentOutOfRangeException(
      "transition", "Specified argument was out of the range of valid values. Actual value was " +
                        std::to_string(static_cast<int>(state)) + ".");
}

void TransitionAnimation::SetTransitionState(TransitionElementState state) {
  // A repeated phase returns before the trace, so the log shows real changes only.
  if (state == transitionState_) return;
  if (IsDebugEnabled()) {
    engine::Debug::Log(
        "TransitionState Change: " +
            SE::C(StateName(transitionState_), GetTransitionColor(transitionState_)) +
            SE::C(" -> ", C::White) + SE::C(StateName(state), GetTransitionColor(state)) + " (" +
            Name() + ", " + engine::TypeRegistry::ShortName(typeid(*this)) + ") ",
        this);
  }
  // Assigned after the trace, which still needs the old phase for the left side of the arrow.
  transitionState_ = state;
}

// Compares whole names, case included, and returns the first match. The search covers this
// component too, so a transition can find itself by its own name.
TransitionAnimation* TransitionAnimation::GetTransitionAnimationComponentWithName(
    const std::string& transitionName) {
  for (TransitionAnimation* sibling : Owner().GetComponents<TransitionAnimation>()) {
    if (sibling->Name() == transitionName) return sibling;
  }
  return nullptr;
}

// An unknown name is logged as an error and nothing moves; the caller gets no exception or result
// to check.
void TransitionAnimation::AnimateOtherIn(const std::string& transitionName) {
  if (TransitionAnimation* other = GetTransitionAnimationComponentWithName(transitionName)) {
    other->AnimateIn();
    return;
  }
  engine::Debug::LogError("Tried to play transition with name " + transitionName +
                          " but none were found.");
}

void TransitionAnimation::AnimateOtherOut(const std::string& transitionName) {
  if (TransitionAnimation* other = GetTransitionAnimationComponentWithName(transitionName)) {
    other->AnimateOut();
    return;
  }
  engine::Debug::LogError("Tried to play transition with name " + transitionName +
                          " but none were found.");
}

}  // namespace Core::Gui
