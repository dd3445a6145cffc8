#pragma once

#include "app/scene_event.h"
#include "engine/core/component.h"
#include "engine/physics/collider_press.h"

// Raises a scene-wired event when the mouse button goes down over its object's collider.
class ColliderEventsExposer : public engine::Component, public engine::ColliderPressHandler {
 public:
  Core::SceneEvent<> onMouseDownHappened;
  Core::SceneEvent<>& OnMouseDownHappened() { return onMouseDownHappened; }

  void OnMouseDown() override { onMouseDownHappened.Invoke(); }
};
