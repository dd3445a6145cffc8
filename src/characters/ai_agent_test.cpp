#include "characters/ai_agent.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "app/message.h"
#include "characters/character.h"
#include "characters/character_setup.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/dialog_parser.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "tests/support/dialog_runner_fixture.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::ObjectArray;

// A rig that walks: counts the requests to stop.
class WalkingRig : public CharacterSetup {
 public:
  void StopMoving() override { ++stops; }
  int stops = 0;
};

// One PROPERTY_CHANGED_NPC payload, unpacked.
struct Changed {
  Character* character;
  std::string name;
  int value;
  bool operator==(const Changed&) const = default;
};

std::vector<Changed>& Record(std::vector<Changed>& into) {
  DataCarrier::Instance().MessageBus().Register(
      Message::Type::PROPERTY_CHANGED_NPC, [&into](const MessageSystem::MessageData& data) {
        const auto& items = std::any_cast<const ObjectArray&>(data);
        into.push_back({std::any_cast<Character*>(items.at(0)),
                        std::any_cast<std::string>(items.at(1)), std::any_cast<int>(items.at(2))});
      });
  return into;
}

class AIAgentTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    Record(changed);
  }
  std::vector<Changed> changed;
};

TEST_F(AIAgentTest, AnAnnouncedChangeReachesTheBusOnePumpLaterWithTheCharacter) {
  engine::SceneObject* cook = engine::SceneObject::Create("Cook");
  auto* character = cook->AddComponent<Character>();
  auto* agent = cook->AddComponent<AIAgent>();
  agent->Properties().ModifyProperty("trust", 2);
  agent->Properties().ModifyProperty("trust", 3);
  agent->Properties().ModifyProperty("mood", 1.0f);  // decimals are not announced
  EXPECT_TRUE(changed.empty());
  Frames(1, 0.1f);
  EXPECT_EQ(changed, (std::vector<Changed>{{character, "trust", 2}, {character, "trust", 5}}));

  // An agent on an object without a character still announces, with no character.
  auto* loner = engine::SceneObject::Create("Buoy")->AddComponent<AIAgent>();
  changed.clear();
  loner->Properties().ModifyProperty("hits", 1);
  Frames(1, 0.1f);
  EXPECT_EQ(changed, (std::vector<Changed>{{nullptr, "hits", 1}}));
}

TEST_F(AIAgentTest, StopMovingGoesThroughTheRigOrSaysItHasNone) {
  engine::SceneObject* cook = engine::SceneObject::Create("Cook");
  auto* rig = cook->AddComponent<WalkingRig>();
  auto* agent = cook->AddComponent<AIAgent>();
  agent->StopMoving();
  EXPECT_EQ(rig->stops, 1);

  auto* bare = engine::SceneObject::Create("Buoy")->AddComponent<AIAgent>();
  bare->StopMoving();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Need CharacterSetup to do that!"), 1);

  // A rig added after the agent woke is found when it is needed.
  auto* late = bare->Owner().AddComponent<WalkingRig>();
  bare->StopMoving();
  EXPECT_EQ(late->stops, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Need CharacterSetup to do that!"), 1);
}

TEST_F(AIAgentTest, TheBrainPausesAndResumesAnyNumberOfTimes) {
  auto* agent = engine::SceneObject::Create("Cook")->AddComponent<AIAgent>();
  EXPECT_TRUE(agent->IsBrainTicking());
  agent->PauseBrain();
  agent->PauseBrain();
  EXPECT_FALSE(agent->IsBrainTicking());
  agent->ResumeBrain();
  EXPECT_TRUE(agent->IsBrainTicking());
}

TEST_F(AIAgentTest, AgentsAreListedInCreationOrderAndACopyHasItsOwnEmptyBag) {
  engine::SceneObject* cook = engine::SceneObject::Create("Cook");
  auto* first = cook->AddComponent<AIAgent>();
  auto* second = engine::SceneObject::Create("Bosun")->AddComponent<AIAgent>();
  first->Properties().ModifyProperty("trust", 4);
  EXPECT_EQ(AIAgent::AllAgents(), (std::vector<AIAgent*>{first, second}));

  engine::SceneObject* copy = engine::Instantiate(*cook);
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<AIAgent>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(AIAgent::AllAgents(), (std::vector<AIAgent*>{first, second, copied}));
  EXPECT_EQ(copied->Properties().GetInt("trust"), 0);
  // The copy's bag announces for the copy, not for the original.
  copied->Properties().ModifyProperty("trust", 1);
  Frames(1, 0.1f);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed.back().name, "trust");
  EXPECT_EQ(changed.back().value, 1);

  engine::Engine::DestroyImmediate(copy);
  engine::Engine::DestroyImmediate(&second->Owner());
  EXPECT_EQ(AIAgent::AllAgents(), (std::vector<AIAgent*>{first}));
}

