/*
 * Converts between screen points and a rectangle's plane, with or without a camera. Hit testing is
 * a chain: the screen point becomes a ray, the ray meets the rectangle's plane, the meeting point
 * goes into local space and is compared with rect(). A null camera means that world x and y are
 * already screen pixels.
 */
#include "engine/ui/rect_transform_utility.h"

#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

Vector2 RectTransformUtility::WorldToScreenPoint(const CanvasCamera* camera, const Vector3& world) {
  if (!camera) return {world.x, world.y};
  Vector3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screen,
                                                              const CanvasCamera* camera,
                                                              Vector3& world) {
  world = Vector3(0);
  // Without a camera the ray starts far down the z axis and runs straight along it, so x and y
  // pass through unchanged on a plane facing it.
  Vector3 origin{screen.x, screen.y, -100000.0f};
  Vector3 direction{0, 0, 1};
  if (camera) camera->ScreenPointToRay(screen, origin, direction);
  rect.ForceUpdateRectTransforms();
  const Transform& t = rect.GetTransform();
  // The normal's sign cancels out in the division below, so a rectangle turned away is met as
  // well.
  Vector3 normal = t.rotation() * Vector3(0, 0, -1);
  Vector3 point = t.position();
  float denom = glm::dot(direction, normal);
  // The plane is edge-on to the ray and gives no usable meeting point; `world` stays zero.
  if (std::abs(denom) < 1e-8f) return false;
  float distance = glm::dot(point - origin, normal) / denom;
  world = origin + direction * distance;
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screen,
                                                              const CanvasCamera* camera,
                                                              Vector2& local) {
  local = Vector2(0);
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
  // Undoing the Transform removes rotation and scale and makes the point relative to the pivot, as
  // rect() is.
  Vector3 l = rect.GetTransform().InverseTransformPoint(world);
  local = {l.x, l.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        const Vector2& screen,
                                                        const CanvasCamera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
  Rect r = rect.rect();
  // Edges count as inside, so a point on a shared border hits the top-most rectangle.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Rect RectTransformUtility::ScreenRect(const RectTransform& rect, const CanvasCamera* camera) {
  float inf = std::numeric_limits<float>::infinity();
  // The bounds start inverted so that the first corner sets both. A rotated rectangle yields its
  // axis-aligned bounding box.
  Vector2 lo{inf, inf}, hi{-inf, -inf};
  for (const Vector3& corner : rect.GetWorldCorners()) {
    Vector2 s = WorldToScreenPoint(camera, corner);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace engine::ui
