/*
 * Checks how the graph collects, numbers and finds its nodes, and when it registers with the hub.
 * Most tests need no frame, because collecting happens as soon as the component wakes; only the
 * hub test runs one, since registering waits for the start. Random picks are drawn many times into
 * a set, which is then compared with the nodes that may come up, so the tests do not depend on the
 * random sequence.
 */
#include "characters/navigation_nodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "characters/ai_agent.h"
#include "characters/navigation_node.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/waypoint_scene.h"

namespace Core {
namespace {

class NavigationNodesTest : public testsupport::EngineTest {
 protected:
  // Nodes in a row, one metre apart, with these aliases and visitor limits.
  NavigationNodes* Graph(const std::vector<std::pair<std::string, int>>& aliases) {
    // The name, position and settings of each waypoint come from its index, so Nodes()[i] is the
    // node for aliases[i]. No alias test names a node "End", though that would change only its
    // name and not its place.
    std::vector<testsupport::Waypoint> waypoints;
    for (std::size_t i = 0; i < aliases.size(); ++i) {
      waypoints.push_back({"Node" + std::to_string(i),
                           {static_cast<float>(i), 0, 0},
                           {{"alias", aliases[i].first}, {"maxVisitors", aliases[i].second}}});
    }
    return testsupport::LoadWaypointScene(waypoints)->GetComponent<NavigationNodes>();
  }
  AIAgent* Agent(const std::string& name) {
    return engine::SceneObject::Create(name)->AddComponent<AIAgent>();
  }
};

// The numbers skip the nodes that keep their names: Mess is third in the hierarchy but gets 1,
// because RouteEnd took none. "EndOfHall" shows that the mark need not be at the end.
TEST_F(NavigationNodesTest, NodesAreCollectedInHierarchyOrderAndNumberedButEndsKeepTheirNames) {
  engine::SceneObject* graph = testsupport::LoadWaypointScene({{"Door", {0, 0, 0}},
                                                               {"RouteEnd", {1, 0, 0}},
                                                               {"Mess", {2, 0, 0}},
                                                               {"EndOfHall", {3, 0, 0}},
                                                               {"Galley", {4, 0, 0}}});
  auto* nodes = graph->GetComponent<NavigationNodes>();
  std::vector<std::string> names;
  for (NavigationNode* node : nodes->Nodes()) names.push_back(node->Owner().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"NavigationNode_0", "RouteEnd", "NavigationNode_1",
                                             "EndOfHall", "NavigationNode_2"}));
}

TEST_F(NavigationNodesTest, InactiveNodesAreNotCollected) {
  auto* graph = engine::SceneObject::Create("NavigationNodes");
  engine::SceneObject::CreateChild("A", *graph)->AddComponent<NavigationNode>();
  auto* hidden = engine::SceneObject::CreateChild("B", *graph);
  hidden->AddComponent<NavigationNode>();
  hidden->SetActive(false);
  auto* nested = engine::SceneObject::CreateChild("Group", *graph);
  engine::SceneObject::CreateChild("C", *nested)->AddComponent<NavigationNode>();
  // Added last on purpose: the component collects as it wakes, so the children must exist and B
  // must be inactive by then. C is found although it sits one level deeper, and takes number 1
  // because B used none.
  auto* nodes = graph->AddComponent<NavigationNodes>();
  ASSERT_EQ(nodes->Nodes().size(), 2u);
  EXPECT_EQ(nodes->Nodes()[0]->Owner().Name(), "NavigationNode_0");
  EXPECT_EQ(nodes->Nodes()[1]->Owner().Name(), "NavigationNode_1");
  EXPECT_EQ(hidden->Name(), "B");
}

// "Counter" stands at 0 and 2, so the single find gives 2 and the full find gives both in order.
// The lower-case alias at 3 matches neither.
TEST_F(NavigationNodesTest, FindingByAliasIsExactAndTheSingleFindTakesTheLast) {
  NavigationNodes* graph = Graph({{"Counter", 0}, {"Galley", 0}, {"Counter", 0}, {"counter", 0}});
  const std::vector<NavigationNode*> all = graph->Nodes();
  EXPECT_EQ(graph->FindNodeByAlias("Counter"), all[2]);
  EXPECT_EQ(graph->FindNodesByAlias("Counter"), (std::vector<NavigationNode*>{all[0], all[2]}));
  EXPECT_EQ(graph->FindNodeByAlias("Bridge"), nullptr);
  EXPECT_TRUE(graph->FindNodesByAlias("Bridge").empty());
  EXPECT_EQ(graph->FindNodesByAlias("counter"), (std::vector<NavigationNode*>{all[3]}));
}

