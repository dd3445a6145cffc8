// Registers the navigation components with the type registry so that scene
// files create and configure them.
#include <nlohmann/json.hpp>

#include "engine/core/scene_file.h"
#include "engine/core/type_registry.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"

namespace engine {
namespace {

using nlohmann::json;

// The initialiser runs with this file's static initialisation, so no other code has to call it.
// The constant exists only to give the lambda something to initialise.
const bool kRegistered = [] {
  TypeRegistry::Register<NavMeshSource>("Engine.NavMeshSource")
      .Field("walkable", &NavMeshSource::walkable);
  // The six build settings sit inside the nested settings struct, which a plain member pointer
  // cannot reach. Their lambdas convert the JSON number and write the nested member, so an
  // agentRadius of 0.3 lands in settings.agentRadius.
  TypeRegistry::Register<NavMeshSurface>("Engine.NavMeshSurface")
      .Field("agentRadius",
             [](NavMeshSurface& s, const json& j) { s.settings.agentRadius = j.get<float>(); })
      .Field("agentHeight",
             [](NavMeshSurface& s, const json& j) { s.settings.agentHeight = j.get<float>(); })
      .Field("agentClimb",
             [](NavMeshSurface& s, const json& j) { s.settings.agentClimb = j.get<float>(); })
      .Field("agentSlope",
             [](NavMeshSurface& s, const json& j) { s.settings.agentSlope = j.get<float>(); })
      .Field("cellSize",
             [](NavMeshSurface& s, const json& j) { s.settings.cellSize = j.get<float>(); })
      .Field("cellHeight",
             [](NavMeshSurface& s, const json& j) { s.settings.cellHeight = j.get<float>(); })
      .Field("buildOnStart", &NavMeshSurface::buildOnStart);
  TypeRegistry::Register<NavMeshObstacle>("Engine.NavMeshObstacle")
      .Field("shape",
             [](NavMeshObstacle& o, const json& j) {
               // Scene files hold the shape as an integer that must match the enumerator's value,
               // so reordering Shape changes the meaning of existing files.
               o.shape = static_cast<NavMeshObstacle::Shape>(j.get<int>());
             })
      .Field("center",
             [](NavMeshObstacle& o, const json& j) { o.center = SceneFile::ReadVector3(j); })
      .Field("size", [](NavMeshObstacle& o, const json& j) { o.size = SceneFile::ReadVector3(j); })
      .Field("radius", &NavMeshObstacle::radius)
      .Field("height", &NavMeshObstacle::height)
      .Field("carving", &NavMeshObstacle::carving);
  // The strings are the keys that scene files use. Renaming a member leaves those files valid as
  // long as its string stays the same, while changing a string breaks them.
  TypeRegistry::Register<NavMeshAgent>("Engine.NavMeshAgent")
      .Field("speed", &NavMeshAgent::speed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("baseOffset", &NavMeshAgent::baseOffset)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation);
  return true;
}();

}  // namespace
}  // namespace engine
