/*
 * Checks the shared tree node on a small fixed tree: linking, walks up and down, removal and the
 * refusal of cycles. The fixture builds the tree anew for each test and holds every node in a
 * member, so a node taken out of the tree stays alive for the checks that follow. Lists of nodes
 * are compared through their values, which also checks their order.
 */
#include "app/graph_node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using Node = GraphNode<std::string>;

// Failed comparisons then print readable names in place of pointers.
std::vector<std::string> Values(const std::vector<Node::Ptr>& nodes) {
  std::vector<std::string> values;
  for (const auto& node : nodes) values.push_back(node->Value());
  return values;
}

// root -> a -> a1, a2 ; root -> b -> b1 -> b11
class GraphNodeTest : public ::testing::Test {
 protected:
  // Members are initialised in the order of declaration, so each parent has to stand above its
  // children; the same order fixes the order of siblings.
  Node::Ptr root = Node::Create("root");
  Node::Ptr a = Node::Create("a", root);
  Node::Ptr a1 = Node::Create("a1", a);
  Node::Ptr a2 = Node::Create("a2", a);
  Node::Ptr b = Node::Create("b", root);
  Node::Ptr b1 = Node::Create("b1", b);
  Node::Ptr b11 = Node::Create("b11", b1);
};

TEST_F(GraphNodeTest, CreatingUnderAParentLinksBothWays) {
  EXPECT_EQ(Values(root->Children()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(a1->Parent(), a);
  EXPECT_TRUE(root->IsRoot());
  EXPECT_FALSE(a->IsRoot());
  EXPECT_TRUE(a1->IsLeaf());
  EXPECT_TRUE(a->HasChildren());
  EXPECT_FALSE(a2->HasChildren());
}

TEST_F(GraphNodeTest, RootAndAncestorsFollowTheParentLinks) {
  EXPECT_EQ(b11->Root(), root);
  EXPECT_EQ(root->Root(), root);
  EXPECT_EQ(Values(b11->Ancestors()), (std::vector<std::string>{"b11", "b1", "b", "root"}));
  EXPECT_EQ(Values(Node::GetAnchestors(root)), (std::vector<std::string>{"root"}));
}

TEST_F(GraphNodeTest, NodeWithItselfAsParentKeepsTheLinkAndEndsTheWalkUp) {
  Node::Ptr loner = Node::Create("loner");
  // SetParent() does no cycle check, so a self link can be made. The walk up ends because the node
  // is already in the set of passed nodes when it comes round again.
  loner->SetParent(loner);
  EXPECT_EQ(loner->Parent(), loner);
  EXPECT_FALSE(loner->HasChildren());
  EXPECT_EQ(loner->Root(), loner);
  EXPECT_EQ(Values(loner->Ancestors()), (std::vector<std::string>{"loner"}));
}

TEST_F(GraphNodeTest, ContainsNodeLooksOneLevelDownWhileRemoveNodeSearchesTheTree) {
  EXPECT_TRUE(root->ContainsNode(root));
  EXPECT_TRUE(root->ContainsNode(b));
  EXPECT_FALSE(root->ContainsNode(b1));
  // The search goes down through b to b1, which is the direct parent and gives the node up.
  EXPECT_TRUE(root->RemoveNode(b11));
  EXPECT_FALSE(b1->HasChildren());
  EXPECT_EQ(b11->Parent(), b1) << "the removed node keeps its parent link";
  // b11 still points to b1, but removal goes by the child lists, and none holds it any more.
  EXPECT_FALSE(root->RemoveNode(b11));
}

TEST_F(GraphNodeTest, RemoveChildTakesDirectChildrenOnly) {
  EXPECT_FALSE(root->RemoveChild(a1));
  EXPECT_TRUE(root->RemoveChild(a));
  EXPECT_EQ(Values(root->Children()), (std::vector<std::string>{"b"}));
  EXPECT_EQ(a->Parent(), root);
}

TEST_F(GraphNodeTest, AddingTheSameChildTwiceLeavesOneEntry) {
  Node::Ptr extra = Node::Create("extra");
  root->AddChild(extra);
  root->AddChild(extra);
  // a has been a child since the fixture was built, so this call returns early and a keeps its
  // first place.
  root->AddChild(a);
  EXPECT_EQ(Values(root->Children()), (std::vector<std::string>{"a", "b", "extra"}));
  EXPECT_EQ(extra->Parent(), root);
}

TEST_F(GraphNodeTest, AddChildRefusesToCloseACycle) {
  testsupport::LogCapture log;
  // root holds b11 three levels down, so the search below root finds the receiving node and the
  // link is refused.
  b11->AddChild(root);
  // A node counts as part of its own subtree, which also rules out adding it to itself.
  root->AddChild(root);
  ASSERT_EQ(log.Count(engine::LogLevel::Warning), 2);
  EXPECT_EQ(log.Lines()[0].text,
            "GraphNode.AddChild() ~ Refused a child that holds this node; the tree would become a "
            "cycle");
  EXPECT_FALSE(b11->HasChildren());
  EXPECT_EQ(Values(root->Children()), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(root->IsRoot());
  EXPECT_FALSE(root->ContainsValue("missing")) << "the search ends";
}

TEST_F(GraphNodeTest, SetParentChangesTheLinkOnly) {
  a2->SetParent(b);
  EXPECT_EQ(a2->Parent(), b);
  // a still lists a2 although a2 now names b as its parent; keeping the two sides in agreement is
  // up to the caller.
  EXPECT_EQ(Values(a->Children()), (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(Values(b->Children()), (std::vector<std::string>{"b1"}));
}

TEST_F(GraphNodeTest, ValueSearchIsDepthFirstPreOrder) {
  // Pre-order visits root, a, a1 and then this node, before it reaches b and the older "b1".
  Node::Ptr duplicate = Node::Create("b1", a1);
  EXPECT_EQ(root->GetNodeWithValue("b1"), duplicate);
  EXPECT_EQ(root->GetNodeWithValue("root"), root);
  EXPECT_EQ(b->GetNodeWithValue("a1"), nullptr);
  EXPECT_TRUE(root->ContainsValue("b11"));
  EXPECT_TRUE(b11->ContainsValue("b11"));
  EXPECT_FALSE(b->ContainsValue("a"));
}

TEST_F(GraphNodeTest, LeafNodesInDepthFirstOrderWithoutTheNodeItself) {
  // b1 is missing because it has a child; only b11 ends that branch.
  EXPECT_EQ(Values(root->GetLeafNodes()), (std::vector<std::string>{"a1", "a2", "b11"}));
  EXPECT_EQ(Values(b->GetLeafNodes()), (std::vector<std::string>{"b11"}));
  EXPECT_TRUE(a1->GetLeafNodes().empty());
}

TEST_F(GraphNodeTest, ParentGoneMakesARoot) {
  Node::Ptr orphan;
  {
    // This variable is the only owner of the parent. The child's link is weak, so it expires at
    // the end of the block.
    Node::Ptr temporary = Node::Create("temporary");
    orphan = Node::Create("orphan", temporary);
  }
  EXPECT_TRUE(orphan->IsRoot());
  EXPECT_EQ(orphan->Root(), orphan);
}

TEST_F(GraphNodeTest, ValuesCanBeChanged) {
  a->SetValue("renamed");
  EXPECT_EQ(root->GetNodeWithValue("renamed"), a);
}

}  // namespace
}  // namespace Core
