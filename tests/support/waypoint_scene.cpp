/*
 * Turns a list of waypoints into a scene document and loads it through the engine's own scene file
 * code, so the nodes are wired as they would be from a file. Walls are added separately as plain
 * objects, after the load, since they go into the active scene.
 */
#include "tests/support/waypoint_scene.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"

namespace testsupport {

engine::SceneObject* LoadWaypointScene(const std::vector<Waypoint>& waypoints,
                                       const nlohmann::json& graphFields) {
  nlohmann::json children = nlohmann::json::array();
  for (const Waypoint& w : waypoints) {
    children.push_back(
        {{"name", w.name},
         {"position", {w.position.x, w.position.y, w.position.z}},
         {"rotation", {0, w.yaw, 0}},
         {"components", nlohmann::json::array(
                            {{{"type", "Renderer"}}, {{"type", w.type}, {"fields", w.fields}}})}});
  }
  const nlohmann::json document = {
      {"objects", nlohmann::json::array({{{"name", "NavigationNodes"},
                                          {"components", nlohmann::json::array({{
                                                             {"type", "Core.NavigationNodes"},
                                                             {"fields", graphFields},
                                                         }})},
                                          {"children", children}}})}};
  // The builder keeps its own copy of the document, because it stays registered after this
  // function and its locals are gone. ASSERT_TRUE returns from the enclosing function without a
  // value, which works in this void lambda; the outer function returns a pointer and so uses
  // EXPECT_TRUE.
  engine::Scenes::RegisterBuilder("Waypoints", [document](engine::Scene& scene) {
    ASSERT_TRUE(engine::SceneFile::Build(scene, document, "waypoints"));
  });
  EXPECT_TRUE(engine::Scenes::LoadScene("Waypoints"));
  return engine::Scenes::Find("NavigationNodes");
}

engine::SceneObject* AddWall(const std::string& name, const engine::Vector3& center,
                             const engine::Vector3& size) {
  engine::SceneObject* wall = engine::SceneObject::Create(name);
  wall->GetTransform().SetPosition(center);
  wall->AddComponent<engine::BoxCollider>()->SetSize(size);
  return wall;
}

}  // namespace testsupport
