/*
 * Checks how the parser turns a dialog node's scores, tags, feedback and spoken line into player
 * scores, character tags, panel calls and bus messages. A test builds a node with Node, hands it
 * to ProcessFor and reads the effects: tag lists and panel calls can be checked at once, while
 * messages are read after Frames has run one frame. Table tests run all their rows on the same
 * captain, player and message record, so a row first clears what it is about to count.
 */
#include "dialogs/dialog_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "app/settings.h"
#include "dialogs/models/dialog_node.h"
#include "tests/support/dialog_runner_fixture.h"

namespace Core::Dialogs {
namespace {

using testsupport::DialogTestPlayer;
using Type = MessageSystem::Message::Type;
using MessageSystem::ObjectArray;

// Node processing driven directly on the parser, with the Captain current and the learner set.
class NodeProcessingTest : public testsupport::DialogRunnerTest {
 protected:
  void SetUp() override {
    // The base goes first because the lines below use its manager and player.
    DialogRunnerTest::SetUp();
    captain = Npc("Captain");
    parser = manager->Parser();
    parser->CurrentPlayer = player;
    parser->SetCharacter(captain);
  }
  void TearDown() override {
    // The company name is set through a static call and outlives the fixture. Left in place, it
    // would make later tests parse scores under the rules of the last row.
    JSMediator::SetCompanyName(std::nullopt);
    DialogRunnerTest::TearDown();
  }

  // Builds a node with one English line. Tags keep the order given, which the ordering test relies
  // on, and the empty default feedback suits tests that are not about the panel.
  static std::shared_ptr<Models::DialogNode> Node(bool isPlayer, std::vector<std::string> tags,
                                                  std::vector<Models::DialogScore> scores = {},
                                                  const std::string& feedback = {}) {
    auto node = std::make_shared<Models::DialogNode>();
    node->Id = 7;
    node->IsPlayer = isPlayer;
    for (auto& tag : tags) node->Tags.push_back({std::move(tag)});
    node->Scores = std::move(scores);
    node->LanguageSpecifications->push_back({"english", "A line.", feedback});
    return node;
  }

