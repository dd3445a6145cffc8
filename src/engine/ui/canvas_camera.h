#pragma once

#include "engine/core/math_types.h"

namespace engine::ui {

// What the UI needs of a camera: a camera component implements this so that
// screen-space-camera and world-space canvases can convert between screen
// pixels and the world. A canvas without such a camera works in screen pixels.
class CanvasCamera {
 public:
  virtual ~CanvasCamera() = default;
  // Screen pixels in x and y; z is the distance in front of the camera.
  virtual Vector3 WorldToScreenPoint(const Vector3& world) const = 0;
  // The inverse: z of `screen` is the distance in front of the camera.
  virtual Vector3 ScreenToWorldPoint(const Vector3& screen) const = 0;
  virtual void ScreenPointToRay(const Vector2& screen, Vector3& origin,
                                Vector3& direction) const = 0;
};

}  // namespace engine::ui
