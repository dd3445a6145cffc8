/*
 * Feeds world colliders into the UI event system's hit list. Enabling registers a callback that
 * passes the pointer position to Raycast, which gets a ray from RayAt, casts it and appends one
 * result per hit. The stored id is zero while no callback is registered, so a repeated enable or
 * disable does nothing.
 */
#include "engine/physics/physics_raycaster.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/ui/canvas_camera.h"
#include "engine/ui/event_system.h"

namespace engine {

// raycasterId_ is left out, so the copy starts at 0 and registers its own callback. A copied id
// would make OnEnable return early and OnDisable remove the other raycaster's callback.
PhysicsRaycaster::PhysicsRaycaster(const PhysicsRaycaster& other)
    : Component(other),
      screenRay(other.screenRay),
      eventCamera(other.eventCamera),
      eventMask(other.eventMask),
      maxDistance(other.maxDistance),
      camera_(other.camera_) {}

bool PhysicsRaycaster::UseCamera(Component& camera) {
  if (!dynamic_cast<const ui::CanvasCamera*>(&camera)) return false;
  camera_ = &camera;
  eventCamera = &camera;
  return true;
}

Component* PhysicsRaycaster::RayCamera() const {
  // A camera that has been destroyed reads as null here, and the search falls back to this
  // object's own components.
  if (Component* c = camera_.Get()) return c;
  if (!HasOwner()) return nullptr;
  for (const auto& c : Owner().Components())
    if (dynamic_cast<const ui::CanvasCamera*>(c.get())) return c.get();
  return nullptr;
}

bool PhysicsRaycaster::RayAt(const Vector2& screenPoint, Vector3& origin,
                             Vector3& direction) const {
  if (screenRay) return screenRay(screenPoint, origin, direction);
  const auto* camera = dynamic_cast<const ui::CanvasCamera*>(RayCamera());
  if (!camera) return false;
  camera->ScreenPointToRay(screenPoint, origin, direction);
  return true;
}

void PhysicsRaycaster::Raycast(const Vector2& screenPoint,
                               std::vector<ui::RaycastResult>& results) const {
  Vector3 origin, direction;
  if (!RayAt(screenPoint, origin, direction)) return;
  // An eventCamera set by hand is reported even when the ray came from elsewhere.
  const Ref<Component> camera = eventCamera ? eventCamera : Ref<Component>(RayCamera());
  for (const RaycastHit& hit : Physics::RaycastAll(origin, direction, maxDistance, eventMask,
                                                   QueryTriggerInteraction::Collide)) {
    ui::RaycastResult r;
    r.gameObject = hit.gameObject();
    r.camera = camera;
    r.screenPosition = screenPoint;
    r.worldPosition = hit.point;
    r.worldNormal = hit.normal;
    r.distance = hit.distance;
    results.push_back(r);
  }
}

void PhysicsRaycaster::OnEnable() {
  if (raycasterId_ != 0) return;
  // The callback holds a Ref instead of `this`, so a call after the component is gone adds
  // nothing.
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
