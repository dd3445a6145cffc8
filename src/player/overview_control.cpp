/*
 * Turns a released left click on the floor into a walk. Update() runs the base control first,
 * leaves early unless the camera lock, navigation setting, state, button and ray all permit a
 * walk, then switches the state, gives the agent the hit point and requests arrival handling.
 */
#include "player/overview_control.h"

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace Core {
namespace {

constexpr int kLeftButton = 0;

const bool kRegistered = [] {
  auto builder = engine::TypeRegistry::Register<OverviewControl>("Core.OverviewControl");
  PlayerControl::SceneFields(builder.BaseType<PlayerControl>());
  return true;
}();

}  // namespace

void OverviewControl::Update() {
  PlayerControl::Update();
  if (LockCameraState() || !enableNavMeshNavigation) return;
  // The walking state is let through so that a click during a walk can redirect it.
  if (State() != SmoothMotion::PLAYER_CONTROLLER && State() != SmoothMotion::NAV_MESH_CONTROLLER)
    return;
  if (!engine::Input::GetMouseButtonUp(kLeftButton)) return;
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Vector3 mouse = engine::Input::mousePosition();
  const Ray ray = ScreenPointToRay(camera->Owner().GetTransform(), {mouse.x, mouse.y});
  engine::RaycastHit hit;
  // Only one hit is examined: a crate in front of the floor stops the click unless it is on layer
  // 9.
  if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, kClickRange, kClickLayers) ||
      !hit.collider || hit.collider->Owner().tag() != "Floor")
    return;
  SetState(SmoothMotion::NAV_MESH_CONTROLLER);
  if (engine::NavMeshAgent* agent = Agent()) agent->SetDestination(hit.point);
  SetShouldHandleArrival(true);
}

}  // namespace Core
