/*
 * Keeps one selected index in step with a list of toggles. Init fills the list from the children
 * if needed, subscribes to each toggle and reads the initial choice. From then on a change of a
 * toggle leads to EvaluateSelection, which finds the first one that is on and passes its index to
 * SetSelectedIndex. The events are raised only there, and only for a different index, so several
 * toggle changes leading to the same index are reported once.
 */
#include "ui/widgets/indexed_toggle_group.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<IndexedToggleGroup>("Core.Gui.IndexedToggleGroup");
  return true;
}();

}  // namespace

// Code listeners, subscriptions, the index and the initialised flag are not carried over, so the
// copy runs its own Init.
IndexedToggleGroup::IndexedToggleGroup(const IndexedToggleGroup& other)
    : engine::Component(other),
      toggles(other.toggles),
      toggleGroup(other.toggleGroup),
      onSelectionChanged_(other.onSelectionChanged_) {}

engine::ui::ToggleGroup* IndexedToggleGroup::ToggleGroup() const {
  if (engine::ui::ToggleGroup* group = toggleGroup.Get()) return group;
  return Owner().GetComponent<engine::ui::ToggleGroup>();
}

void IndexedToggleGroup::Subscribe() {
  // Dropping the old listeners first makes a repeated call harmless: no toggle ends up with two.
  Unsubscribe();
  engine::Ref<IndexedToggleGroup> self(this);
  for (const auto& ref : toggles) {
    engine::ui::Toggle* toggle = ref.Get();
    if (!toggle) continue;
    const int id = toggle->onValueChanged.Add([self](bool) {
      if (IndexedToggleGroup* group = self.Get()) group->EvaluateSelection();
    });
    subscriptions_.push_back({ref, id});
  }
}

void IndexedToggleGroup::Unsubscribe() {
  for (const Subscription& s : subscriptions_)
    if (engine::ui::Toggle* toggle = s.toggle.Get()) toggle->onValueChanged.Remove(s.id);
  subscriptions_.clear();
}

void IndexedToggleGroup::EvaluateSelection() {
  int index = -1;
  for (std::size_t i = 0; i < toggles.size(); ++i) {
    if (engine::ui::Toggle* toggle = toggles[i].Get(); toggle && toggle->isOn()) {
      index = static_cast<int>(i);
      break;
    }
  }
  SetSelectedIndex(index);
}

void IndexedToggleGroup::SetToggles(std::vector<engine::Ref<engine::ui::Toggle>> value) {
  Unsubscribe();
  toggles = std::move(value);
  Subscribe();
  // An empty list has no index to clamp into.
  const int last = static_cast<int>(toggles.size()) - 1;
  // With index 2, a new list of two toggles gives 1. With -1, a list that is not empty gives 0,
  // even if no toggle is on.
  SetSelectedIndex(last < 0 ? -1 : std::clamp(selectedIndex_, 0, last));
}

void IndexedToggleGroup::SetSelectedIndex(int value) {
  if (value == selectedIndex_) return;
  selectedIndex_ = value;
  selectionChanged_.Invoke(value);
  onSelectionChanged_.Invoke();
}

// Going from 2 to 0, switching toggle 0 on already moves the index through its listener. The last
// call then changes nothing; it matters when no toggle reported a change.
void IndexedToggleGroup::SetActiveToggle(int index) {
  if (index < 0 || index >= static_cast<int>(toggles.size()) || index == selectedIndex_) return;
  for (std::size_t i = 0; i < toggles.size(); ++i)
    if (engine::ui::Toggle* toggle = toggles[i].Get())
      toggle->SetIsOn(static_cast<int>(i) == index);
  SetSelectedIndex(index);
}

void IndexedToggleGroup::TurnOffAllToggles() {
  if (toggles.empty()) return;
  // Must come before the loop, since a toggle group otherwise keeps its last toggle on. The
  // setting stays on afterwards.
  if (engine::ui::ToggleGroup* group = ToggleGroup()) group->allowSwitchOff = true;
  for (const auto& ref : toggles)
    if (engine::ui::Toggle* toggle = ref.Get()) toggle->SetIsOn(false);
  SetSelectedIndex(-1);
}

void IndexedToggleGroup::Init() {
  if (isInitialized_) return;
  isInitialized_ = true;
  if (toggles.empty()) {
    std::vector<engine::Ref<engine::ui::Toggle>> children;
    // Inactive children count too; a toggle on this object itself is left out.
    for (engine::ui::Toggle* toggle : Owner().GetComponentsInChildren<engine::ui::Toggle>(true))
      if (&toggle->Owner() != &Owner()) children.emplace_back(toggle);
    SetToggles(std::move(children));
  }
  if (!toggles.empty()) {
    // After the filling above this subscribes afresh. EvaluateSelection then replaces the clamped
    // index with that of the toggle that is really on.
    Subscribe();
    EvaluateSelection();
  }
}

void IndexedToggleGroup::Awake() { Init(); }

void IndexedToggleGroup::OnDestroy() { Unsubscribe(); }

}  // namespace Core::Gui