TEST_F(AIAgentTest, BagsAreAddressedByKind) {
  auto* agent = engine::SceneObject::Create("Cook")->AddComponent<AIAgent>();
  auto* other = engine::SceneObject::Create("Bosun")->AddComponent<AIAgent>();
  agent->SetProperty(GamePropertyType::Character, "door", "open");
  agent->SetProperty(GamePropertyType::Character, "heat", 2.5f);
  agent->SetProperty(GamePropertyType::Game, "alarm", true);
  agent->Properties().ModifyProperty("count", 3);

  EXPECT_EQ(agent->GetStringProperty(GamePropertyType::Character, "door"), "open");
  EXPECT_FLOAT_EQ(agent->GetFloatProperty(GamePropertyType::Character, "heat"), 2.5f);
  EXPECT_EQ(agent->GetIntProperty(GamePropertyType::Character, "count"), 3);
  // The game bag is one for every agent; a character's bag is its own.
  EXPECT_TRUE(other->GetBoolProperty(GamePropertyType::Game, "alarm"));
  EXPECT_TRUE(AIAgent::GameProperties().GetBool("alarm"));
  EXPECT_EQ(other->GetStringProperty(GamePropertyType::Character, "door"), "");

  const auto unknown = static_cast<GamePropertyType>(7);
  agent->SetProperty(unknown, "door", "shut");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Unknown property type 7"), 1);
  EXPECT_EQ(agent->GetStringProperty(unknown, "door"), "");
  EXPECT_EQ(agent->GetIntProperty(unknown, "count"), 0);
  EXPECT_EQ(agent->GetStringProperty(GamePropertyType::Character, "door"), "open");
  AIAgent::GameProperties().SetProperty("alarm", false);  // the game bag outlives this test
}

// The conversation runner holds a character with an agent still and writes NPC scores into
// its bag.
class AgentInConversationTest : public testsupport::DialogRunnerTest {
 protected:
  void SetUp() override {
    DialogRunnerTest::SetUp();
    Record(changed);
  }

  // An NPC whose rig walks and who has a behaviour agent.
  Character* AgentNpc(const std::string& archetype) {
    engine::SceneObject* object = engine::SceneObject::Create(archetype);
    rig = object->AddComponent<WalkingRig>();
    auto* npc = object->AddComponent<Character>();
    npc->SetArchetype(archetype);
    agent = object->AddComponent<AIAgent>();
    return npc;
  }

  static std::string Briefing() {
    return "<Dialog id=\"3\"><Name>3_Briefing</Name><Roots>"
           "<DialogNode id=\"1\" player=\"false\"><NPC name=\"Captain\" gender=\"Male\"/>"
           "<LanguageSpecifications><LanguageSpecification language=\"english\"><Phrase>Ready?"
           "</Phrase></LanguageSpecification></LanguageSpecifications>"
           "<Scores><Score name=\"npc:trust\" value=\"2\"/></Scores><Children>"
           "<DialogNode id=\"2\" player=\"true\"><NPC name=\"Captain\" gender=\"Male\"/>"
           "<LanguageSpecifications><LanguageSpecification language=\"english\"><Phrase>Yes."
           "</Phrase></LanguageSpecification></LanguageSpecifications></DialogNode>"
           "</Children></DialogNode></Roots></Dialog>";
  }

