#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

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

// A location change replaces the mesh while a walk is under way: until the agent has placed
// itself on the new mesh, its path (polygons of the old one) is not walked through the new
// mesh's query, which would read tiles that are no longer there.
TEST_F(NavTest, AWalkUnderWayReadsNothingOfAReplacedMesh) {
  NavMeshAgent* a = Agent({-5, 0, -4});
  ASSERT_TRUE(a->SetDestination({-5, 0, 4}));
  Frames(3, 0.05f);
  ASSERT_GT(a->pathCorners().size(), 2u);
  for (const char* name : {"floor", "wall", "island"}) Destroy(Scenes::Find(name));
  Frames(1, 0.05f);
  Box("quay", {200, -0.5f, 200}, {6, 1, 6}, true);
  ASSERT_TRUE(surface->Build());
  EXPECT_TRUE(a->pathCorners().empty());
  EXPECT_EQ(a->steeringTarget(), Where(a));
  Frames(5, 0.05f);
  EXPECT_TRUE(a->pathCorners().empty()) << "off the new mesh, it stays where it is";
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

// With its velocity driven from outside (a walk's root motion), a set velocity is what the next
// step moves at: zero holds the agent where it is, a set one moves it by that much, and the step
// after steers again. Without, the steering starts from it.
TEST_F(NavTest, ASetVelocityIsTheNextStepsMotionWhenDrivenFromOutside) {
  NavMeshAgent* steered = Agent({-8, 0, 5});
  steered->SetDestination({8, 0, 5});
  Frames(1, 0.1f);
  const Vector3 start = Where(steered);
  for (int frame = 0; frame < 3; ++frame) {
    steered->SetVelocity({0, 0, 0});
    EXPECT_FALSE(steered->velocityTakenOver());
    Frames(1, 0.1f);
  }
  EXPECT_GT(Where(steered).x, start.x + 0.05f);

  NavMeshAgent* a = Agent({-8, 0, -5});
  a->externalVelocity = true;
  a->SetDestination({8, 0, -5});
  Frames(1, 0.1f);
  struct Case {
    Vector3 velocity;
    Vector3 moved;
  } cases[] = {{{0, 0, 0}, {0, 0, 0}}, {{1, 0, 0}, {0.1f, 0, 0}}, {{0, 0, -2}, {0, 0, -0.2f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.velocity));
    for (int frame = 0; frame < 3; ++frame) {
      const Vector3 before = Where(a);
      a->SetVelocity(c.velocity);
      EXPECT_TRUE(a->velocityTakenOver());
      Frames(1, 0.1f);
      EXPECT_FALSE(a->velocityTakenOver());
      EXPECT_LT(glm::distance(Where(a) - before, c.moved), 1e-3f);
      EXPECT_EQ(a->velocity(), c.velocity);
    }
  }
  const Vector3 before = Where(a);
  Frames(1, 0.1f);
  EXPECT_GT(Where(a).x, before.x) << "left alone, it steers along its path again";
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

// The nearest mesh point counts only within the radius asked for, measured in 3D.
TEST_F(NavTest, TheNearestPointIsFoundOnlyWithinTheRadius) {
  struct Case {
    Vector3 from;
    float radius;
    bool found;
    float distance;
  };
  const Case cases[] = {
      {{3, 1, 4}, 0.9f, false, 0},     // a metre above the floor
      {{3, 1, 4}, 1.1f, true, 1.0f},   // straight below
      {{3, 0, 12}, 1.5f, false, 0},    // two metres off the floor's edge
      {{3, 0, 12}, 3.0f, true, 2.4f},  // the edge, kept in by the agent's radius
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.from) + " within " + std::to_string(c.radius));
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(c.from, hit, c.radius), c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (c.found) {
      EXPECT_NEAR(hit.distance, c.distance, 0.3f);
      EXPECT_LE(hit.distance, c.radius);
      EXPECT_NEAR(glm::length(hit.position - c.from), hit.distance, 1e-4f);
    }
  }
}

