/*
 * Works out how a control should look from pointer, selection and interactable state, and tints
 * its graphic to match. The event handlers each set or clear a flag and call UpdateState, which
 * derives the state anew by priority, so no handler needs to know the previous state. Selection
 * belongs to the event system: Select merely asks for it, and hasSelection_ follows through
 * OnSelect and OnDeselect.
 */
#include "engine/ui/selectable.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

void Selectable::SetInteractable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  if (!value) {
    // Drops the press and gives up the selection, so neither lingers when the control is enabled
    // again. The hover flag stays, as the pointer may still be over it.
    isPointerDown_ = false;
    if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == &Owner())
      es->SetSelectedGameObject(nullptr);
  }
  UpdateState();
}

bool Selectable::IsInteractable() const {
  return interactable_ && HasOwner() && CanvasGroup::AllowsInteraction(Owner());
}

// The order of the tests is the priority. A control that is both selected and hovered shows as
// Selected, and one that is not interactable shows as Disabled whatever else is set.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (IsPressed()) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  auto* es = EventSystem::current();
  // A request made while a selection change is in progress is dropped, not nested inside it.
  if (es && !es->alreadySelecting()) es->SetSelectedGameObject(&Owner());
}

void Selectable::Awake() {
  if (auto* original = dynamic_cast<const Selectable*>(copy_.TakeSource(this)))
    RemapCopiedReferences(*original);
  // Runs after the remapping, so an assigned graphic takes precedence over the one on this object.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::RemapCopiedReferences(const Selectable& original) {
  CopyTracker::Remap(targetGraphic, original, *this);
}

void Selectable::OnEnable() { UpdateState(true); }

// Clears the flags so the control does not come back hovered or pressed. It asks for Normal
// directly because UpdateState could pick Disabled.
void Selectable::OnDisable() {
  isPointerInside_ = isPointerDown_ = hasSelection_ = false;
  DoStateTransition(SelectionState::Normal, true);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  isPointerInside_ = true;
  UpdateState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  isPointerInside_ = false;
  UpdateState();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  // A control that is not interactable takes no selection. The flag below is still set, but
  // Disabled outranks it.
  if (IsInteractable()) Select();
  isPointerDown_ = true;
  UpdateState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  isPointerDown_ = false;
  UpdateState();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  UpdateState();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  UpdateState();
}

void Selectable::UpdateState(bool instant) { DoStateTransition(currentSelectionState(), instant); }

// Does nothing for other transition kinds or without a graphic.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
  Graphic* g = targetGraphic.Get();
  if (transition != Transition::ColorTint || !g) return;
  Color tint = colors.normalColor;
  switch (state) {
    case SelectionState::Highlighted:
      tint = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      tint = colors.pressedColor;
      break;
    case SelectionState::Selected:
      tint = colors.selectedColor;
      break;
    case SelectionState::Disabled:
      tint = colors.disabledColor;
      break;
    case SelectionState::Normal:
      break;
  }
  // The multiplier scales alpha too: with 2, an alpha of 0.5 becomes 1.
  float m = colors.colorMultiplier;
  g->CrossFadeColor({tint.r * m, tint.g * m, tint.b * m, tint.a * m},
                    instant ? 0 : colors.fadeDuration, true, true);
}

}  // namespace engine::ui
