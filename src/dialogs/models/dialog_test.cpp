/*
 * Checks the dialog model through small hand-built trees and single nodes. The tree fixture links
 * five nodes under two roots, and its tests bend that tree with grafted nodes, cycles and changed
 * scores before asking the dialog about it again. The plain tests cover text handling such as
 * categories, names and tags, which needs no tree. The language test builds on the engine fixture,
 * because the node takes its language from a scene object.
 */
#include "dialogs/models/dialog.h"

#include <gtest/gtest.h>

#include "app/brisdal_sim.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace Core::Dialogs::Models {
namespace {

std::shared_ptr<DialogNode> MakeNode(int id, std::vector<DialogScore> scores = {}) {
  auto node = std::make_shared<DialogNode>();
  node->Id = id;
  node->Scores = std::move(scores);
  return node;
}

// root 1 -> 2 -> 3, root 1 -> 4; root 5.
class DialogTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = std::make_shared<Dialog>();
    dialog->Id = 12;
    n1 = MakeNode(1, {{"safety", 2}});
    // The second "safety" score is a decoy: were it added too, the path 1 -> 2 -> 3 would give 98
    // instead of -2.
    n2 = MakeNode(2, {{"safety", -5}, {"safety", 100}});
    n3 = MakeNode(3, {{"safety", 1}});
    n4 = MakeNode(4, {{"other", 9}});
    n5 = MakeNode(5);
    n1->Children = {n2, n4};
    n2->Children = {n3};
    dialog->Roots = {n1, n5};
    // Gives each node its owner, by which the id lookup tells the dialog's own nodes from grafted
    // ones.
    for (auto& node : dialog->GetAllNodes()) node->Dialog = dialog;
  }

  // Cycles made by the tests would keep their nodes alive.
  void TearDown() override {
    for (auto* node : {&n1, &n2, &n3, &n4, &n5}) (*node)->Children.clear();
  }

  std::shared_ptr<Dialog> dialog;
  std::shared_ptr<DialogNode> n1, n2, n3, n4, n5;
};

std::vector<int> Ids(const Dialog::NodeList& nodes) {
  std::vector<int> ids;
  for (const auto& node : nodes) ids.push_back(node->Id);
  return ids;
}

