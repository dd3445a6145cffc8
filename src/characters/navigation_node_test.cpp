/*
 * Exercises one waypoint node in a small engine scene: which nodes it links to by sight, which it
 * ignores, where it lets agents stand, and how it counts them. Tests about links load a graph,
 * place any walls and then run one frame, because the nodes work out their links during that frame
 * and not while loading. Tests of plain bookkeeping put nodes on loose objects and run no frame at
 * all. Tests that loop over cases reset the engine after each pass, so one pass's scene does not
 * reach the next.
 */
#include "characters/navigation_node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/ai_agent.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/debug_lines.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/nav_floor.h"
#include "tests/support/waypoint_scene.h"

namespace Core {
namespace {

class NavigationNodeTest : public testsupport::EngineTest {
 protected:
  // Loads the graph and lets its nodes start.
  engine::SceneObject* Graph(const std::vector<testsupport::Waypoint>& waypoints) {
    // No frame has run when this returns, so a test can still add walls, or look at a node that
    // has not started, before it calls Frames(1).
    engine::SceneObject* graph = testsupport::LoadWaypointScene(waypoints);
    testsupport::AddWalkableFloor("Deck", 30);
    return graph;
  }
  // The index is the waypoint's place in the list given to Graph. Names would not do as a key,
  // since the graph renumbers its nodes while it loads.
  static NavigationNode* Node(engine::SceneObject* graph, int index) {
    return graph->GetChild(index)->GetComponent<NavigationNode>();
  }
};

// A room with two waypoints 5 m apart and, between them, whatever stands in the way.
TEST_F(NavigationNodeTest, WaypointsLinkByLineOfSightInARoomWithAnObstacle) {
  // One expectation serves both directions, as a wall blocks the view from either side. The centre
  // and size are read only when hasWall is set.
  struct Case {
    const char* what;
    bool hasWall;
    engine::Vector3 center;
    engine::Vector3 size;
    bool linked;
  };
  // A box reaches half its height above and below its centre, so the rail at 0.6 with height 0.4
  // spans 0.4 to 0.8. The rail and the sill each stop just one ray and still break the link, so
  // both rays must be clear. The wall beside the way covers z 2.5 to 3.5, while the rays run along
  // z 0.
  const Case cases[] = {
      {"an empty room", false, {}, {}, true},
      // 0.4..0.8 m high: the lower ray passes below, the upper one hits.
      {"a rail at chest height", true, {2.5f, 0.6f, 0}, {0.2f, 0.4f, 4}, false},
      // 0..0.3 m high: the lower ray hits, the upper one passes above.
      {"a low sill", true, {2.5f, 0.15f, 0}, {0.2f, 0.3f, 4}, false},
      {"a full wall", true, {2.5f, 1, 0}, {0.2f, 2, 4}, false},
      {"a wall beside the way", true, {2.5f, 1, 3}, {0.2f, 2, 1}, true},
      // Above both rays.
      {"a beam overhead", true, {2.5f, 1.5f, 0}, {0.2f, 0.4f, 4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::SceneObject* graph = Graph({{"A", {0, 0, 0}}, {"B", {5, 0, 0}}});
    // The wall has to stand before the frame below, or the nodes would link as in an empty room.
    if (c.hasWall) testsupport::AddWall("Obstacle", c.center, c.size);
    Frames(1);
    NavigationNode* a = Node(graph, 0);
    NavigationNode* b = Node(graph, 1);
    EXPECT_EQ(a->IsLinkedTo(b), c.linked);
    EXPECT_EQ(b->IsLinkedTo(a), c.linked);
    EXPECT_FALSE(a->IsLinkedTo(a));  // no node is its own neighbour
    // The next pass loads a graph of its own; nodes and walls left from this one would stand in
    // the same places.
    engine::Engine::Reset();
  }
}

// The wall covers x 3.9 to 4.1 and z -1.5 to 1.5. The line from A to C runs along z 0 straight
// into it, while the line from A to B is already at z 3.9 when it reaches x 3.9, and the line from
// B to C mirrors that.
TEST_F(NavigationNodeTest, EachNodeLinksEveryNodeInSightAndOnlyThose) {
  // A wall cuts C off from A; B sees both.
  engine::SceneObject* graph = Graph({{"A", {0, 0, 0}}, {"B", {4, 0, 4}}, {"C", {8, 0, 0}}});
  testsupport::AddWall("Bulkhead", {4, 1, 0}, {0.2f, 2, 3});
  Frames(1);
  NavigationNode* a = Node(graph, 0);
  NavigationNode* b = Node(graph, 1);
  NavigationNode* c = Node(graph, 2);
  // The size rules out extra links; the IsLinkedTo checks show that the links held are the right
  // ones.
  EXPECT_EQ(a->Links().size(), 1u);
  EXPECT_TRUE(a->IsLinkedTo(b));
  EXPECT_EQ(b->Links().size(), 2u);
  EXPECT_TRUE(b->IsLinkedTo(a));
  EXPECT_TRUE(b->IsLinkedTo(c));
  EXPECT_EQ(c->Links().size(), 1u);
  EXPECT_TRUE(c->IsLinkedTo(b));
}

TEST_F(NavigationNodeTest, AnIgnoredNodeIsNeverLinkedEvenInPlainSight) {
  // The entry names B as the scene data does. It is resolved during loading and holds on to the
  // node itself, so the later renaming to a numbered name does not break it.
  engine::SceneObject* graph =
      Graph({{"A", {0, 0, 0}, {{"ignore", {{{"ref", "NavigationNodes/B"}}}}}},
             {"B", {5, 0, 0}},
             {"C", {0, 0, 5}}});
  Frames(1);
  NavigationNode* a = Node(graph, 0);
  NavigationNode* b = Node(graph, 1);
  NavigationNode* c = Node(graph, 2);
  ASSERT_EQ(a->ignore.size(), 1u);
  EXPECT_EQ(a->ignore[0].Get(), b);
  EXPECT_FALSE(a->IsLinkedTo(b));
  EXPECT_TRUE(a->IsLinkedTo(c));
  // Links are one-way: B still sees A.
  EXPECT_TRUE(b->IsLinkedTo(a));
}

TEST_F(NavigationNodeTest, AnIgnoreEntryThatNamesNoNodeIsWarnedAboutAndDropped) {
  engine::SceneObject* graph =
      Graph({{"A",
              {0, 0, 0},
              {{"ignore", {{{"ref", "NavigationNodes/Nowhere"}}, {{"ref", "NavigationNodes/B"}}}}}},
             {"B", {5, 0, 0}}});
  // Checked before any frame runs: the warning comes from loading the scene, not from the node's
  // start.
  EXPECT_TRUE(log.Contains("names no navigation node"));
  Frames(1);
  NavigationNode* a = Node(graph, 0);
  // The unresolved entry came first, so dropping it moves B from index 1 to index 0.
  ASSERT_EQ(a->ignore.size(), 1u);
  EXPECT_EQ(a->ignore[0].Get(), Node(graph, 1));
}

// The first appearance decides the place: b, null, a, gone, b, a comes out as b, a.
TEST_F(NavigationNodeTest, CleanUpIgnoreArrayDropsEmptyEntriesAndDuplicatesInOrder) {
  auto* a = engine::SceneObject::Create("A")->AddComponent<NavigationNode>();
  auto* b = engine::SceneObject::Create("B")->AddComponent<NavigationNode>();
  auto* gone = engine::SceneObject::Create("Gone")->AddComponent<NavigationNode>();
  const std::vector<engine::Ref<NavigationNode>> array = {b, nullptr, a, gone, b, a};
  // Destroyed after the array was built, so its entry was a real node when stored and turns empty
  // later, unlike the null entry beside it.
  engine::Engine::DestroyImmediate(&gone->Owner());
  const auto clean = NavigationNode::CleanUpIgnoreArray(array);
  ASSERT_EQ(clean.size(), 2u);
  EXPECT_EQ(clean[0].Get(), b);
  EXPECT_EQ(clean[1].Get(), a);
}

// Both materials are supplied in each pass, so the stoppable flag alone decides which one the
// marker wears. The radius of 2 becomes the x and z scale, while the height is set apart from it.
TEST_F(NavigationNodeTest, StartingSizesTheMarkerPicksItsMaterialAndHidesIt) {
  for (bool stoppable : {true, false}) {
    SCOPED_TRACE(stoppable ? "stoppable" : "not stoppable");
    engine::SceneObject* graph = Graph({{"A",
                                         {1, 0, 2},
                                         {{"radius", 2.0},
                                          {"rayHeight", 0.3},
                                          {"stoppable", stoppable},
                                          {"red", {{"name", "NodeRed"}}},
                                          {"blue", {{"name", "NodeBlue"}}}}}});
    Frames(1);
    NavigationNode* node = Node(graph, 0);
    const engine::Vector3 scale = node->GetTransform().localScale();
    EXPECT_FLOAT_EQ(scale.x, 2.0f);
    EXPECT_FLOAT_EQ(scale.y, 0.4f);
    EXPECT_FLOAT_EQ(scale.z, 2.0f);
    engine::Renderer* renderer = node->Renderer();
    ASSERT_NE(renderer, nullptr);
    // The list must hold something before its first element is read below; an assert ends the test
    // here where an expect would carry on.
    ASSERT_FALSE(renderer->sharedMaterials().empty());
    EXPECT_EQ(renderer->sharedMaterials()[0]->name(), stoppable ? "NodeRed" : "NodeBlue");
    EXPECT_FALSE(renderer->enabled());
    engine::Engine::Reset();
  }
}

// With radius 2 the four spots lie 1 m either side of the centre (10, 20) in x and z, with z
// changing fastest. Their height is 0, that of the floor, not the node's own 3.
TEST_F(NavigationNodeTest, StandingSpotsAreHandedOutRoundRobinAtGroundLevel) {
  engine::SceneObject* graph = Graph({{"A", {10, 3, 20}, {{"radius", 2.0}}}});
  NavigationNode* node = Node(graph, 0);
  // Before the scene starts there are no spots: the node's own position.
  EXPECT_EQ(node->GetPosition(), engine::Vector3(10, 3, 20));
  Frames(1);
  // Six calls for four spots: the fifth and sixth must give the first two again. The call made
  // before the start used up no spot, so the round begins at the first one.
  const std::vector<engine::Vector3> expected = {{9, 0, 19},  {9, 0, 21}, {11, 0, 19},
                                                 {11, 0, 21}, {9, 0, 19}, {9, 0, 21}};
  for (const engine::Vector3& spot : expected) EXPECT_EQ(node->GetPosition(), spot);
}

// A and B link to each other, but DrawGrid is set on A alone, so one line is expected and not two.
// It is drawn 0.2 above the nodes' own height.
TEST_F(NavigationNodeTest, DrawGridDrawsTheLinksAsWhiteLinesForTheFrame) {
  engine::SceneObject* graph = Graph({{"A", {0, 0, 0}, {{"DrawGrid", true}}}, {"B", {4, 0, 0}}});
  Frames(1);
  const auto lines = engine::DebugLines::Visible();
  ASSERT_EQ(lines.size(), 1u);  // only A draws
  EXPECT_EQ(lines[0].start, engine::Vector3(0, 0.2f, 0));
  EXPECT_EQ(lines[0].end, engine::Vector3(4, 0.2f, 0));
  EXPECT_EQ(lines[0].color, engine::Color::White());
  EXPECT_TRUE(Node(graph, 0)->IsLinkedTo(Node(graph, 1)));
  // The drawing is not repeated on the next frame, so by then the line has expired.
  Frames(1);
  EXPECT_TRUE(engine::DebugLines::Visible().empty());
}

// A node looks for its neighbours under the object "NavigationNodes". Without one it still starts,
// logs the lack and keeps an empty link list.
TEST_F(NavigationNodeTest, ANodeOutsideTheGraphSaysSoAndLinksToNone) {
  auto* node = engine::SceneObject::Create("Stray")->AddComponent<NavigationNode>();
  Frames(1);
  EXPECT_TRUE(node->Links().empty());
  EXPECT_TRUE(log.Contains("no object named \"NavigationNodes\""));
}

TEST_F(NavigationNodeTest, ProcessWithoutForceLeavesTheLinksAloneInPlay) {
  engine::SceneObject* graph = Graph({{"A", {0, 0, 0}}, {"B", {5, 0, 0}}});
  Frames(1);
  NavigationNode* a = Node(graph, 0);
  // Placed after the links were worked out, so the link through it is now out of date. Only the
  // forced call looks again, and it sees the wall without another frame having run.
  testsupport::AddWall("Late wall", {2.5f, 1, 0}, {0.2f, 2, 4});
  a->Process(false);
  EXPECT_TRUE(a->IsLinkedTo(Node(graph, 1)));
  a->Process(true);
  EXPECT_FALSE(a->IsLinkedTo(Node(graph, 1)));
}

TEST_F(NavigationNodeTest, TagsAreKeptOnceEach) {
  auto* node = engine::SceneObject::Create("A")->AddComponent<NavigationNode>();
  node->AddTag("Counter");
  node->AddTag("Counter");
  node->AddTag("Galley");
  EXPECT_EQ(node->Tags(), (std::vector<std::string>{"Counter", "Galley"}));
  EXPECT_TRUE(node->HasTag("Galley"));
  // The second "Counter" was never stored, so a single removal is enough to clear the tag.
  node->RemoveTag("Counter");
  EXPECT_FALSE(node->HasTag("Counter"));
  EXPECT_FALSE(node->HasTag("counter"));
}

TEST_F(NavigationNodeTest, NavigationAgentsCountEveryEntryAndLeaveOneAtATime) {
  auto* node = engine::SceneObject::Create("A")->AddComponent<NavigationNode>();
  auto* walker = engine::SceneObject::Create("Walker")->AddComponent<engine::NavMeshAgent>();
  auto* other = engine::SceneObject::Create("Other")->AddComponent<engine::NavMeshAgent>();
  // NavMeshAgent entries are not merged: the same walker added twice counts twice and needs two
  // removals, as the count going 3, 2 and then 0 shows. An AIAgent, by contrast, is held once
  // however often it is added.
  node->AddAgent(walker);
  node->AddAgent(walker);
  node->AddAgent(other);
  EXPECT_EQ(node->GetNumAgents(), 3);
  node->RemoveAgent(walker);
  EXPECT_EQ(node->GetNumAgents(), 2);
  EXPECT_TRUE(node->HasAgent(walker));
  node->RemoveAgent(walker);
  EXPECT_FALSE(node->HasAgent(walker));
  // The last entry goes without a RemoveAgent call; a destroyed agent drops out of the count by
  // itself.
  engine::Engine::DestroyImmediate(&other->Owner());
  EXPECT_EQ(node->GetNumAgents(), 0);
}

TEST_F(NavigationNodeTest, VisitingAgentsAreHeldOnceAndAGoneAgentFreesItsPlace) {
  auto* node = engine::SceneObject::Create("A")->AddComponent<NavigationNode>();
  node->maxVisitors = 2;
  auto* cook = engine::SceneObject::Create("Cook")->AddComponent<AIAgent>();
  auto* deckhand = engine::SceneObject::Create("Deckhand")->AddComponent<AIAgent>();
  auto* steward = engine::SceneObject::Create("Steward")->AddComponent<AIAgent>();
  node->AddAgent(cook);
  node->AddAgent(cook);
  EXPECT_EQ(node->GetNumVisitingAgents(), 1);
  EXPECT_FALSE(node->IsFull());
  node->AddAgent(deckhand);
  EXPECT_TRUE(node->IsFull());
  // Visitors are listed in order of arrival. Once the cook is gone the deckhand moves to the front
  // and the steward joins at the back.
  EXPECT_EQ(node->VisitingAgents(), (std::vector<AIAgent*>{cook, deckhand}));
  engine::Engine::DestroyImmediate(&cook->Owner());
  EXPECT_EQ(node->GetNumVisitingAgents(), 1);
  EXPECT_FALSE(node->IsFull());
  node->AddAgent(steward);
  EXPECT_EQ(node->VisitingAgents(), (std::vector<AIAgent*>{deckhand, steward}));
  node->RemoveAgent(deckhand);
  EXPECT_FALSE(node->HasAgent(deckhand));
  EXPECT_TRUE(node->HasAgent(steward));
  // The cast picks the AIAgent overload, since a bare nullptr would fit the NavMeshAgent one
  // equally well. A null agent is never counted as a visitor.
  EXPECT_FALSE(node->HasAgent(static_cast<AIAgent*>(nullptr)));
}

// Offsets of 3 and 4 give 9 + 16 = 25, with no square root taken, so the cost is not a length in
// metres. It is the same in both directions.
TEST_F(NavigationNodeTest, TheEdgeCostIsTheSquaredDistance) {
  auto* a = engine::SceneObject::Create("A")->AddComponent<NavigationNode>();
  auto* b = engine::SceneObject::Create("B")->AddComponent<NavigationNode>();
  b->GetTransform().SetPosition({3, 0, 4});
  EXPECT_FLOAT_EQ(a->CalcCost(a, b), 25.0f);
  EXPECT_FLOAT_EQ(a->CalcCost(b, a), 25.0f);
  EXPECT_FLOAT_EQ(a->CalcCost(a, a), 0.0f);
}

TEST_F(NavigationNodeTest, ACopiedNodeHasTheSettingsButNoneOfTheOriginalsVisitors) {
  engine::SceneObject* graph =
      Graph({{"A", {0, 0, 0}, {{"alias", "Mess"}, {"radius", 2.0}, {"maxVisitors", 1}}},
             {"B", {5, 0, 0}}});
  Frames(1);
  NavigationNode* a = Node(graph, 0);
  a->AddTag("Busy");
  a->AddAgent(engine::SceneObject::Create("Cook")->AddComponent<AIAgent>());
  a->SetCollisionCount(3);
  // Makes sure the original really is full, so that a copy with room left shows its visitors were
  // not carried over.
  ASSERT_TRUE(a->IsFull());
  // No frame runs after this, so the copy has not started and has no links yet. Settings from the
  // scene data come across; tags, visitors, links and the collision count begin empty.
  engine::SceneObject* copy = engine::Instantiate(a->Owner(), graph);
  auto* node = copy->GetComponent<NavigationNode>();
  EXPECT_EQ(node->Alias(), "Mess");
  EXPECT_FLOAT_EQ(node->radius, 2.0f);
  EXPECT_EQ(node->MaxVisitors(), 1);
  EXPECT_FALSE(node->IsFull());
  EXPECT_EQ(node->GetNumVisitingAgents(), 0);
  EXPECT_TRUE(node->Tags().empty());
  EXPECT_TRUE(node->Links().empty());
  EXPECT_EQ(node->CollisionCount(), 0);
}

}  // namespace
}  // namespace Core