TEST_F(NavigationNodesTest, ARandomNodeIsAFreeOneTheAgentIsNotAlreadyHeadingFor) {
  // A limit of 0 means no limit here: the second node already has a visitor and can still be drawn
  // for the cook.
  NavigationNodes* graph = Graph({{"Mess", 1}, {"Mess", 0}, {"Mess", 2}, {"Deck", 0}});
  const std::vector<NavigationNode*> all = graph->Nodes();
  AIAgent* deckhand = Agent("Deckhand");
  AIAgent* cook = Agent("Cook");
  all[0]->AddAgent(cook);      // full (limit 1)
  all[1]->AddAgent(deckhand);  // visited by the deckhand already
  std::set<NavigationNode*> drawn;
  // Whatever the start, the walk ends at the third node: the first is full and the second already
  // has the deckhand.
  for (int i = 0; i < 50; ++i) drawn.insert(graph->FindRandomNodeByAlias("Mess", deckhand));
  EXPECT_EQ(drawn, (std::set<NavigationNode*>{all[2]}));
  // The cook is not at the second node, and its own visit does not count against it there.
  drawn.clear();
  // Starts 0 and 1 both lead to the second node and start 2 to the third, so both must turn up and
  // the full first node must not.
  for (int i = 0; i < 50; ++i) drawn.insert(graph->FindRandomNodeByAlias("Mess", cook));
  EXPECT_EQ(drawn, (std::set<NavigationNode*>{all[1], all[2]}));
}

TEST_F(NavigationNodesTest, EveryFreeNodeOfTheAliasCanBeDrawn) {
  NavigationNodes* graph = Graph({{"Mess", 0}, {"Mess", 0}, {"Mess", 0}});
  std::set<NavigationNode*> drawn;
  // With three free nodes and 100 draws, the chance of missing one is about 3 times (2/3) to the
  // power 100, which is practically nil.
  for (int i = 0; i < 100; ++i) drawn.insert(graph->FindRandomNodeByAlias("Mess", nullptr));
  EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(NavigationNodesTest, WithEveryNodeTakenOneOfThemComesAnywayAndAnUnknownAliasGivesNone) {
  NavigationNodes* graph = Graph({{"Mess", 1}, {"Mess", 1}});
  const std::vector<NavigationNode*> all = graph->Nodes();
  AIAgent* cook = Agent("Cook");
  AIAgent* steward = Agent("Steward");
  all[0]->AddAgent(cook);
  all[1]->AddAgent(steward);
  std::set<NavigationNode*> drawn;
  // Each draw uses a new agent that visits nothing, so the nodes are refused for being full alone.
  // The fallback is the node at the random start, which is why both appear.
  for (int i = 0; i < 100; ++i) drawn.insert(graph->FindRandomNodeByAlias("Mess", Agent("Late")));
  EXPECT_EQ(drawn, (std::set<NavigationNode*>{all[0], all[1]}));
  EXPECT_EQ(graph->FindRandomNodeByAlias("Bridge", cook), nullptr);
}

TEST_F(NavigationNodesTest, AGoneNodeIsNoLongerFound) {
  NavigationNodes* graph = Graph({{"Mess", 0}, {"Mess", 0}});
  NavigationNode* first = graph->Nodes()[0];
  NavigationNode* second = graph->Nodes()[1];
  // The graph is not told to collect again; the reference to the destroyed node simply turns
  // empty. The alias find, which favours the last match, then falls back to the first node.
  engine::Engine::DestroyImmediate(&second->Owner());
  EXPECT_EQ(graph->Nodes(), (std::vector<NavigationNode*>{first}));
  EXPECT_EQ(graph->FindNodeByAlias("Mess"), first);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(graph->FindRandomNodeByAlias("Mess", nullptr), first);
}

TEST_F(NavigationNodesTest, TheGraphRegistersWithTheHubWhenItsSceneStartsUnlessToldNot) {
  for (bool hookUp : {true, false}) {
    SCOPED_TRACE(hookUp ? "hooked up" : "left alone");
    engine::SceneObject* graph =
        testsupport::LoadWaypointScene({{"A", {0, 0, 0}}}, {{"hookUpBrisdalSim", hookUp}});
    // The hub is created after the graph has loaded but before the frame. That order works because
    // the graph looks for the hub in its start; a lookup on waking would find none.
    engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    Frames(1);
    BrisdalSim* hub = BrisdalSim::Instance();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->NavNodeManager().Get(),
              hookUp ? graph->GetComponent<NavigationNodes>() : nullptr);
    engine::Engine::Reset();
  }
}

}  // namespace
}  // namespace Core
