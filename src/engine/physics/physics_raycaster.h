#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/ui/event_data.h"

namespace engine {

// Lets the UI event system's pointer reach world objects: while enabled it
// adds the hits of a ray through the pointer's screen point (every collider
// along it, triggers included, nearest first) to the event system's hits.
// The ray comes from `screenRay`, else from a camera: the one set with
// UseCamera, else a component of its own object that is a ui::CanvasCamera.
// Without any, the raycaster adds nothing.
class PhysicsRaycaster : public Component {
 public:
  // The ray through a screen point (pixels, origin at the bottom left); false
  // when there is none (the point is off the camera's view).
  using ScreenRay =
      std::function<bool(const Vector2& screenPoint, Vector3& origin, Vector3& direction)>;

  PhysicsRaycaster() = default;
  PhysicsRaycaster(const PhysicsRaycaster& other);

  ScreenRay screenRay;
  // Reported as the hits' camera.
  Ref<Component> eventCamera;
  std::int32_t eventMask = Physics::kAllLayers;
  float maxDistance = Physics::kInfinity;

  // Takes rays from `camera`, a component that is a ui::CanvasCamera (false
  // when it is not one); reported as the hits' camera.
  bool UseCamera(Component& camera);

  // The hits at a screen point, in the event system's form.
  void Raycast(const Vector2& screenPoint, std::vector<ui::RaycastResult>& results) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The camera component to ask for rays, and the ray itself.
  Component* RayCamera() const;
  bool RayAt(const Vector2& screenPoint, Vector3& origin, Vector3& direction) const;

  Ref<Component> camera_;
  int raycasterId_ = 0;
};

}  // namespace engine
