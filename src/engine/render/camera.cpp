/*
 * Converts points between world, viewport and screen space, builds picking rays and frustum
 * planes, and keeps the list of enabled cameras. Viewport x and y run from 0 to 1 across the view,
 * and z is the distance along the camera's forward axis in all of the conversions. HalfExtent
 * gives the size of the view to the projections and the planes, so they agree with each other,
 * while pixelRect ties the viewport to the screen. Cameras enter the list in OnEnable and leave it
 * in OnDisable or OnDestroy.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

// The pointers do not own the cameras, so each one must be erased before its camera is freed.
std::vector<Camera*>& Registry() {
  static std::vector<Camera*> cameras;
  return cameras;
}

// The lambda runs during static initialisation, which registers the type without an explicit call;
// the constant exists only to trigger it.
const bool kRegistered = [] {
  TypeRegistry::Register<Camera>("Camera")
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("rect",
             [](Camera& c, const nlohmann::json& v) {
               // [x, y, width, height] in 0..1 of the screen.
               if (!v.is_array() || v.size() != 4)
                 throw std::invalid_argument("expected [x, y, width, height], got " + v.dump());
               // All four values are read before the assignment, so an element of the wrong type,
               // such as a string, throws and leaves rect as it was.
               c.rect =
                   Rect{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
             })
      .Field("fieldOfView",
             [](Camera& c, const nlohmann::json& v) { c.SetFieldOfView(v.get<float>()); })
      .Field("aspect", [](Camera& c, const nlohmann::json& v) { c.SetAspect(v.get<float>()); })
      .Field("nearClipPlane",
             [](Camera& c, const nlohmann::json& v) { c.SetNearClipPlane(v.get<float>()); })
      .Field("farClipPlane",
             [](Camera& c, const nlohmann::json& v) { c.SetFarClipPlane(v.get<float>()); });
  return true;
}();

}  // namespace

// Points p on the plane satisfy dot(normal, p) + distance = 0. With normal (0, 2, 0) and point (0,
// 3, 0), the stored normal is (0, 1, 0) and distance is -3. The input normal must not have zero
// length, as it is normalised.
Plane::Plane(const Vector3& inNormal, const Vector3& inPoint)
    : normal(glm::normalize(inNormal)), distance(-glm::dot(normal, inPoint)) {}

bool Plane::Raycast(const Vector3& origin, const Vector3& direction, float& enter) const {
  const float along = glm::dot(direction, normal);
  // Solves the plane equation for origin + enter * direction. From height 10 straight down onto
  // the plane at height 3, along is -1 and toPlane is -7, so enter is 7. It is measured in lengths
  // of direction, so it is a distance only for a unit vector.
  const float toPlane = -glm::dot(origin, normal) - distance;
  // The ray is nearly parallel to the plane, and dividing by along would give a huge or infinite
  // result.
  if (std::abs(along) < 1e-6f) {
    enter = 0;
    return false;
  }
  enter = toPlane / along;
  // A plane behind the origin gives false, but enter still holds the negative value.
  return enter > 0;
}

Camera* Camera::main() {
  // With several tagged cameras, the one enabled earliest wins, as the list keeps the order of
  // enabling.
  for (Camera* camera : Registry())
    if (camera->isActiveAndEnabled() && camera->Owner().CompareTag("MainCamera")) return camera;
  return nullptr;
}

// This is the live list, so enabling or disabling a camera while iterating over it can invalidate
// the iterators.
const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

void Camera::OnEnable() {
  auto& cameras = Registry();
  if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
}

void Camera::OnDisable() { std::erase(Registry(), this); }
// Erasing a pointer that is already gone does nothing, so this can follow OnDisable.
void Camera::OnDestroy() { std::erase(Registry(), this); }

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

void Camera::CopyFrom(const Camera& other) {
  if (&other == this) return;
  orthographic = other.orthographic;
  orthographicSize = other.orthographicSize;
  rect = other.rect;
  depth = other.depth;
  cullingMask = other.cullingMask;
  // The stored fields are copied directly. In particular, an aspect_ that is not above 0 stays so,
  // and the copy goes on deriving its aspect from its own pixel rectangle.
  fieldOfView_ = other.fieldOfView_;
  aspect_ = other.aspect_;
  nearClipPlane_ = other.nearClipPlane_;
  farClipPlane_ = other.farClipPlane_;
}

bool Camera::SeesLayer(int layer) const {
  // Shifting a 32-bit value by a negative amount or by 32 and more is undefined, so the range is
  // checked first. As an example, mask 5 sees layers 0 and 2.
  if (layer < 0 || layer > 31) return false;
  return (static_cast<unsigned>(cullingMask) >> layer) & 1u;
}

float Camera::aspect() const {
  // A positive aspect_ overrides the screen. Otherwise, half the width of a 1920 by 1080 screen
  // gives 960 / 1080, about 0.89, and a rectangle without height falls back to 1.
  if (aspect_ > 0) return aspect_;
  const Rect pixels = pixelRect();
  return pixels.height > 0 ? pixels.width / pixels.height : 1;
}

// For perspective this is half the view at distance 1, to be multiplied by depth: a field of view
// of 90 degrees gives a half height of 1. For orthographic it holds at every depth.
Vector2 Camera::HalfExtent() const {
  const float halfHeight =
      orthographic ? orthographicSize : std::tan(glm::radians(fieldOfView_) * 0.5f);
  return {halfHeight * aspect(), halfHeight};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Transform& t = Owner().GetTransform();
  const Vector3 local = glm::inverse(t.rotation()) * (world - t.position());
  const Vector2 half = HalfExtent();
  // A point behind the camera keeps its z below 0; its x and y come out mirrored, as the
  // projection through the eye gives them.
  const float scale = orthographic ? 1.0f : (std::abs(local.z) < 1e-12f ? 1e-12f : local.z);
  // With half.x = 1, a perspective point at local x 1 and depth 2 lands at 0.5 + 0.5 * 1 / 2 =
  // 0.75. The returned z is the true depth, not the adjusted divisor.
  return {0.5f + 0.5f * local.x / (half.x * scale), 0.5f + 0.5f * local.y / (half.y * scale),
          local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const Transform& t = Owner().GetTransform();
  const Vector2 half = HalfExtent();
  const float scale = orthographic ? 1.0f : viewport.z;
  // Reverses the projection: viewport x 0.75 at depth 2 gives 0.25 * 2 * 1 * 2 = 1 again. In
  // perspective a depth of 0 gives the camera's position whatever x and y are.
  const Vector3 local{(viewport.x - 0.5f) * 2 * half.x * scale,
                      (viewport.y - 0.5f) * 2 * half.y * scale, viewport.z};
  return t.position() + t.rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  const Rect pixels = pixelRect();
  return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  const Rect pixels = pixelRect();
  // An empty rectangle gives 0 instead of dividing by zero.
  return {pixels.width != 0 ? (screen.x - pixels.x) / pixels.width : 0,
          pixels.height != 0 ? (screen.y - pixels.y) / pixels.height : 0, screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

void Camera::ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& direction) const {
  // The ray starts on the near plane. The perspective direction is taken from the eye to that
  // point, so the near distance must not be 0 there; orthographic rays all run parallel to
  // forward.
  origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane_});
  if (orthographic) {
    direction = Owner().GetTransform().forward();
  } else {
    direction = glm::normalize(origin - Owner().GetTransform().position());
  }
}

// The order is left, right, bottom, top, near, far, with normals pointing inwards, so a point is
// inside when dot(normal, p) + distance is at least 0 for all six.
std::array<Plane, 6> Camera::CalculateFrustumPlanes() const {
  const Transform& t = Owner().GetTransform();
  const Quaternion r = t.rotation();
  const Vector3 eye = t.position();
  const Vector3 forward = r * Vector3(0, 0, 1), right = r * Vector3(1, 0, 0),
                up = r * Vector3(0, 1, 0);
  const Vector2 half = HalfExtent();
  std::array<Plane, 6> planes;
  if (orthographic) {
    planes[0] = Plane(right, eye - right * half.x);
    planes[1] = Plane(-right, eye + right * half.x);
    planes[2] = Plane(up, eye - up * half.y);
    planes[3] = Plane(-up, eye + up * half.y);
  } else {
    // Each side plane holds the eye and one edge of the view at distance 1.
    const Vector3 leftEdge = forward - right * half.x, rightEdge = forward + right * half.x;
    const Vector3 downEdge = forward - up * half.y, upEdge = forward + up * half.y;
    // The order of the operands decides which way the normal points. With half.x = 1 this one is
    // right + forward, facing into the view; swapping them would turn it outwards.
    planes[0] = Plane(glm::cross(up, leftEdge), eye);
    planes[1] = Plane(glm::cross(rightEdge, up), eye);
    planes[2] = Plane(glm::cross(downEdge, right), eye);
    planes[3] = Plane(glm::cross(right, upEdge), eye);
  }
  planes[4] = Plane(forward, eye + forward * nearClipPlane_);
  planes[5] = Plane(-forward, eye + forward * farClipPlane_);
  return planes;
}

}  // namespace engine
