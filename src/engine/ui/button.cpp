/*
 * Sends left clicks and submits through one check, so both raise onClick only while active and
 * interactable.
 */
#include "engine/ui/button.h"

namespace engine::ui {

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

}  // namespace engine::ui
