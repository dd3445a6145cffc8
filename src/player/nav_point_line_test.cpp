#include "player/nav_point_line.h"

#include <gtest/gtest.h>

#include "app/brisdal_sim.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/nav_floor.h"

namespace Core {
namespace {

using engine::Vector3;

// A 20 x 20 floor with a counter in the way, an agent at the origin and a line marker.
class NavPointLineTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    testsupport::AddWalkableFloor("floor", 20);
    testsupport::AddNavBox("counter", {2, 0.5f, 0}, {1, 1, 6})
        ->GetComponent<engine::NavMeshSource>()
        ->walkable = false;
    ASSERT_TRUE(testsupport::BakeNavMesh());
    walker = engine::SceneObject::Create("walker");
    agent = walker->AddComponent<engine::NavMeshAgent>();
    marker = engine::SceneObject::Create("marker")->AddComponent<NavPointLine>();
    marker->segmentsToTrace = 8;
    Frames(1);
  }
  engine::SceneObject* walker = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  NavPointLine* marker = nullptr;
};

TEST_F(NavPointLineTest, RegistersAndMakesItsLineWhenTheSceneStarts) {
  EXPECT_EQ(BrisdalSim::Instance()->NavPointIcon().Get(), marker);
  const engine::Line3D* line = marker->GuideLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->name(), "NavPointLine");
  EXPECT_EQ(line->points().size(), 8u);
  EXPECT_EQ(line->width(), 5);
  EXPECT_FALSE(line->active());
}

TEST_F(NavPointLineTest, TheLineRunsFromTheAgentAlongThePathAndFollowsItsWalk) {
  ASSERT_TRUE(agent->SetDestination({4, 0, 0}));
  Frames(1);
  const std::vector<Vector3> corners = agent->pathCorners();
  ASSERT_GT(corners.size(), 2u) << "around the counter";
  ASSERT_LT(corners.size(), 8u);
  marker->SetMarker(*agent);
  const engine::Line3D* line = marker->GuideLine();
  EXPECT_TRUE(line->active());
  EXPECT_TRUE(line->DrawsEveryFrame());
  EXPECT_EQ(marker->TargetAgent(), agent);
  const std::vector<Vector3>& trace = line->points();
  EXPECT_EQ(trace[0], walker->GetTransform().position());
  for (std::size_t i = 1; i < corners.size(); ++i) EXPECT_EQ(trace[i], corners[i]) << i;
  // Past the path's end the line stays at the destination rather than leaping to the origin.
  for (std::size_t i = corners.size(); i < trace.size(); ++i) EXPECT_EQ(trace[i], corners.back());
  ASSERT_EQ(line->DrawnPoints().size(), 501u);
  EXPECT_NEAR(glm::distance(line->DrawnPoints().back(), corners.back()), 0, 1e-3f);

  // As the agent walks, the line is drawn again from where it now stands.
  const Vector3 start = trace[0];
  Frames(10, 0.05f);
  ASSERT_GT(glm::distance(walker->GetTransform().position(), start), 0.1f);
  // Within a frame's step of where it stands (the agent may move after the marker in a frame).
  EXPECT_LT(glm::distance(line->points()[0], walker->GetTransform().position()), 0.25f);
  EXPECT_GT(glm::distance(line->points()[0], start), 0.1f);

  marker->Hide();
  EXPECT_FALSE(line->active());
  EXPECT_EQ(marker->TargetAgent(), nullptr);
}

TEST_F(NavPointLineTest, TheBaseMarkerKeepsOnlyThePointAndAHiddenLineStaysPut) {
  auto* icon = engine::SceneObject::Create("icon")->AddComponent<NavPointIcon>();
  ASSERT_TRUE(agent->SetDestination({4, 0, 0}));
  Frames(1);
  icon->SetMarker(*agent);
  EXPECT_EQ(icon->MarkedPoint(), agent->pathCorners().back());

  marker->SetMarker(*agent);
  marker->Hide();
  const std::vector<Vector3> before = marker->GuideLine()->points();
  Frames(10, 0.05f);
  EXPECT_EQ(marker->GuideLine()->points(), before) << "no agent to follow once hidden";
}

}  // namespace
}  // namespace Core