TEST_F(NavTest, BaseOffsetHoldsOnAWarpAndFollowsAChange) {
  NavMeshAgent* a = Agent({-5, 0, -4});
  a->baseOffset = 0.1f;
  ASSERT_TRUE(a->Warp({-3, 0, -4}));
  EXPECT_NEAR(Where(a).y, 0.1f, 0.06f);
  EXPECT_NEAR(a->nextPosition().y, 0.1f, 0.06f);
  // Lowered again (the office scenes raise the Captain and put him back).
  a->baseOffset = 0;
  a->SetDestination({-2, 0, -4});
  RunUntilArrived(a);
  EXPECT_NEAR(Where(a).y, 0.0f, 0.06f);
}

// An obstacle set to carve takes its shape, widened by the agents' radius, out of the mesh while
// it is active, and gives it back when it stops.
class NavObstacleTest : public NavTest {
 protected:
  NavMeshObstacle* Obstacle(const Vector3& at, NavMeshObstacle::Shape shape) {
    SceneObject* o = SceneObject::Create("obstacle");
    o->GetTransform().SetPosition(at);
    NavMeshObstacle* obstacle = o->AddComponent<NavMeshObstacle>();
    obstacle->shape = shape;
    obstacle->size = {2, 1, 2};
    obstacle->radius = 1;
    obstacle->height = 1;
    return obstacle;
  }
  // Whether the mesh reaches within `radius` of the floor point.
  static bool Walkable(const Vector3& at, float radius = 0.2f) {
    NavMeshHit hit;
    return NavMesh::SamplePosition(at, hit, radius);
  }
};

TEST_F(NavObstacleTest, ACarvingObstacleCutsTheMeshOnlyWhileItIsActiveAndCarving) {
  struct Stop {
    const char* name;
    std::function<void(NavMeshObstacle&)> stop;
  };
  const Stop stops[] = {
      {"deactivated", [](NavMeshObstacle& o) { o.Owner().SetActive(false); }},
      {"disabled", [](NavMeshObstacle& o) { o.SetEnabled(false); }},
      {"carving switched off", [](NavMeshObstacle& o) { o.SetCarving(false); }},
      {"carving field cleared", [](NavMeshObstacle& o) { o.carving = false; }},
      {"destroyed", [](NavMeshObstacle& o) { Destroy(&o.Owner()); }},
  };
  for (auto shape : {NavMeshObstacle::Shape::Box, NavMeshObstacle::Shape::Capsule}) {
    for (const Stop& s : stops) {
      SCOPED_TRACE(std::string(shape == NavMeshObstacle::Shape::Box ? "box, " : "capsule, ") +
                   s.name);
      NavMeshObstacle* obstacle = Obstacle({4, 0.5f, 5}, shape);
      const Ref<SceneObject> owner(&obstacle->Owner());
      Frames(1);
      EXPECT_TRUE(Walkable({4, 0, 5})) << "an obstacle that does not carve cuts nothing";
      EXPECT_FALSE(obstacle->IsCarved());

      obstacle->SetCarving(true);
      EXPECT_TRUE(obstacle->IsCarved());
      EXPECT_FALSE(Walkable({4, 0, 5}, 0.8f));
      // Just beyond its own edge, one metre out, the agents' radius keeps the mesh off too.
      EXPECT_FALSE(Walkable({5.1f, 0, 5}, 0.1f));
      EXPECT_TRUE(Walkable({5.9f, 0, 5}));
      NavMeshHit hit;
      ASSERT_TRUE(NavMesh::SamplePosition({4, 0, 5}, hit, 3.0f));
      EXPECT_GT(glm::length(Vector3(hit.position.x - 4, 0, hit.position.z - 5)), 1.3f);
      EXPECT_TRUE(Walkable({-4, 0, 5})) << "the rest of the mesh stays";

      s.stop(*obstacle);
      Frames(1);
      EXPECT_TRUE(Walkable({4, 0, 5}));
      EXPECT_EQ(NavMesh::ObstacleCount(), 0);
      if (SceneObject* left = owner.Get()) Destroy(left);
      Frames(1);
    }
  }
}

