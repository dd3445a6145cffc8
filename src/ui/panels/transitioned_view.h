#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/panels/i_animation.h"
#include "ui/panels/transition_animation_controller.h"

namespace Core::Gui {

// Base of views that show and hide themselves through their element's transition controller.
class TransitionedView : public engine::Component, public ITransitionTweenAnimated {
 public:
  engine::Ref<TransitionAnimationController> transition;

  // The linked controller while alive, else the first one on this object or below (inactive
  // ones included), kept from then on; null when there is none.
  TransitionAnimationController* Transition() override;
  bool IsPresenting() override;

  // Comes in unless already visible and not going out; a view without controller does nothing.
  void Show();
  // Goes out unless already hidden and not coming in.
  void Hide();

  void Awake() override { OnAwake(); }

 protected:
  virtual void OnAwake() {}
  // Run when the view is reset to its defaults in an editor.
  virtual void OnReset() {}
};

}  // namespace Core::Gui
