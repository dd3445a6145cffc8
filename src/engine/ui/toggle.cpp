/*
 * Keeps an on/off state, shows it through the graphic's alpha and works with a ToggleGroup to
 * switch the others off. Clicks, submits and the public setters all end in Set. Group membership
 * follows enabling: OnEnable registers and OnDisable unregisters, while group_ is kept for the
 * next enable.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"
#include "engine/ui/toggle_group.h"

namespace engine::ui {

ToggleGroup* Toggle::group() const { return group_.Get(); }

void Toggle::SetGroup(ToggleGroup* group) {
  if (auto* old = group_.Get()) old->UnregisterToggle(this);
  group_ = group;
  if (group && IsActive()) {
    group->RegisterToggle(this);
    if (isOn_) group->NotifyToggleOn(this);
  }
}

void Toggle::RemapCopiedReferences(const Selectable& original) {
  Selectable::RemapCopiedReferences(original);
  CopyTracker::Remap(graphic, original, *this);
  CopyTracker::Remap(group_, original, *this);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (auto* g = group_.Get()) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this, false);
  }
  PlayEffect();
}

void Toggle::OnDisable() {
  if (auto* g = group_.Get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

void Toggle::Start() { PlayEffect(); }

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  // Stored before the group is asked, so this toggle's new state counts. Switching off the last
  // one on is undone if allowSwitchOff is false, and a notifying call then still invokes
  // onValueChanged, with true.
  isOn_ = value;
  ToggleGroup* g = group_.Get();
  if (g && g->isActiveAndEnabled() && IsActive()) {
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      isOn_ = true;
      g->NotifyToggleOn(this, notify);
    }
  }
  PlayEffect();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect() {
  if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0, true);
}

void Toggle::InternalToggle() {
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

}  // namespace engine::ui