TEST_F(NavObstacleTest, TheCutFollowsItsObjectAndOutlivesARebake) {
  NavMeshObstacle* obstacle = Obstacle({4, 0.5f, 5}, NavMeshObstacle::Shape::Box);
  obstacle->carving = true;  // as a scene file or a script sets it: applied in the next frame
  Frames(1);
  EXPECT_FALSE(Walkable({4, 0, 5}));
  obstacle->GetTransform().SetPosition({-4, 0.5f, 5});
  Frames(1);
  EXPECT_TRUE(Walkable({4, 0, 5}));
  EXPECT_FALSE(Walkable({-4, 0, 5}));
  // Turned a quarter, a long box lies across the other axis.
  obstacle->size = {6, 1, 1};
  obstacle->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0)));
  Frames(1);
  EXPECT_FALSE(Walkable({-4, 0, 7.5f}));
  EXPECT_TRUE(Walkable({-6.5f, 0, 5}));
  // At any other turn the cut lies along the box's own long axis, not its mirror image.
  obstacle->GetTransform().SetRotation(glm::angleAxis(glm::radians(30.0f), Vector3(0, 1, 0)));
  Frames(1);
  const Vector3 along = obstacle->GetTransform().TransformDirection(Vector3(1, 0, 0));
  const Vector3 mirrored(along.x, 0, -along.z);
  EXPECT_FALSE(Walkable(Vector3(-4, 0, 5) + along * 2.5f));
  EXPECT_TRUE(Walkable(Vector3(-4, 0, 5) + mirrored * 2.5f));
  obstacle->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0)));
  Frames(1);

  ASSERT_TRUE(surface->Build());
  EXPECT_FALSE(Walkable({-4, 0, 7.5f})) << "the cut is made again in the new mesh";
  obstacle->Owner().SetActive(false);
  EXPECT_TRUE(Walkable({-4, 0, 7.5f}));
}

// The crew walks round the learner: an agent under way when a cut appears across its path plans
// again and goes round it.
TEST_F(NavObstacleTest, AnAgentUnderWayGoesRoundACutMadeAcrossItsPath) {
  NavMeshAgent* a = Agent({-8, 0, -5});
  a->SetDestination({8, 0, -5});
  Frames(10, 0.05f);
  ASSERT_LT(Where(a).x, -3.0f);
  NavMeshObstacle* obstacle = Obstacle({0, 0.5f, -5}, NavMeshObstacle::Shape::Box);
  obstacle->size = {1, 1, 4};  // z from -7 to -3
  obstacle->SetCarving(true);
  for (int i = 0; i < 600 && glm::length(Where(a) - Vector3(8, 0, -5)) > 0.3f; ++i) {
    Frames(1, 0.05f);
    const Vector3 p = Where(a);
    EXPECT_FALSE(std::fabs(p.x) < 0.5f && p.z > -7 && p.z < -3) << ToText(p);
  }
  EXPECT_LT(glm::length(Where(a) - Vector3(8, 0, -5)), 0.3f);
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavObstacleTest, SceneFilesSetTheObstacle) {
  const TypeInfo* info = TypeRegistry::FindByName("Engine.NavMeshObstacle");
  ASSERT_NE(info, nullptr);
  SceneObject* o = SceneObject::Create("fromFile");
  Component* c = o->AddComponent("Engine.NavMeshObstacle");
  info->FindField("shape")->setter(c, 0);
  info->FindField("center")->setter(c, nlohmann::json::parse("[0, 1, 0]"));
  info->FindField("size")->setter(c, nlohmann::json::parse("[3, 2, 1]"));
  info->FindField("radius")->setter(c, 0.7f);
  info->FindField("height")->setter(c, 1.5f);
  info->FindField("carving")->setter(c, true);
  auto* obstacle = static_cast<NavMeshObstacle*>(c);
  EXPECT_EQ(obstacle->shape, NavMeshObstacle::Shape::Capsule);
  EXPECT_FLOAT_EQ(obstacle->center.y, 1.0f);
  EXPECT_FLOAT_EQ(obstacle->size.x, 3.0f);
  EXPECT_FLOAT_EQ(obstacle->radius, 0.7f);
  EXPECT_FLOAT_EQ(obstacle->height, 1.5f);
  EXPECT_TRUE(obstacle->carving);
}

}  // namespace
}  // namespace engine
