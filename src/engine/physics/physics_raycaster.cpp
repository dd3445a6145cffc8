#include "engine/physics/physics_raycaster.h"

#include "engine/physics/collider.h"
#include "engine/ui/event_system.h"

namespace engine {

PhysicsRaycaster::PhysicsRaycaster(const PhysicsRaycaster& other)
    : Component(other),
      screenRay(other.screenRay),
      eventCamera(other.eventCamera),
      eventMask(other.eventMask),
      maxDistance(other.maxDistance) {}

void PhysicsRaycaster::Raycast(const Vector2& screenPoint,
                               std::vector<ui::RaycastResult>& results) const {
  if (!screenRay) return;
  Vector3 origin, direction;
  if (!screenRay(screenPoint, origin, direction)) return;
  for (const RaycastHit& hit : Physics::RaycastAll(origin, direction, maxDistance, eventMask,
                                                   QueryTriggerInteraction::Collide)) {
    ui::RaycastResult r;
    r.gameObject = hit.gameObject();
    r.camera = eventCamera;
    r.screenPosition = screenPoint;
    r.worldPosition = hit.point;
    r.worldNormal = hit.normal;
    r.distance = hit.distance;
    results.push_back(r);
  }
}

void PhysicsRaycaster::OnEnable() {
  if (raycasterId_ != 0) return;
  Ref<PhysicsRaycaster> self(this);
  raycasterId_ = ui::EventSystem::AddRaycaster(
      [self](const ui::PointerEventData& data, std::vector<ui::RaycastResult>& results) {
        if (const PhysicsRaycaster* r = self.Get()) r->Raycast(data.position, results);
      });
}

void PhysicsRaycaster::OnDisable() {
  if (raycasterId_ == 0) return;
  ui::EventSystem::RemoveRaycaster(raycasterId_);
  raycasterId_ = 0;
}

void PhysicsRaycaster::OnDestroy() { OnDisable(); }

}  // namespace engine
