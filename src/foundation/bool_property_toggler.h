#pragma once

#include <string>

#include "app/bool_event.h"
#include "app/scene_event.h"
#include "engine/core/component.h"

namespace Core::Utilities {

// A named boolean with change events, for wiring in the scene.
class BoolPropertyToggler : public engine::Component {
 public:
  struct BoolFlipEvents {
    BoolEvent onFlipped;
    SceneEvent<> onBecameTrue;
    SceneEvent<> onBecameFalse;
  };

  std::string internalName = "Unnamed";
  bool fireEventsOnInit = false;
  BoolFlipEvents events;
  bool isDebugEnabled = false;

  bool Value() const { return value_; }
  // A change stores the value and fires the events; setting the same value does nothing.
  void SetValue(bool value);
  void Toggle() { SetValue(!value_); }
  void FireEvents();

  void Awake() override;

 private:
  bool value_ = false;
};

}  // namespace Core::Utilities
