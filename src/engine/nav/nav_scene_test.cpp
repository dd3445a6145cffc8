// A scene file sets up colliders, the mesh's settings and an agent; the mesh
// is baked when the scene starts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class NavSceneTest : public testsupport::EngineTest {};

// The floor's top is at y = 0 (centre -0.5, half height 0.5). The counter stands at the origin,
// across the straight line from the cook at (-5, 0, -5) to its goal at (5, 0, 5), so the agent has
// to find a way round.
TEST_F(NavSceneTest, SceneFileBuildsCollidersMeshAndAgent) {
  const auto doc = nlohmann::json::parse(R"({"objects": [
    {"name": "Floor", "tag": "Floor", "position": [0, -0.5, 0], "components": [
      {"type": "Engine.BoxCollider", "fields": {"size": [20, 1, 20]}},
      {"type": "Engine.NavMeshSource"}]},
    {"name": "Counter", "layer": 3, "position": [0, 0.5, 0], "rotation": [0, 30, 0], "components": [
      {"type": "Engine.BoxCollider", "fields": {"size": [4, 1, 1]}},
      {"type": "Engine.NavMeshSource", "fields": {"walkable": false}}]},
    {"name": "Navigation", "components": [
      {"type": "Engine.NavMeshSurface", "fields": {"agentRadius": 0.3, "agentHeight": 1.8,
                                                   "agentClimb": 0.3, "agentSlope": 40}}]},
    {"name": "Cook", "position": [-5, 0, -5], "components": [
      {"type": "Engine.NavMeshAgent", "fields": {"speed": 1.5, "stoppingDistance": 0.4,
                                                 "angularSpeed": 360}}]},
    {"name": "Player", "position": [5, 1.01, 5], "components": [
      {"type": "Engine.CharacterController", "fields": {"radius": 0.3, "height": 1.8,
                                                        "stepOffset": 0.25}}]}
  ]})");
  Scene& scene = Scenes::CreateScene("Galley");
  ASSERT_TRUE(SceneFile::Build(scene, doc, "galley"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  // The mesh is baked when the scene starts, so one frame has to run before it can be queried.
  Frames(1);
  ASSERT_TRUE(NavMesh::HasMesh());
  EXPECT_FLOAT_EQ(NavMesh::settings().agentRadius, 0.3f);
  EXPECT_FLOAT_EQ(NavMesh::settings().agentSlope, 40.0f);

  RaycastHit hit;
  // The mask 1 << 3 selects layer 3, which only the counter is given here. Its top is at 0.5 + 0.5
  // = 1.
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10, 1 << 3));
  EXPECT_EQ(hit.gameObject()->Name(), "Counter");
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
  auto* player = Scenes::Find("Player")->GetComponent<CharacterController>();
  ASSERT_NE(player, nullptr);
  EXPECT_FLOAT_EQ(player->stepOffset, 0.25f);

  auto* cook = Scenes::Find("Cook")->GetComponent<NavMeshAgent>();
  ASSERT_NE(cook, nullptr);
  EXPECT_FLOAT_EQ(cook->speed, 1.5f);
  ASSERT_TRUE(cook->SetDestination({5, 0, 5}));
  // The cap is 600 frames of 0.05 s, or 30 s, while about 14.1 units at speed 1.5 take some 9.4 s
  // without the detour. The limit of 0.45 lies just above the stopping distance of 0.4, because an
  // agent that halts there need never come closer.
  for (int i = 0; i < 600 && (cook->pathPending() || cook->remainingDistance() > 0.45f); ++i)
    Frames(1, 0.05f);
  EXPECT_LT(glm::length(cook->Owner().GetTransform().position() - Vector3(5, 0, 5)), 0.6f);
}

}  // namespace
}  // namespace engine
