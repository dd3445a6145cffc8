/*
 * Passes a view's show and hide requests to its transition controller, asking for that controller
 * anew on each call, so one added later is still found.
 */
#include "ui/panels/transitioned_view.h"

#include "engine/core/scene_object.h"

namespace Core::Gui {

TransitionAnimationController* TransitionedView::Transition() {
  if (!transition) {
    transition = Owner().GetComponentInChildren<TransitionAnimationController>(true);
  }
  return transition.Get();
}

bool TransitionedView::IsPresenting() {
  TransitionAnimationController* controller = Transition();
  return controller && controller->IsElementVisible();
}

void TransitionedView::Show() {
  TransitionAnimationController* controller = Transition();
  if (!controller) return;
  // A view going out may still count as visible, so the second test lets Show turn it around
  // midway.
  if (!controller->IsElementVisible() || controller->IsAnimatingOut()) controller->AnimateIn();
}

void TransitionedView::Hide() {
  TransitionAnimationController* controller = Transition();
  if (!controller) return;
  if (controller->IsElementVisible() || controller->IsAnimatingIn()) controller->AnimateOut();
}

}  // namespace Core::Gui
