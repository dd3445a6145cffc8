/*
 * Holds the registered toggles and switches the rest off when one goes on. It calls back into
 * Toggle::Set, which may ask AnyTogglesOn in turn, so a toggle must store its on state before
 * notifying. Loops run over the copy from toggles(), so listeners can register or unregister
 * without upsetting the iteration.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/ui/toggle.h"

namespace engine::ui {

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (auto& t : toggles_)
    if (t) out.push_back(t.Get());
  return out;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  for (auto& t : toggles_)
    if (t.Get() == toggle) return;
  toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  for (Toggle* t : toggles()) {
    if (t == toggle) continue;
    if (sendCallback)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn()) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  auto on = ActiveToggles();
  return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool old = allowSwitchOff;
  // Without this, Toggle::Set would turn the last active toggle straight back on.
  allowSwitchOff = true;
  for (Toggle* t : toggles()) {
    if (sendCallback)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
  auto all = toggles();
  if (!allowSwitchOff && !AnyTogglesOn() && !all.empty()) {
    all.front()->SetIsOn(true);
    NotifyToggleOn(all.front());
  }
  // More than one on (set up that way): keep the first.
  auto on = ActiveToggles();
  // The first stays on, so Toggle::Set accepts the others going off even when allowSwitchOff is
  // false. First means earliest registered.
  if (on.size() > 1)
    for (std::size_t i = 1; i < on.size(); ++i) on[i]->SetIsOn(false);
}

}  // namespace engine::ui
