/*
 * Opens a wheel of options by showing its panel, switching its buttons on or off and attaching one
 * listener to each offered button. `armed_` holds the listener ids, so that opening again can take
 * back exactly what the previous call added; closing clears the buttons completely.
 */
#include "game/scenarios/action_wheel.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/button.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using Core::Gui::PanelSupervision::PanelSupervisor;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ActionWheel>("ActionWheel");
  return true;
}();

}  // namespace

std::vector<engine::ui::Button*> ActionWheel::OptionButtons() const {
  std::vector<engine::ui::Button*> buttons;
  if (!HasOwner()) return buttons;
  for (engine::ui::Button* button : Owner().GetComponentsInChildren<engine::ui::Button>(true)) {
    // A button on the wheel's own object is left out, because switching it off would switch off
    // the whole wheel.
    if (&button->Owner() != &Owner()) buttons.push_back(button);
  }
  return buttons;
}

void ActionWheel::Disarm() {
  for (auto& [button, id] : armed_) {
    // Removes by id, so listeners added elsewhere stay. A button destroyed since then yields null
    // and is skipped.
    if (engine::ui::Button* live = button.Get()) live->onClick.Remove(id);
  }
  armed_.clear();
}

void ActionWheel::PoplulateWheel(const std::vector<engine::Ref<engine::SceneObject>>& wheelItems,
                                 Callback callbackAction) {
  if (!HasOwner()) return;
  PanelSupervisor::Instance().ShowPanel(Owner().Name());
  Disarm();
  for (engine::ui::Button* button : OptionButtons()) {
    engine::SceneObject& object = button->Owner();
    const bool offered = std::any_of(
        wheelItems.begin(), wheelItems.end(),
        [&object](const engine::Ref<engine::SceneObject>& item) { return item.Get() == &object; });
    if (!offered) {
      object.SetActive(false);
      continue;
    }
    object.SetActive(true);
    if (auto* entry = object.GetComponent<engine::TweenAnimation>()) entry->Restart();
    const std::string name = object.Name();
    // Callback and name are captured by value, since the listener outlives this call.
    const int id = button->onClick.Add([callbackAction, name] {
      if (callbackAction) callbackAction(name);
    });
    armed_.emplace_back(engine::Ref<engine::ui::Button>(button), id);
  }
}

void ActionWheel::CloseWheel() {
  if (!HasOwner()) return;
  PanelSupervisor::Instance().HidePanel(Owner().Name());
  for (engine::ui::Button* button : OptionButtons()) {
    button->Owner().SetActive(false);
    if (auto* entry = button->Owner().GetComponent<engine::TweenAnimation>()) entry->Rewind();
    button->onClick.Clear();
  }
  // Clear has already dropped the listeners, so the ids are stale and need no Remove.
  armed_.clear();
}
