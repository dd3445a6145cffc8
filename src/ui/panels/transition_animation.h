#pragma once

#include <string>

#include "app/scene_event.h"
#include "engine/core/math_types.h"
#include "ui/panels/animation_base.h"

namespace Core::Gui {

// A two-ended transition: it rests at its primary end, AnimateIn moves it to the secondary end
// and AnimateOut back. AnimateIn raises OnAnimateIn at once and OnAnimateInCompleted when the
// movement has finished (likewise out); controllers and groups count the completed events.
class TransitionAnimation : public AnimationBase, public ITransitionAnimation {
 public:
  enum class TransitionElementState : int {
    IdlePrimary = 0,
    TransitionIn = 1,
    IdleSecondary = 2,
    TransitionOut = 3,
  };

  TransitionElementState TransitionState() const { return transitionState_; }

  virtual bool IsAnimatingIn() const = 0;
  virtual bool IsAnimatingOut() const = 0;
  virtual SceneEvent<>& OnAnimateIn() = 0;
  virtual SceneEvent<>& OnAnimateInCompleted() = 0;
  virtual SceneEvent<>& OnAnimateOut() = 0;
  virtual SceneEvent<>& OnAnimateOutCompleted() = 0;
  void AnimateIn() override = 0;
  void AnimateOut() override = 0;

  // Run a sibling transition on the same object by its name (wired in scenes).
  void AnimateOtherIn(const std::string& transitionName);
  void AnimateOtherOut(const std::string& transitionName);

  static const char* StateName(TransitionElementState state);
  // The debug colour of a phase; outside 0..3 it throws for "transition".
  static engine::Color GetTransitionColor(TransitionElementState state);

 protected:
  virtual bool IsDebugEnabled() const = 0;
  // Equal phases change nothing; a change is traced when debugging.
  void SetTransitionState(TransitionElementState state);

 private:
  TransitionAnimation* GetTransitionAnimationComponentWithName(const std::string& transitionName);

  TransitionElementState transitionState_ = TransitionElementState::IdlePrimary;
};

}  // namespace Core::Gui
