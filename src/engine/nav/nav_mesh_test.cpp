#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// A 20 x 20 floor (top at y = 0) with a wall across the middle, open at x > 6,
// and a separate island the mesh cannot reach.
class NavTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Box("floor", {0, -0.5f, 0}, {20, 1, 20}, true);
    Box("wall", {-2, 1, 0}, {16, 2, 1}, false);  // from x = -10 to 6 along z = 0
    Box("island", {40, -0.5f, 0}, {4, 1, 4}, true);
    surface = SceneObject::Create("surface")->AddComponent<NavMeshSurface>();
    surface->buildOnStart = false;
    surface->settings.agentRadius = 0.4f;
    ASSERT_TRUE(surface->Build());
  }
  void Box(const std::string& name, const Vector3& p, const Vector3& size, bool walkable) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform().SetPosition(p);
    o->AddComponent<BoxCollider>()->SetSize(size);
    o->AddComponent<NavMeshSource>()->walkable = walkable;
  }
  NavMeshAgent* Agent(const Vector3& p) {
    SceneObject* o = SceneObject::Create("agent");
    o->GetTransform().SetPosition(p);
    return o->AddComponent<NavMeshAgent>();
  }
  Vector3 Where(NavMeshAgent* a) { return a->Owner().GetTransform().position(); }
  // Runs frames until the agent has no pending path and is at rest, or `seconds` pass.
  void RunUntilArrived(NavMeshAgent* a, float seconds = 20) {
    for (float t = 0; t < seconds; t += 0.05f) {
      Frames(1, 0.05f);
      if (!a->pathPending() && a->remainingDistance() <= a->stoppingDistance + 0.01f &&
          glm::length(a->velocity()) < 0.01f)
        return;
    }
  }
  NavMeshSurface* surface = nullptr;
};

TEST_F(NavTest, BakesTheFloorButNotTheWallsTop) {
  EXPECT_TRUE(NavMesh::HasMesh());
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({3, 0.5f, 4}, hit, 1.0f));
  EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
  // The wall's top (y = 2) is an obstacle: the nearest mesh is beside it.
  ASSERT_TRUE(NavMesh::SamplePosition({0, 2, 0}, hit, 3.0f));
  EXPECT_LT(hit.position.y, 0.2f);
  EXPECT_GT(std::fabs(hit.position.z), 0.8f);  // kept off by the agent's radius
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 30}, hit, 1.0f));
}

TEST_F(NavTest, WalksAroundTheWall) {
  NavMeshAgent* a = Agent({-5, 0, -4});
  ASSERT_TRUE(a->SetDestination({-5, 0, 4}));
  EXPECT_TRUE(a->pathPending());
  float closestToWallEnd = 1e9f;
  for (int i = 0; i < 400 && !(a->hasPath() && a->remainingDistance() < 0.05f); ++i) {
    Frames(1, 0.05f);
    const Vector3 p = Where(a);
    // Never through the wall.
    if (p.x < 6) {
      EXPECT_FALSE(std::fabs(p.z) < 0.5f) << ToText(p);
    }
    closestToWallEnd = std::min(closestToWallEnd, glm::length(Vector3(p.x - 6, 0, p.z)));
  }
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_LT(glm::length(Where(a) - Vector3(-5, 0, 4)), 0.3f);
  EXPECT_LT(closestToWallEnd, 1.5f);  // it went round the open end
}

TEST_F(NavTest, PathIsPendingForOneFrameAndThenHasCorners) {
  NavMeshAgent* a = Agent({-5, 0, -4});
  a->SetDestination({-5, 0, 4});
  EXPECT_TRUE(a->pathPending());
  EXPECT_FALSE(a->hasPath());
  EXPECT_TRUE(std::isinf(a->remainingDistance()));
  Frames(1);
  EXPECT_FALSE(a->pathPending());
  EXPECT_TRUE(a->hasPath());
  const auto corners = a->pathCorners();
  ASSERT_GT(corners.size(), 2u);  // turns at the wall's end
  EXPECT_LT(glm::length(corners.back() - Vector3(-5, 0, 4)), 0.2f);
  EXPECT_GT(a->remainingDistance(), 20.0f);
  EXPECT_GT(glm::length(a->desiredVelocity()), 0.0f);
}

TEST_F(NavTest, ARequestMadeInAFrameIsPlannedInTheNext) {
  class Asker : public Component {
   public:
    void Update() override {
      if (!asked) GetComponent<NavMeshAgent>()->SetDestination({3, 0, -3});
      asked = true;
    }
    bool asked = false;
  };
  NavMeshAgent* a = Agent({-5, 0, -4});
  a->Owner().AddComponent<Asker>();
  Frames(1);
  EXPECT_TRUE(a->pathPending());
  Frames(1);
  EXPECT_FALSE(a->pathPending());
}

