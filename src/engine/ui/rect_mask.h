#pragma once

#include "engine/core/component.h"
#include "engine/ui/canvas_camera.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

// Clips the graphics below it to its own rectangle: nothing outside the
// rectangle is shown or hit by the pointer.
class RectMask2D : public Component {
 public:
  // False when a mask above the object hides the screen point.
  static bool IsPointVisible(const SceneObject& object, const Vector2& screenPoint,
                             const CanvasCamera* camera);
};

// A mask shaped by the graphic on its object (headless: its rectangle).
class Mask : public RectMask2D {
 public:
  bool showMaskGraphic = true;
};

}  // namespace engine::ui
