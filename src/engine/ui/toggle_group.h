#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {

class Toggle;

// At most one of its toggles is on; with allowSwitchOff off, exactly one.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  // Switches the other toggles off.
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // Turns the first toggle on when none is and switching off is not allowed.
  void EnsureValidState();
  std::vector<Toggle*> toggles() const;

  void Start() override { EnsureValidState(); }

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui
