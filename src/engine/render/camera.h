#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/ui/canvas_camera.h"

namespace engine {

// A plane n·p + d = 0; the normal points to the side that counts as inside.
struct Plane {
  Vector3 normal{0, 1, 0};
  float distance = 0;

  Plane() = default;
  Plane(const Vector3& inNormal, const Vector3& inPoint);
  float GetDistanceToPoint(const Vector3& point) const {
    return glm::dot(normal, point) + distance;
  }
  // The distance along the ray to the plane; false for a ray parallel to it or one that meets it
  // behind its origin (enter is then 0, or the negative distance).
  bool Raycast(const Vector3& origin, const Vector3& direction, float& enter) const;
};

// A camera as data: nothing is drawn, but points convert between the world, the camera's viewport
// (0..1 over its screen rectangle, z = distance in front of the camera along its forward axis) and
// screen pixels, for a perspective or an orthographic projection. The camera looks along its
// transform's forward (+z) with up +y.
class Camera : public Component, public ui::CanvasCamera {
 public:
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in world units
  // The part of the screen the camera renders to, in 0..1 of the screen.
  Rect rect{0, 0, 1, 1};
  float depth = 0;
  // The layers the camera sees, one bit per layer (bit n for layer n); all of them by default.
  int cullingMask = -1;

  // The enabled camera tagged "MainCamera" (the first found); none when there is none.
  static Camera* main();
  static const std::vector<Camera*>& allCameras();

  // Vertical, in degrees.
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  // Width over height: the one set, else that of the camera's screen rectangle.
  float aspect() const;
  void SetAspect(float widthOverHeight) { aspect_ = widthOverHeight; }
  void ResetAspect() { aspect_ = 0; }
  float nearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
  float farClipPlane() const { return farClipPlane_; }
  void SetFarClipPlane(float distance) { farClipPlane_ = distance; }

  Rect pixelRect() const;
  // Takes the other camera's settings (projection, planes, screen rectangle, depth, culling mask);
  // the object, its transform and its tag stay this camera's own.
  void CopyFrom(const Camera& other);
  // Whether the camera sees objects on that layer (0..31).
  bool SeesLayer(int layer) const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const override;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const override;
  void ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& direction) const override;
  // The six planes of the view volume, normals pointing inwards: left, right, down, up, near, far.
  std::array<Plane, 6> CalculateFrustumPlanes() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Half the view's width and height at distance 1 (perspective) or in world units (orthographic).
  Vector2 HalfExtent() const;

  float fieldOfView_ = 60;
  float aspect_ = 0;  // 0: follow the screen rectangle
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000;
};

}  // namespace engine