  Character* captain = nullptr;
  DialogParser* parser = nullptr;
};

TEST_F(NodeProcessingTest, CompanyRulesRewriteScoresBeforeThePlayerGetsThem) {
  struct Case {
    std::optional<std::string> company;
    std::string type;
    int value;
    std::vector<DialogTestPlayer::Score> expected;
  };
  // The first company renames "loss" to "losses" and multiplies by -10, so 2 becomes -20, and
  // multiplies sales by 5, so 3 becomes 15. Its second variant only renames and negates losses.
  // Under another name or none, type and value pass through unchanged, letter case included. Types
  // prefixed "player:" or "npc:" leave the player's score list empty.
  const std::vector<Case> cases = {
      {"holvane", "loss", 2, {{"losses", -20}}},   {"holvane", "sales", 3, {{"sales", 15}}},
      {"holvane_v2", "loss", 2, {{"losses", -2}}}, {"holvane_v2", "sales", 3, {{"sales", 3}}},
      {"other", "loss", 2, {{"loss", 2}}},         {std::nullopt, "Loss", 2, {{"Loss", 2}}},
      {"holvane", "player:mood", 4, {}},           {"holvane", "npc:trust", 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " for " + c.company.value_or("none"));
    // The player is shared by the rows, so scores of an earlier row would otherwise show up in
    // this comparison.
    player->scores.clear();
    JSMediator::SetCompanyName(c.company);
    parser->ParseScore(c.type, c.value);
    EXPECT_EQ(player->scores, c.expected);
  }
}

TEST_F(NodeProcessingTest, AnNpcTagThenATrackedNodeGoOutInTagOrderAfterTheNode) {
  auto node = Node(false, {"addtag:Trusted", "tracked_node"});
  EXPECT_TRUE(parser->ProcessFor(node));
  // The tag is already on the captain when ProcessFor returns; only the messages need the frame
  // that follows.
  EXPECT_TRUE(captain->HasTag("Trusted"));
  Frames(1, 0.1f);
  EXPECT_EQ(Kinds({Type::DIALOG_NODE, Type::NPC_TAG_ADDED, Type::TRACKED_NODE}),
            (std::vector<Type>{Type::DIALOG_NODE, Type::NPC_TAG_ADDED, Type::TRACKED_NODE}));
  // Comparing shared pointers compares addresses, so the message has to carry this very node; an
  // equal copy would fail.
  EXPECT_EQ(std::any_cast<std::shared_ptr<Models::DialogNode>>(Payloads(Type::TRACKED_NODE)[0]),
            node);
}

TEST_F(NodeProcessingTest, TagRulesMatchTheirRuleWordExactly) {
  struct Case {
    std::string tag;
    bool withNpc;
    std::vector<std::string> npcTags;
    std::vector<std::string> playerTags;
    std::vector<std::string> dialogTags;
  };
  // The sub tag starts after the last colon, so "addtag:a:b" gives the captain "b". An empty tag
  // changes no list and sends no dialog tag.
  const std::vector<Case> cases = {
      {"addtag:calm", true, {"calm"}, {}, {}},
      {"addtag:a:b", true, {"b"}, {}, {}},
      {"addplayertag:briefed", true, {}, {"briefed"}, {}},
      // Without a current NPC an NPC tag goes out whole for the listeners.
      {"addtag:calm", false, {}, {}, {"addtag:calm"}},
      // Texts that merely contain a rule word are ordinary tags.
      {"badtag:calm", true, {}, {}, {"badtag:calm"}},
      {"addgametag:door_open", true, {}, {}, {"addgametag:door_open"}},
      {"", true, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    captain->Tags.clear();
    player->Tags.clear();
    // Dialog tags are collected from the whole record below, so messages of the previous row must
    // go first.
    sent.clear();
    // A null character takes the captain away for that row; the next row with an NPC sets him
    // again.
    parser->SetCharacter(c.withNpc ? captain : nullptr);
    parser->ProcessFor(Node(false, {c.tag}));
    Frames(1, 0.1f);
    EXPECT_EQ(captain->Tags, c.npcTags);
    EXPECT_EQ(player->Tags, c.playerTags);
    std::vector<std::string> dialogTags;
    for (const auto& payload : Payloads(Type::DIALOG_TAG)) {
      dialogTags.push_back(std::any_cast<std::string>(payload));
    }
    EXPECT_EQ(dialogTags, c.dialogTags);
  }
}

TEST_F(NodeProcessingTest, RemoveTagsTakeTheSubTagAway) {
  // Both tags are planted first, so the empty lists below can only come from the two remove rules.
  captain->Tags = {"calm"};
  player->Tags = {"briefed"};
  parser->ProcessFor(Node(false, {"removetag:calm", "removeplayertag:briefed"}));
  EXPECT_TRUE(captain->Tags.empty());
  EXPECT_TRUE(player->Tags.empty());
}

// ProcessFor returns false for the two special tags and skips the feedback, although the node
// belongs to the player and has feedback text. The plain row proves that the same text is shown
// otherwise.
TEST_F(NodeProcessingTest, ReflectionAndInteractionNodesShowNoFeedback) {
  struct Case {
    std::string tag;
    bool processed;
    int feedbackCalls;
  };
  for (const Case& c : std::vector<Case>{
           {"reflection_node", false, 0}, {"interaction_node", false, 0}, {"plain", true, 1}}) {
    SCOPED_TRACE(c.tag);
    panel.calls.clear();
    EXPECT_EQ(parser->ProcessFor(Node(true, {c.tag}, {}, "  Think of the oil.  ")), c.processed);
    EXPECT_EQ(static_cast<int>(Calls("ShowFeedback").size()), c.feedbackCalls);
  }
  // The calls are cleared for each row, so this one is from the plain row. The text arrives
  // untrimmed: its two blanks on either side plus the separating blank make three.
  EXPECT_EQ(Calls("ShowFeedback")[0], "ShowFeedback   Think of the oil.   10");
  Frames(1, 0.1f);
  const auto interactions = Payloads(Type::DIALOG_TAG_INTERACTION);
  // The message record is not cleared between the rows, so this count covers all three nodes: only
  // the interaction node sends this message.
  ASSERT_EQ(interactions.size(), 1u);
  // The payload is an object array whose first element is the tag text. A payload of another type
  // makes the cast throw and the test fail.
  EXPECT_EQ(std::any_cast<std::string>(std::any_cast<const ObjectArray&>(interactions[0])[0]),
            "interaction_node");
}

// Feedback made of blanks and tabs counts as empty, whereas text with blanks around it is shown as
// written.
TEST_F(NodeProcessingTest, BlankFeedbackIsNotShown) {
  parser->ProcessFor(Node(true, {}, {}, " \t "));
  EXPECT_TRUE(Calls("ShowFeedback").empty());
}

// An NPC line speaks when either setting is on, a player line only when PlayerHasVoice is on. Both
// kinds announce themselves with the same DIALOG_NPC_START_TALK message.
TEST_F(NodeProcessingTest, VoiceSettingsDecideWhichLinesSpeak) {
  struct Case {
    bool playerHasVoice;
    bool npcsHaveVoices;
    int npcTalks;
    int playerTalks;
  };
  for (const Case& c : std::vector<Case>{
           {false, true, 1, 0}, {true, false, 1, 1}, {false, false, 0, 0}, {true, true, 1, 1}}) {
    // The flags print as digits, so the first row is traced as "01".
    SCOPED_TRACE(std::to_string(c.playerHasVoice) + std::to_string(c.npcsHaveVoices));
    settings->PlayerHasVoice = c.playerHasVoice;
    settings->NpcsHaveVoices = c.npcsHaveVoices;
    sent.clear();
    parser->ProcessFor(Node(false, {}));
    Frames(1, 0.1f);
    EXPECT_EQ(static_cast<int>(Payloads(Type::DIALOG_NPC_START_TALK).size()), c.npcTalks);
    // Both lines send the same message type, so the NPC's message has to go before the player's is
    // counted.
    sent.clear();
    parser->ProcessFor(Node(true, {}));
    Frames(1, 0.1f);
    EXPECT_EQ(static_cast<int>(Payloads(Type::DIALOG_NPC_START_TALK).size()), c.playerTalks);
  }
}

// Text without a colon comes back whole, and a colon at the end gives an empty sub tag.
TEST(DialogParserSubTag, IsTheTextAfterTheLastColon) {
  EXPECT_EQ(DialogParser::GetSubTag("addtag:calm"), "calm");
  EXPECT_EQ(DialogParser::GetSubTag("addtag:a:b"), "b");
  EXPECT_EQ(DialogParser::GetSubTag("plain"), "plain");
  EXPECT_EQ(DialogParser::GetSubTag("addtag:"), "");
}

}  // namespace
}  // namespace Core::Dialogs
