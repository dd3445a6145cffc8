#pragma once

#include <vector>

#include "engine/core/object.h"
#include "ui/panels/transition_animation.h"
#include "ui/panels/transition_events.h"

namespace Core::Gui {

// A transition made of other transitions: Serial runs them one after another (in list order
// coming in, in reverse going out), Parallel starts them all at once and completes when every
// child has completed that way.
class TweenGroup : public TransitionAnimation {
 public:
  enum class TweenGroupType : int { Parallel = 0, Serial = 1 };

  // Scene settings.
  std::vector<engine::Ref<TransitionAnimation>> animations;
  TweenGroupType type = TweenGroupType::Serial;
  bool isDebugEnabled = false;

  std::vector<engine::Ref<TransitionAnimation>>& Animations() { return animations; }
  TweenGroupType Type() const { return type; }
  void SetType(TweenGroupType value) { type = value; }
  int CurrentAnimationIndex() const { return currentAnimationIndex_; }

  SceneEvent<>& OnAnimate() { return transitionEvents_.OnAnimate(); }
  SceneEvent<>& OnAnimateIn() override { return transitionEvents_.OnAnimateIn(); }
  SceneEvent<>& OnAnimateInCompleted() override { return transitionEvents_.OnAnimateInCompleted(); }
  SceneEvent<>& OnAnimateOut() override { return transitionEvents_.OnAnimateOut(); }
  SceneEvent<>& OnAnimateOutCompleted() override {
    return transitionEvents_.OnAnimateOutCompleted();
  }

  bool IsAnimating() const override { return IsAnimatingIn() || IsAnimatingOut(); }
  bool IsAnimatingIn() const override { return TransitionState() == State::TransitionIn; }
  bool IsAnimatingOut() const override { return TransitionState() == State::TransitionOut; }

  void AnimateIn() override;
  void AnimateOut() override;
  // Each child toggles by itself; the group's own phase and events are left alone.
  void Animate() override;
  void StopAnimating() override;

  void Awake() override;

 protected:
  using State = TransitionElementState;
  bool IsDebugEnabled() const override { return isDebugEnabled; }

 private:
  void OnAnimatedIn();
  void OnAnimatedOut();
  TransitionAnimation* Child(int index) const;
  int LiveChildren() const;
  // The stepping of a Parallel group; false for a Serial one.
  bool ParallelStep(State running, State idle, SceneEvent<>& completed);

  TransitionEvents transitionEvents_;
  int currentAnimationIndex_ = 0;
  int parallelCompleted_ = 0;
};

}  // namespace Core::Gui
