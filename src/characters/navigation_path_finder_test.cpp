#include "characters/navigation_path_finder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "characters/navigation_node.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// Nodes placed by hand and linked by hand, so each case has exactly the links it names.
class NavigationPathFinderTest : public testsupport::EngineTest {
 protected:
  NavigationNode* Node(const std::string& name, float x, float z = 0) {
    auto* object = engine::SceneObject::Create(name);
    object->GetTransform().SetPosition({x, 0, z});
    auto* node = object->AddComponent<NavigationNode>();
    nodes[name] = node;
    return node;
  }
  // "A>B" links A to B; "A-B" links both ways.
  void Link(const std::vector<std::string>& links) {
    for (const std::string& link : links) {
      NavigationNode* from = nodes.at(link.substr(0, 1));
      NavigationNode* to = nodes.at(link.substr(2, 1));
      from->AddLink(to);
      if (link[1] == '-') to->AddLink(from);
    }
  }
  std::string Route(const std::optional<std::vector<NavigationNode*>>& route) {
    if (!route) return "none";
    std::string text;
    for (NavigationNode* node : *route) {
      for (const auto& [name, n] : nodes) {
        if (n == node) text += name;
      }
    }
    return text;
  }

  std::map<std::string, NavigationNode*> nodes;
  NavigationPathFinder finder;
};

TEST_F(NavigationPathFinderTest, ASearchFromANodeToItselfIsThatOneNode) {
  NavigationNode* a = Node("A", 0);
  Node("B", 1);
  Link({"A-B"});
  EXPECT_EQ(Route(finder.Search(a, a)), "A");
}

TEST_F(NavigationPathFinderTest, AnUnreachableOrMissingEndGivesNoRoute) {
  NavigationNode* a = Node("A", 0);
  NavigationNode* b = Node("B", 1);
  NavigationNode* c = Node("C", 2);
  Link({"A-B", "C>B"});  // C can reach B, nothing reaches C
  EXPECT_EQ(Route(finder.Search(a, c)), "none");
  EXPECT_EQ(Route(finder.Search(c, a)), "CBA");
  EXPECT_EQ(Route(finder.Search(nullptr, b)), "none");
  EXPECT_EQ(Route(finder.Search(a, nullptr)), "none");
}

TEST_F(NavigationPathFinderTest, ShortHopsWinOverOneLongHop) {
  // A to D straight costs 9; over B and C it costs 1 + 1 + 1.
  NavigationNode* a = Node("A", 0);
  Node("B", 1);
  Node("C", 2);
  NavigationNode* d = Node("D", 3);
  Link({"A-D", "A-B", "B-C", "C-D"});
  EXPECT_EQ(Route(finder.Search(a, d)), "ABCD");
  EXPECT_FLOAT_EQ(d->Cost(), 3.0f);
  EXPECT_EQ(d->Parent(), nodes["C"]);
  EXPECT_EQ(a->Parent(), nullptr);
}

TEST_F(NavigationPathFinderTest, LinksAreFollowedOneWayOnly) {
  NavigationNode* a = Node("A", 0);
  NavigationNode* b = Node("B", 1);
  Node("C", 2);
  Link({"A>C", "C>B"});
  EXPECT_EQ(Route(finder.Search(a, b)), "ACB");
  EXPECT_EQ(Route(finder.Search(b, a)), "none");
}

// A node already queued whose cost drops must be taken before a dearer one: here Y, queued at
// 6.25 straight from S, is reached for 5.25 over K and L, but only once L (queued at 9, lowered
// to 5) is taken before Y.
TEST_F(NavigationPathFinderTest, ALoweredCostOfAQueuedNodeTakesEffectInTheQueue) {
  NavigationNode* s = Node("S", 0);
  Node("K", 1);
  Node("L", 3);
  NavigationNode* y = Node("Y", 2.5f);
  Link({"S>K", "S>L", "S>Y", "K>L", "L>Y"});
  EXPECT_EQ(Route(finder.Search(s, y)), "SKLY");
  EXPECT_FLOAT_EQ(y->Cost(), 5.25f);
}

TEST_F(NavigationPathFinderTest, EachSearchStartsAfreshAndAGoneLinkIsPassedOver) {
  NavigationNode* a = Node("A", 0);
  NavigationNode* b = Node("B", 1);
  NavigationNode* c = Node("C", 2);
  Node("D", 1, 1);
  Link({"A-B", "B-C", "A-D", "D-C"});
  // Over B costs 1 + 1, over D 2 + 2.
  EXPECT_EQ(Route(finder.Search(a, c)), "ABC");
  // The search state left on the nodes does not leak into the next search.
  EXPECT_EQ(Route(finder.Search(c, a)), "CBA");
  engine::Engine::DestroyImmediate(&b->Owner());
  nodes.erase("B");
  EXPECT_EQ(Route(finder.Search(a, c)), "ADC");
}

TEST_F(NavigationPathFinderTest, NodesCompareByCostAndEqualCostsAreEqual) {
  NavigationNode* cheap = Node("A", 0);
  NavigationNode* dear = Node("B", 0);
  NavigationNode* same = Node("C", 0);
  cheap->SetCost(1);
  dear->SetCost(4);
  same->SetCost(1);
  EXPECT_LT(NavigationPathFinder::ComparePathNode(cheap, dear), 0);
  EXPECT_GT(NavigationPathFinder::ComparePathNode(dear, cheap), 0);
  EXPECT_EQ(NavigationPathFinder::ComparePathNode(cheap, same), 0);
}

}  // namespace
}  // namespace Core
