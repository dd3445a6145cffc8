// The content of the chapter "SignOn" as it ships. Its conversations, read by the dialog loader
// the way the app reads them: every conversation the chapter's scripts start is there, the
// answers that decide where the story goes can each be chosen, conversations the story waits on
// cannot end without a decision, and every score an answer gives is one the game knows. Its texts,
// read from the content host's table: every key the chapter's scenes look up has a text.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_node.h"
#include "engine/resources/files.h"
#include "engine/resources/resources.h"
#include "foundation/texts.h"
#include "scoring/score.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using Dialogs::DialogCache;
using Dialogs::Models::Dialog;
using Dialogs::Models::DialogNode;
using NodePtr = std::shared_ptr<DialogNode>;

// One way through a conversation, from a root to a line with nothing after it.
using Path = std::vector<const DialogNode*>;

void Walk(const NodePtr& node, Path& path, std::vector<Path>& paths) {
  for (const DialogNode* on : path) {
    if (on == node.get()) return;  // a link back: the way is already counted
  }
  path.push_back(node.get());
  if (node->Children.empty()) paths.push_back(path);
  for (const NodePtr& child : node->Children) Walk(child, path, paths);
  path.pop_back();
}

std::vector<Path> Paths(const Dialog& dialog) {
  std::vector<Path> paths;
  Path path;
  for (const NodePtr& root : dialog.Roots) Walk(root, path, paths);
  return paths;
}

bool HasTag(const DialogNode& node, const std::string& tag) {
  for (const auto& held : node.Tags) {
    if (std::string(held.Name) == tag) return true;
  }
  return false;
}

// The tags of `among` that a way through sets, in the order they come.
std::vector<std::string> TagsOn(const Path& path, const std::vector<std::string>& among) {
  std::vector<std::string> set;
  for (const DialogNode* node : path) {
    for (const std::string& tag : among) {
      if (HasTag(*node, tag)) set.push_back(tag);
    }
  }
  return set;
}

class SignOnDialogsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    JSMediator::ResetToDefaults();
    engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
    DialogCache::DialogsResource.clear();
    DialogCache::LoadAllDialogs();
  }
  void TearDown() override {
    DialogCache::AllDialogs.clear();
    EngineTest::TearDown();
  }

  static std::shared_ptr<Dialog> Get(const std::string& name) {
    auto dialog = DialogCache::GetDialog(name);
    EXPECT_NE(dialog, nullptr) << name << " is not in the library";
    return dialog;
  }
};

