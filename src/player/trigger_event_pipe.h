#pragma once

#include "player/i_trigger_event_handler.h"
#include "player/trigger_event_source.h"

namespace Core {

// Put on a moving object: raises its own trigger events when the object enters or leaves a
// compound trigger, so the object can react to the volumes it passes through.
class TriggerEventPipe : public TriggerEventSource, public ITriggerEventPipe {
 public:
  void OnTriggerEnter(engine::Collider& other, engine::SceneObject* originalEventSource) override;
  void OnTriggerExit(engine::Collider& other, engine::SceneObject* originalEventSource) override;
};

}  // namespace Core
