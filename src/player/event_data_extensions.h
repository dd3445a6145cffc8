#pragma once

#include "engine/core/scene_object.h"
#include "engine/ui/event_data.h"

namespace Core {

class EventDataExtensions {
 public:
  // The object being dragged in that event; null when nothing is dragged.
  static engine::SceneObject* GetDragObject(const engine::ui::PointerEventData& data);
};

}  // namespace Core