TEST_F(SignOnDialogsTest, TheLibraryLoadsWithoutAComplaint) {
  EXPECT_FALSE(DialogCache::AllDialogs.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  EXPECT_TRUE(DialogCache::ValidateDialogs());
}

// Each conversation the chapter's scripts, elements and items start, by the name they use, and
// the speakers it needs among the scenario's characters.
TEST_F(SignOnDialogsTest, EveryConversationOfTheChapterIsThereWithItsSpeakers) {
  const struct {
    std::string name;
    std::set<std::string> speakers;
  } cases[] = {
      {"9_MorningMeeting", {"Captain", "CO", "CE"}},
      {"31_SmallTalk", {"CO", "CE"}},
      {"10_CaptainsOffice", {"Captain"}},
      {"2_CaptainLater", {"Captain"}},
      {"81_Comments_Captain", {"Captain"}},
      {"14_CadetMessRoom", {"Cadet"}},
      {"11_CEMessRoom", {"CE"}},
      {"12_COMessRoom", {"CO"}},
      {"13_BosunMessRoom", {"Bosun"}},
      {"15_LookoutMessRoom", {"Lookout"}},
      {"91_BreakOver", {"CO", "Bosun", "CE"}},
      {"87_BridgeHandover", {"Captain"}},
      {"27_StartOfWatch", {"Lookout"}},
      {"3_TheCaptain", {"Captain", "Lookout"}},
      {"70_TheCaptain01", {"Captain"}},
      {"1_AnswerCaptain", {"Captain"}},
      {"6_TalkToLookOut", {"Lookout"}},
      {"8_TrustedLookout", {"Lookout"}},
      {"4_EmailCaptain", {"Captain"}},
      {"5_EmailLand", {"Captain"}},
      {"58_CoffeeMaker", {"Lookout"}},
      {"65_ReportCoffee", {"Captain"}},
      {"59_CoffeeMachine", {"Lookout"}},
      {"60_LaptopChatter", {"Lookout", "Captain"}},
      {"40_StormBosun", {"Bosun"}},
      {"41_StormLookout", {"Lookout"}},
      {"42_StormPhoneCook", {"ChCook"}},
      {"43_StormPhoneCaptain", {"Captain"}},
      {"44_StormFisherman", {"VHF"}},
      {"45_StormUHFCaptain", {"Captain"}},
  };
  for (const auto& [name, speakers] : cases) {
    const auto dialog = Get(name);
    if (!dialog) continue;
    std::set<std::string> heard;
    for (const NodePtr& node : dialog->GetAllNodes()) {
      if (!node->IsPlayer) heard.insert(std::string(node->NPC.Name));
    }
    EXPECT_EQ(heard, speakers) << name;
    std::set<std::string> listed;
    for (const auto& npc : dialog->NPCs) listed.insert(std::string(npc.Name));
    EXPECT_EQ(listed, speakers) << name << ": the dialog's cast list";
  }
}

// The crew's chatter is played without the learner: no line of it may wait for an answer, and
// each starts where its scene starts it (a random root, or a node by its id).
TEST_F(SignOnDialogsTest, ChatterStartsWhereItsScenesStartItAndNeedsNoAnswer) {
  const struct {
    std::string name;
    std::vector<int> startNodes;  // empty: any root, chosen at random
    bool severalRoots;
  } cases[] = {
      {"31_SmallTalk", {}, true},
      {"81_Comments_Captain", {1, 13, 14}, false},
      {"91_BreakOver", {0}, false},
      {"60_LaptopChatter", {1}, false},
  };
  for (const auto& [name, startNodes, severalRoots] : cases) {
    const auto dialog = Get(name);
    if (!dialog) continue;
    for (int id : startNodes) {
      const auto start = dialog->GetNodeForId(id, true);
      ASSERT_NE(start, nullptr) << name << " has no node " << id;
      // The chatter follows the first line after each one.
      for (const DialogNode* line = start.get(); line;
           line = line->Children.empty() ? nullptr : line->Children.front().get()) {
        EXPECT_FALSE(line->IsPlayer) << name << ": node " << line->Id << " waits for an answer";
      }
    }
    if (severalRoots) {
      EXPECT_GT(dialog->Roots.size(), 1u) << name;
    }
    for (const NodePtr& node : dialog->GetAllNodes()) {
      EXPECT_FALSE(node->IsPlayer) << name << ": node " << node->Id << " waits for an answer";
    }
  }
}

// The scripts wait on these conversations for a deciding player tag; without one the story stands
// still. So every way through sets exactly one, and every deciding tag is some answer's.
TEST_F(SignOnDialogsTest, EveryWayThroughADecidingConversationSetsOneDecision) {
  const struct {
    std::string name;
    std::vector<std::string> decisions;
  } cases[] = {
      {"70_TheCaptain01",
       {"addplayertag:talkToCaptainNow", "addplayertag:talkToCaptainLater",
        "addplayertag:emailTheCaptainLater", "addplayertag:emailHeadOffice",
        "addplayertag:talkToLookoutLater", "addplayertag:trustTheLookout"}},
      {"8_TrustedLookout", {"addplayertag:trusted_talk", "addplayertag:trusted_trusted"}},
      {"59_CoffeeMachine", {"addplayertag:coffeelookout", "addplayertag:coffeecaptain"}},
  };
  for (const auto& [name, decisions] : cases) {
    const auto dialog = Get(name);
    if (!dialog) continue;
    std::set<std::string> reached;
    for (const Path& path : Paths(*dialog)) {
      const auto set = TagsOn(path, decisions);
      EXPECT_EQ(set.size(), 1u) << name << ": the way to node " << path.back()->Id << " sets "
                                << set.size() << " decisions";
      reached.insert(set.begin(), set.end());
    }
    for (const NodePtr& node : dialog->GetAllNodes()) {
      for (const std::string& decision : decisions) {
        if (HasTag(*node, decision)) {
          EXPECT_TRUE(node->IsPlayer) << name << ": " << decision << " is not the learner's choice";
        }
      }
    }
    EXPECT_EQ(reached, std::set<std::string>(decisions.begin(), decisions.end())) << name;
  }
}

// Tags whose outcome the chapter reads: each can be set by some answer and left unset by another,
// so both branches of the script that reads it are open to a learner.
TEST_F(SignOnDialogsTest, TagsTheChapterBranchesOnCanBeSetAndAvoided) {
  const struct {
    std::string tag;
    std::vector<std::string> dialogs;  // where it may be set
  } cases[] = {
      {"addplayertag:cadetfullstory", {"14_CadetMessRoom"}},
      {"addplayertag:strandingavoided",
       {"41_StormLookout", "43_StormPhoneCaptain", "44_StormFisherman", "45_StormUHFCaptain"}},
      {"vhfswitch", {"44_StormFisherman"}},
  };
  for (const auto& [tag, dialogs] : cases) {
    bool set = false, avoided = false;
    for (const std::string& name : dialogs) {
      const auto dialog = Get(name);
      if (!dialog) continue;
      for (const Path& path : Paths(*dialog)) {
        (TagsOn(path, {tag}).empty() ? avoided : set) = true;
        for (const DialogNode* node : path) {
          if (HasTag(*node, tag)) {
            EXPECT_TRUE(node->IsPlayer) << name << ": " << tag;
          }
        }
      }
    }
    EXPECT_TRUE(set) << tag << " is set on no way through";
    EXPECT_TRUE(avoided) << tag << " cannot be avoided";
  }
  // The bosun's and the cook's calls cost time but cannot save the ship.
  for (const std::string name : {"40_StormBosun", "42_StormPhoneCook"}) {
    const auto dialog = Get(name);
    if (!dialog) continue;
    for (const NodePtr& node : dialog->GetAllNodes()) {
      EXPECT_FALSE(HasTag(*node, "addplayertag:strandingavoided")) << name;
    }
  }
}

// Every score an answer gives is a kind the score catalogue has (an unknown name would be dropped
// on the way to the score screens), and the chapter gives each behaviour score and both relations.
// Some answers record the key points that the final screens look back on.
TEST_F(SignOnDialogsTest, EveryScoreIsInTheCatalogueAndTheChapterGivesEachBehaviourScore) {
  std::set<std::string> given;
  bool keyPoint = false;
  for (const auto& dialog : DialogCache::AllDialogs) {
    for (const NodePtr& node : dialog->GetAllNodes()) {
      for (const auto& score : node->Scores) {
        const std::string name(score.Name);
        EXPECT_NE(Score::GetScoreForName(name), nullptr)
            << dialog->Name << ", node " << node->Id << ": " << name;
        given.insert(name);
      }
      for (const auto& tag : node->Tags) {
        const std::string name(tag.Name);
        keyPoint = keyPoint || (name.find("addgametag") != std::string::npos &&
                                name.find("keypoint") != std::string::npos);
      }
    }
  }
  for (const std::string key :
       {"safety", "speakup", "trust", "team", "care", "CaptainRelation", "CORelation"}) {
    EXPECT_TRUE(given.count(key)) << "no answer gives " << key;
  }
  EXPECT_TRUE(keyPoint) << "no answer records a key point";
}

// Without a text the learner would read the bare key; an element's text must split into a title
// and an explanation at its ":".
TEST(SignOnTextsTest, EveryKeyTheChapterLooksUpHasAText) {
  Utilities::Texts::Reset();
  const auto table = engine::Files::ReadAllText(
      std::string(SIM_CONTENT_DIR) + "/platform/dovek/dovek_marlowgrove/Texts/Texts.xml");
  ASSERT_TRUE(table) << table.Error();
  ASSERT_TRUE(Utilities::Texts::Initialize("english", *table));
  const struct {
    std::vector<std::string> keys;
    bool titleAndExplanation;
  } cases[] = {
      {{"intro_playersrole",
        "click_to_enter",
        "01_Door_morningMeeting",
        "join_meeting",
        "leave_room",
        "01_Shipfront_after_morningmeeting",
        "01_Door_CaptainsOffice",
        "01_Door_CaptainOfficeLater",
        "exit_office",
        "01_Shipfront_after_CaptainsOffice",
        "01_Door_MessHall",
        "exit_mess",
        "01_Shipfront_after_MessHall",
        "01_Door_Bridge",
        "Observe_Lookout",
        "email_captain",
        "email_head_office",
        "drink_coffee",
        "StressOnBridgeInstructions",
        "answer_phone",
        "call_captain",
        "answer_fisherman",
        "success_SignOn",
        "success_PreInspection",
        "catastrophy_grounding",
        "catastrophy_ShipFire",
        "catastrophy_GalleyFire",
        "catastrophy_Smoke"},
       false},
      {{"element_bosun", "element_lookout", "element_phone_cook", "element_phone_captain",
        "element_vhf", "element_uhf", "element_coffee_machine"},
       true},
  };
  for (const auto& [keys, titleAndExplanation] : cases) {
    for (const std::string& key : keys) {
      const std::string text = Utilities::Texts::Instance().GetText(key);
      EXPECT_FALSE(text.empty()) << key;
      EXPECT_NE(text, key) << key << " has no text";
      if (!titleAndExplanation) continue;
      const auto colon = text.find(':');
      ASSERT_NE(colon, std::string::npos) << key;
      EXPECT_GT(colon, 0u) << key;
      EXPECT_LT(colon + 1, text.size()) << key;
      EXPECT_EQ(text.find(':', colon + 1), std::string::npos)
          << key << ": a second \":\" is dropped";
    }
  }
  Utilities::Texts::Reset();
}

}  // namespace
}  // namespace Core
