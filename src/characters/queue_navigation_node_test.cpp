/*
 * Checks the queue behind a waypoint: where visitors stand, what counts as the front, and what
 * happens when agents leave or are destroyed. The fixture builds one turned node and three agents
 * but queues none of them, so each test chooses its own visitors. The last test loads a node from
 * scene data instead and checks that the base class's fields arrive.
 */
#include "characters/queue_navigation_node.h"

#include <gtest/gtest.h>

#include "characters/ai_agent.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/vector_expect.h"
#include "tests/support/waypoint_scene.h"

namespace Core {
namespace {

// Turning the node by 90 degrees leaves small rounding errors in its forward direction, so
// positions are compared with a tolerance.
constexpr float kEpsilon = 1e-4f;

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected) {
  testsupport::ExpectNear(actual, expected, kEpsilon);
}

class QueueNavigationNodeTest : public testsupport::EngineTest {
 protected:
  // The base set-up runs first, before any scene object is created.
  void SetUp() override {
    EngineTest::SetUp();
    // The counter at (2, 0, 3), facing +x: the queue runs back along -x.
    auto* object = engine::SceneObject::Create("Counter");
    object->GetTransform().SetPosition({2, 0, 3});
    // A quarter turn about the up axis takes forward from +z to +x. With a plain, unturned node, a
    // slot computed along a fixed world axis could pass unnoticed.
    object->GetTransform().SetEulerAngles({0, 90, 0});
    counter = object->AddComponent<QueueNavigationNode>();
    for (const char* name : {"First", "Second", "Third"}) {
      agents.push_back(engine::SceneObject::Create(name)->AddComponent<AIAgent>());
    }
  }

  QueueNavigationNode* counter = nullptr;
  std::vector<AIAgent*> agents;
};

TEST_F(QueueNavigationNodeTest, EachVisitorStandsInItsOwnMetreBehindTheNode) {
  for (AIAgent* agent : agents) counter->AddAgent(agent);
  ExpectNear(counter->GetNextQueuePositionFor(agents[0]), {2, 0, 3});
  ExpectNear(counter->GetNextQueuePositionFor(agents[1]), {1, 0, 3});
  ExpectNear(counter->GetNextQueuePositionFor(agents[2]), {0, 0, 3});
  // One not in the queue gets the slot after the last.
  auto* newcomer = engine::SceneObject::Create("Newcomer")->AddComponent<AIAgent>();
  // The search ends past the last visitor, at index 3, so the slot is 2 - 3 = -1 along x. Asking
  // does not add the newcomer to the queue.
  ExpectNear(counter->GetNextQueuePositionFor(newcomer), {-1, 0, 3});
}

TEST_F(QueueNavigationNodeTest, TheQueueMovesUpWhenSomeoneLeavesOrIsGone) {
  for (AIAgent* agent : agents) counter->AddAgent(agent);
  // Slots are worked out from the current visitors at each call, so the second agent moves from
  // index 1 to index 0 at once.
  counter->RemoveAgent(agents[0]);
  ExpectNear(counter->GetNextQueuePositionFor(agents[1]), {2, 0, 3});
  // Destroyed without RemoveAgent: the node must leave out a visitor that is gone, or the third
  // agent would stay one metre back. agents[1] must not be used after this.
  engine::Engine::DestroyImmediate(&agents[1]->Owner());
  ExpectNear(counter->GetNextQueuePositionFor(agents[2]), {2, 0, 3});
}

TEST_F(QueueNavigationNodeTest, TheFrontOfTheQueueIsJudgedInTheGroundPlane) {
  struct Case {
    engine::Vector3 spot;
    bool front;
  };
  // The limit is 0.4 m and height is ignored, so 5 m down still counts. The pair 0.3 and 0.3 fails
  // because the straight distance is measured, not each axis by itself.
  const Case cases[] = {
      {{2, 0, 3}, true},      {{2.3f, 1, 3}, true},  // a metre up and 0.3 m aside
      {{2, -5, 3.39f}, true}, {{2.41f, 0, 3}, false}, {{2.3f, 0, 3.3f}, false},  // 0.42 m away
      {{1, 0, 3}, false},                                                        // the second slot
  };
  for (const Case& c : cases) {
    EXPECT_EQ(counter->PosMatchesLastPos(c.spot), c.front)
        << c.spot.x << ", " << c.spot.y << ", " << c.spot.z;
  }
}

TEST_F(QueueNavigationNodeTest, TheAgentInFrontIsForgottenWhenItIsGone) {
  EXPECT_EQ(counter->AgentInFront(), nullptr);
  // The front agent is set by hand and is separate from the visitor list; this one was never added
  // as a visitor.
  counter->SetAgentInFront(agents[0]);
  EXPECT_EQ(counter->AgentInFront(), agents[0]);
  engine::Engine::DestroyImmediate(&agents[0]->Owner());
  EXPECT_EQ(counter->AgentInFront(), nullptr);
}

TEST_F(QueueNavigationNodeTest, AQueueNodeInASceneFileTakesTheNodesFields) {
  // The fixture's counter and agents belong to the scene before this reset and are not used below.
  engine::Engine::Reset();
  engine::SceneObject* graph =
      testsupport::LoadWaypointScene({{"Till",
                                       {0, 0, 0},
                                       {{"alias", "Counter"}, {"maxVisitors", 3}},
                                       "Core.QueueNavigationNode"}});
  auto* till = graph->GetChild(0)->GetComponent<QueueNavigationNode>();
  // Stops the test here if the component was not created, since the next lines dereference it.
  ASSERT_NE(till, nullptr);
  EXPECT_EQ(till->Alias(), "Counter");
  EXPECT_EQ(till->MaxVisitors(), 3);
}

}  // namespace
}  // namespace Core
