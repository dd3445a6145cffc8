/*
 * Keeps a walk marker's point and visibility, and hands the marker to the hub, if there is one, at
 * start. The agent overload picks a point and passes it to the point overload, which stores it.
 */
#include "player/nav_point_icon.h"

#include "app/brisdal_sim.h"
#include "engine/core/type_registry.h"
#include "engine/nav/nav_mesh_agent.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<NavPointIcon>("Core.NavPointIcon");
  return true;
}();

}  // namespace

void NavPointIcon::Start() {
  if (BrisdalSim* hub = BrisdalSim::Instance())
    hub->SetNavPointIcon(engine::Ref<NavPointIcon>(this));
}

void NavPointIcon::SetMarker(const engine::NavMeshAgent& agent) {
  const std::vector<engine::Vector3> corners = agent.pathCorners();
  const bool planned = agent.hasPath() && !agent.pathPending() && corners.size() > 1;
  // Virtual call: a subclass overriding the point overload gets this target too.
  SetMarker(planned ? corners.back() : agent.destination());
}

void NavPointIcon::SetMarker(const engine::Vector3& target) {
  markedPoint_ = target;
  shown_ = true;
}

void NavPointIcon::Hide() { shown_ = false; }

}  // namespace Core