TEST_F(NavTest, StopsAtTheStoppingDistance) {
  for (float stopping : {0.0f, 1.0f, 2.5f}) {
    NavMeshAgent* a = Agent({-8, 0, -5});
    a->stoppingDistance = stopping;
    a->SetDestination({0, 0, -5});
    RunUntilArrived(a);
    const float left = glm::length(Where(a) - Vector3(0, 0, -5));
    EXPECT_NEAR(left, stopping, 0.35f) << stopping;
    EXPECT_LE(a->remainingDistance(), stopping + 0.05f) << stopping;
    EXPECT_FALSE(a->pathPending());
    Destroy(&a->Owner());
    Frames(1);
  }
}

TEST_F(NavTest, SpeedAndAccelerationBoundTheMotion) {
  NavMeshAgent* a = Agent({-8, 0, -5});
  a->speed = 2;
  a->acceleration = 4;
  a->SetDestination({8, 0, -5});
  Frames(1, 0.1f);
  Frames(1, 0.1f);
  EXPECT_NEAR(glm::length(a->velocity()), 0.8f, 0.05f);  // two steps of 0.4
  for (int i = 0; i < 20; ++i) {
    Frames(1, 0.1f);
    EXPECT_LE(glm::length(a->velocity()), 2.0f + 1e-3f);
  }
  // Turned to face where it goes.
  EXPECT_GT(a->Owner().GetTransform().forward().x, 0.9f);
}

TEST_F(NavTest, OffMeshAndUnreachableDestinations) {
  NavMeshAgent* a = Agent({-5, 0, -4});
  // Far from any mesh: no path, the agent stays.
  ASSERT_TRUE(a->SetDestination({0, 0, 100}));
  Frames(5, 0.05f);
  EXPECT_FALSE(a->pathPending());
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathInvalid);
  EXPECT_LT(glm::length(Where(a) - Vector3(-5, 0, -4)), 0.1f);  // only set onto the mesh
  // A little off the floor's edge: the nearest point of the mesh is used.
  a->SetDestination({-5, 0, 10.8f});
  Frames(1);
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_LT(a->destination().z, 10.0f);
  // On the island, which no path reaches: a partial path to the nearest point.
  a->SetDestination({40, 0, 0});
  Frames(1);
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
  EXPECT_LT(a->pathCorners().back().x, 10.0f);
}

TEST_F(NavTest, StopResumeResetAndWarp) {
  NavMeshAgent* a = Agent({-8, 0, -5});
  a->SetDestination({8, 0, -5});
  Frames(10, 0.05f);
  a->Stop();
  Frames(40, 0.05f);
  const Vector3 held = Where(a);
  Frames(5, 0.05f);
  EXPECT_LT(glm::length(Where(a) - held), 1e-3f);
  EXPECT_TRUE(a->hasPath());
  a->Resume();
  Frames(5, 0.05f);
  EXPECT_GT(Where(a).x, held.x);
  a->ResetPath();
  EXPECT_FALSE(a->hasPath());
  EXPECT_TRUE(a->Warp({5, 0, 5}));
  EXPECT_LT(glm::length(Where(a) - Vector3(5, 0, 5)), 0.1f);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_FALSE(a->Warp({0, 0, 200}));
  EXPECT_LT(glm::length(Where(a) - Vector3(5, 0, 5)), 0.1f);
  Vector3 nearest;
  EXPECT_TRUE(a->FindNearestPoint(1, nearest));
  a->SetEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({0, 0, 5}));
}

TEST_F(NavTest, BaseOffsetLiftsTheObject) {
  NavMeshAgent* a = Agent({-5, 1, -4});
  a->baseOffset = 1;
  a->SetDestination({-3, 0, -4});
  RunUntilArrived(a);
  EXPECT_NEAR(Where(a).y, 1.0f, 0.15f);
}

TEST_F(NavTest, BuildWithoutSourcesFailsWithALogLine) {
  EXPECT_FALSE(NavMesh::Build({}, {}));
  EXPECT_FALSE(NavMesh::HasMesh());
  EXPECT_TRUE(log.Contains("Navigation mesh not built"));
}

TEST_F(NavTest, SceneFilesSetTheFields) {
  for (const char* name : {"Engine.NavMeshSurface", "Engine.NavMeshSource", "Engine.NavMeshAgent"})
    ASSERT_NE(TypeRegistry::FindByName(name), nullptr) << name;
  const TypeInfo* info = TypeRegistry::FindByName("Engine.NavMeshSurface");
  SceneObject* o = SceneObject::Create("s2");
  Component* c = o->AddComponent("Engine.NavMeshSurface");
  info->FindField("agentRadius")->setter(c, 0.3f);
  info->FindField("agentSlope")->setter(c, 30.0f);
  EXPECT_FLOAT_EQ(static_cast<NavMeshSurface*>(c)->settings.agentRadius, 0.3f);
  EXPECT_FLOAT_EQ(static_cast<NavMeshSurface*>(c)->settings.agentSlope, 30.0f);
}

}  // namespace
}  // namespace engine
