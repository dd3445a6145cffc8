#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "foundation/highlander.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
}
}  // namespace engine

// The radial menu of options around the point of interest. It sits on the wheel panel's object
// (the panel is named like that object); its option buttons are descendants, and an open wheel
// calls back with the name of the pressed button's object ("DiscussRed", "Pry", "Ignore").
class ActionWheel : public Core::Utilities::Highlander<ActionWheel> {
 public:
  using Callback = std::function<void(const std::string&)>;

  ActionWheel() = default;
  // A copy arms nothing of the original's buttons.
  ActionWheel(const ActionWheel& other) : Highlander(other) {}

  // Shows the wheel with the buttons of `wheelItems`, each playing its entry tween and armed to
  // call back with its object's name; the other buttons are switched off. A wheel still open
  // from an earlier call is disarmed first, so one press calls back once.
  void PoplulateWheel(const std::vector<engine::Ref<engine::SceneObject>>& wheelItems,
                      Callback callbackAction);
  // Hides the wheel; every button is switched off, its tween rewound and its listeners removed.
  void CloseWheel();

 private:
  // The option buttons below the wheel's object, inactive ones included, in hierarchy order.
  std::vector<engine::ui::Button*> OptionButtons() const;
  void Disarm();

  // The listeners this wheel added, by button.
  std::vector<std::pair<engine::Ref<engine::ui::Button>, int>> armed_;
};
