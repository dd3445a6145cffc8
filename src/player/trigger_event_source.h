#pragma once

#include "app/trigger_events.h"
#include "engine/core/component.h"
#include "player/i_trigger_events.h"

namespace engine {
class Collider;
}

namespace Core {

// A component that raises trigger enter and exit events wired in the scene.
class TriggerEventSource : public engine::Component, public ITriggerEvents {
 public:
  // Scene settings.
  bool isDebugEnabled = false;
  TriggerEvents triggerEvents;

  ColliderEvent& OnTriggerEnterEvent() override { return triggerEvents.OnTriggerEnterEvent(); }
  ColliderEvent& OnTriggerExitEvent() override { return triggerEvents.OnTriggerExitEvent(); }
  bool IsDebugEnabled() const { return isDebugEnabled; }

 protected:
  // Raises the event with the collider; nothing without listeners.
  static void Raise(ColliderEvent& event, engine::Collider& other);
};

}  // namespace Core
