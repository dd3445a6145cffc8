#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/panels/animation_base.h"
#include "ui/panels/transition_animation.h"
#include "ui/panels/transition_events.h"

namespace Core::Gui {

// Runs every transition of one UI element together. The element counts as visible once every
// transition has completed coming in (then its presentation animations play) and as hidden once
// every transition has completed going out (then, by default, its object is deactivated).
//
// Completions are counted for the direction the controller was last sent, from zero at each
// AnimateIn and AnimateOut: a completion of the other direction that arrives late (a transition
// that finished coming in just after the element was sent out, or one sent back by Cancel) does
// not count, so it cannot make the element report a direction complete early.
class TransitionAnimationController : public engine::Component {
 public:
  // Scene settings.
  std::vector<engine::Ref<TransitionAnimation>> transitionAnimations;
  std::vector<engine::Ref<AnimationBase>> presentationAnimations;
  bool debug = false;
  bool deactivateWhenAnimatedOut = true;
  // Inspector toggles; read once at initialisation, nothing follows from them.
  bool animate = false;
  bool animateIn = false;
  bool animateOut = false;

  TransitionEvents& Events() { return events_; }
  bool DeactivateWhenAnimatedOut() const { return deactivateWhenAnimatedOut; }
  void SetDeactivateWhenAnimatedOut(bool value) { deactivateWhenAnimatedOut = value; }
  bool IsElementVisible() const { return isElementVisible_; }
  // Completions counted for the current direction.
  int AnimationStateCount() const { return animationStateCount_; }
  std::vector<engine::Ref<TransitionAnimation>>& TransitionAnimations() {
    return transitionAnimations;
  }
  std::vector<engine::Ref<AnimationBase>>& PresentationAnimations() {
    return presentationAnimations;
  }

  bool IsAnimating() const;
  bool IsAnimatingPresentation() const;
  bool IsAnimatingIn() const;
  bool IsAnimatingOut() const;

  void AnimateIn();
  void AnimateOut();
  void Toggle();
  void Present();
  // Sends back the transitions still coming in; the others stay where they are.
  void Cancel();

  void Start() override;

 private:
  enum class Direction { None, In, Out };

  void Initialize();
  void OnAnimateInCompletedHandler();
  void OnAnimateOutCompletedHandler();
  void Trace(const char* method) const;
  void RemoveMissingTransitions();

  TransitionEvents events_;
  bool isElementVisible_ = false;
  bool initialized_ = false;
  int animationStateCount_ = 0;
  Direction direction_ = Direction::None;
};

}  // namespace Core::Gui
