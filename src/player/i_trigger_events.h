#pragma once

#include "app/collider_event.h"

namespace Core {

// Something that raises events when colliders enter and leave its trigger volume.
class ITriggerEvents {
 public:
  virtual ~ITriggerEvents() = default;
  virtual ColliderEvent& OnTriggerEnterEvent() = 0;
  virtual ColliderEvent& OnTriggerExitEvent() = 0;
};

}  // namespace Core
