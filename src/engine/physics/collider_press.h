#pragma once

#include <vector>

#include "engine/core/math_types.h"

namespace engine {

class SceneObject;

// Implemented by components that answer the mouse button going down over their object's
// collider. Each frame in which the left button goes down, a ray through the pointer from the main
// camera picks the first collider it meets (default ray-cast layers, triggers included); every
// enabled component of that collider's object implementing this hears OnMouseDown, in component
// order. The world's UI is not asked: a collider in front (a panel's world blocker) takes the
// press.
class ColliderPressHandler {
 public:
  virtual ~ColliderPressHandler() = default;
  virtual void OnMouseDown() = 0;
  // Whether a press does something now; the terminal lists only armed objects as pressable.
  virtual bool PressArmed() const { return true; }
};

class ColliderPresses {
 public:
  // The object whose collider the main camera's ray through the screen point meets first; null
  // without a main camera or a hit.
  static SceneObject* ObjectAt(const Vector2& screenPoint);
  // Hands a press at the screen point to the handlers of that object; false when none heard it.
  static bool PressAt(const Vector2& screenPoint);
  // The objects a press would reach now: active, with an enabled collider and an enabled handler
  // that is armed; in the order the scenes list them.
  static std::vector<SceneObject*> Armed();
};

}  // namespace engine