  std::vector<Changed> changed;
  WalkingRig* rig = nullptr;
  AIAgent* agent = nullptr;
};

TEST_F(AgentInConversationTest, NpcScoresAddToTheAgentsWholeNumbersAndNeverReachThePlayer) {
  Character* captain = AgentNpc("Captain");
  Character* cook = Npc("Cook");  // no agent
  Dialogs::DialogParser* parser = manager->Parser();
  ASSERT_NE(parser, nullptr);
  struct Case {
    Character* current;
    std::string type;
    int value;
    int trustAfter;
  };
  const std::vector<Case> cases = {
      {captain, "npc:trust", 2, 2},
      {captain, "npc:trust", -5, -3},
      {captain,
       "npc:tr"
       "npc:ust",
       1, -2},                        // every "npc:" goes
      {cook, "npc:trust", 4, -2},     // a character without an agent: dropped
      {nullptr, "npc:trust", 4, -2},  // no current character: dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + std::to_string(c.value));
    parser->SetCharacter(c.current);
    parser->ParseScore(c.type, c.value);
    EXPECT_EQ(agent->Properties().GetInt("trust"), c.trustAfter);
  }
  EXPECT_TRUE(player->scores.empty());
  Frames(1, 0.1f);
  EXPECT_EQ(changed, (std::vector<Changed>{
                         {captain, "trust", 2}, {captain, "trust", -3}, {captain, "trust", -2}}));
}

TEST_F(AgentInConversationTest, AScoreOnALineCountsForTheNpcItIsSpokenWith) {
  Character* captain = AgentNpc("Captain");
  ASSERT_TRUE(manager->StartDialog(AddDialog(Briefing()), player, captain));
  Seconds(0.5f);
  EXPECT_EQ(agent->Properties().GetInt("trust"), 2);
  EXPECT_EQ(changed, (std::vector<Changed>{{captain, "trust", 2}}));
  EXPECT_TRUE(player->scores.empty());
}

TEST_F(AgentInConversationTest, AResumedConversationHoldsTheNpcAndTheEndReleasesIt) {
  Character* captain = AgentNpc("Captain");
  auto briefing = AddDialog(Briefing());
  ASSERT_TRUE(manager->StartDialog(briefing, player, captain));
  // A fresh start leaves the character as it is.
  EXPECT_EQ(rig->stops, 0);
  EXPECT_TRUE(agent->IsBrainTicking());
  manager->PauseDialog();
  EXPECT_TRUE(agent->IsBrainTicking());

  ASSERT_TRUE(manager->StartDialog(briefing, player, captain));
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "DialogParser prevents movement while in dialog"),
            1);
  EXPECT_EQ(rig->stops, 1);
  EXPECT_FALSE(agent->IsBrainTicking());

  manager->EndDialog();
  EXPECT_TRUE(agent->IsBrainTicking());
  EXPECT_EQ(rig->stops, 1);
}

TEST_F(AgentInConversationTest, TheEndResumesEveryAgentOfAGroupConversation) {
  Character* captain = AgentNpc("Captain");
  AIAgent* captainAgent = agent;
  Character* officer = AgentNpc("CO");
  Character* cook = Npc("Cook");
  captainAgent->PauseBrain();
  agent->PauseBrain();
  ASSERT_TRUE(manager->StartDialog(AddDialog(Briefing()), player,
                                   Dialogs::DialogManager::NpcList{captain, cook, officer}));
  manager->EndDialog();
  EXPECT_TRUE(captainAgent->IsBrainTicking());
  EXPECT_TRUE(agent->IsBrainTicking());
}

}  // namespace
}  // namespace Core
