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
// The camera supplies the ray; without one the raycaster adds nothing.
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

  // The hits at a screen point, in the event system's form.
  void Raycast(const Vector2& screenPoint, std::vector<ui::RaycastResult>& results) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int raycasterId_ = 0;
};

}  // namespace engine
