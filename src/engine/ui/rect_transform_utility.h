#pragma once

#include "engine/core/math_types.h"
#include "engine/ui/canvas_camera.h"

namespace engine::ui {

class RectTransform;

// Conversions between screen pixels and UI rectangles. A null camera means
// screen-space overlay: world x and y are screen pixels.
class RectTransformUtility {
 public:
  static Vector2 WorldToScreenPoint(const CanvasCamera* camera, const Vector3& world);
  // The point where the screen ray meets the rectangle's plane.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screen,
                                                 const CanvasCamera* camera, Vector3& world);
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screen,
                                                 const CanvasCamera* camera, Vector2& local);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screen,
                                           const CanvasCamera* camera);
  // Bounding rectangle of the four world corners on screen.
  static Rect ScreenRect(const RectTransform& rect, const CanvasCamera* camera);
};

}  // namespace engine::ui
