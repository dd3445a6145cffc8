#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/math_types.h"

namespace engine {
class SceneObject;
}

namespace testsupport {

// One waypoint of a test graph: its object, placement and the fields of its node component.
struct Waypoint {
  std::string name;
  engine::Vector3 position{0, 0, 0};
  nlohmann::json fields = nlohmann::json::object();
  std::string type = "Core.NavigationNode";
  float yaw = 0;
};

// Loads the scene "Waypoints" from a scene document: the object "NavigationNodes" with the graph
// component (its fields as given; by default it leaves the hub alone) and the waypoints as its
// children, each with a renderer. Answers the object "NavigationNodes"; the nodes start in the
// next frame.
engine::SceneObject* LoadWaypointScene(const std::vector<Waypoint>& waypoints,
                                       const nlohmann::json& graphFields = {
                                           {"hookUpBrisdalSim", false}});

// A solid box in the active scene: `center` and `size` in metres.
engine::SceneObject* AddWall(const std::string& name, const engine::Vector3& center,
                             const engine::Vector3& size);

}  // namespace testsupport