TEST_F(DialogTreeTest, AllNodesInPreOrderEachOnceEvenThroughCycles) {
  EXPECT_EQ(Ids(dialog->GetAllNodes()), (std::vector<int>{1, 2, 3, 4, 5}));
  // A grafted node leading back to an ancestor.
  n3->Children.push_back(n1);
  n4->Children.push_back(n2);
  EXPECT_EQ(Ids(dialog->GetAllNodes()), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(Dialog().GetAllNodes().empty());
}

TEST_F(DialogTreeTest, NodeForIdSkipsGraftedNodesOfOtherDialogs) {
  auto other = std::make_shared<Dialog>();
  auto foreign = MakeNode(5);
  foreign->Dialog = other;
  // Put in front of node 2, the foreign 5 comes before the dialog's own 5 in pre-order, so the two
  // lookups below must give different nodes.
  n1->Children.insert(n1->Children.begin(), foreign);
  EXPECT_EQ(dialog->GetNodeForId(5, false), n5);
  EXPECT_EQ(dialog->GetNodeForId(5, true), foreign);
  EXPECT_EQ(dialog->GetNodeForId(42, true), nullptr);
}

TEST_F(DialogTreeTest, ParentIsTheFirstNodeHoldingTheChild) {
  EXPECT_EQ(dialog->GetParent(*n3), n2);
  EXPECT_EQ(dialog->GetParent(*n4), n1);
  EXPECT_EQ(dialog->GetParent(*n1), nullptr);
}

TEST_F(DialogTreeTest, MaxScoreAlongAPathUsesEachNodesFirstScoreOfThatName) {
  // 1 -> 2 -> 3: 2 - 5 + 1 = -2; 1 -> 4: 2; root 5: 0.
  EXPECT_EQ(dialog->GetMaxScore("safety"), 2);
  EXPECT_EQ(dialog->GetMaxScore("other"), 9);
  EXPECT_EQ(dialog->GetMaxScore("unknown"), 0);
  n1->Scores = {{"safety", -3}};
  // Root 5 is dropped because its path without scores would give 0 by itself. The paths left are
  // -3 - 5 + 1 = -7 and -3, and still the result does not go below 0.
  dialog->Roots = {n1};
  EXPECT_EQ(dialog->GetMaxScore("safety"), 0);  // every path negative
}

TEST_F(DialogTreeTest, MaxScoreIgnoresNodesDeeperThanTwentyLevels) {
  auto root = MakeNode(100, {{"points", 1}});
  auto last = root;
  for (int level = 1; level <= 20; ++level) {
    auto next = MakeNode(100 + level, {{"points", 1}});
    last->Children = {next};
    last = next;
  }
  dialog->Roots = {root};
  EXPECT_EQ(dialog->GetMaxScore("points"), 21);  // 21 nodes: levels 0..20
  // Node 200 stands at level 21. The 21 points gathered above it are lost as well, since a path
  // counts when it reaches a leaf within the limit.
  last->Children = {MakeNode(200, {{"points", 1}})};
  EXPECT_EQ(dialog->GetMaxScore("points"), 0);  // the only path is cut below level 20
  // A cycle ends at the depth limit too.
  last->Children = {root};
  EXPECT_EQ(dialog->GetMaxScore("points"), 0);
  // These nodes are not members of the fixture, so TearDown does not reach them; the cycle has to
  // be opened here or they would keep each other alive.
  last->Children.clear();
}

TEST(DialogModel, CategoriesAreTrimmedPiecesWithoutEmptyOnes) {
  Dialog dialog;
  // Both separators occur, and the doubled comma and the one at the end each leave an empty piece
  // that must vanish.
  dialog.Category = " a ; b,, c ,";
  EXPECT_EQ(dialog.Categories(), (std::vector<std::string>{"a", "b", "c"}));
  dialog.Category.clear();
  EXPECT_TRUE(dialog.Categories().empty());
}

TEST(DialogModel, NamesAndTags) {
  auto dialog = std::make_shared<Dialog>();
  dialog->Id = 12;
  DialogNode node;
  node.Id = 3;
  EXPECT_EQ(node.GetName(), "D0N3");
  node.Dialog = dialog;
  EXPECT_EQ(node.GetName(), "D12N3");
  EXPECT_EQ(node.GetAudioFilename(), "D12F3");
  node.AudioFileLink = "D9F1";
  EXPECT_EQ(node.GetAudioFilename(), "D9F1");
  // Capitals differ from the queries on purpose: the bool argument asks for a comparison by case.
  node.Tags = {{"Reflection_Node"}, {"addgametag:x"}};
  EXPECT_FALSE(node.HasTag("reflection_node", true));
  EXPECT_TRUE(node.HasTag("reflection_node", false));
  EXPECT_TRUE(node.HasTagStartingWith("AddGame", false));
  EXPECT_FALSE(node.HasTagStartingWith("AddGame", true));
}

class DialogLanguageTest : public testsupport::EngineTest {};

TEST_F(DialogLanguageTest, PhraseOfTheHubsDialogLanguageComparedExactly) {
  engine::Scene& scene = engine::Scenes::CreateScene("Game");
  auto* hub = engine::SceneObject::Create("BrisdalSim", &scene)->AddComponent<BrisdalSim>();
  hub->SetDialogLanguage("english");
  DialogNode node;
  *node.LanguageSpecifications = {{"norwegian", "God morgen", ""}, {"English", "Morning", ""}};
  // "English" must not match "english", and with no match the phrase is empty rather than taken
  // from another language.
  EXPECT_EQ(node.GetLanguageSpecification(), nullptr);
  EXPECT_EQ(node.GetPhrase(), "");
  node.LanguageSpecifications->push_back({"english", "Good morning", ""});
  EXPECT_EQ(node.GetPhrase(), "Good morning");
}

}  // namespace
}  // namespace Core::Dialogs::Models
