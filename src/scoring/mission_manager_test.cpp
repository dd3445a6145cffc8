/*
 * Exercises the mission manager against a small live scene: a hub, a player and a manager, built
 * anew for each test. One fixture fills the templates by hand to pin lookup and spawning; the
 * other compiles them from script text or a company's resource file and then plays spawned copies.
 * Bus messages are queued, so the tests pump the bus or run frames before they look at what a
 * message caused. The expectations on state and on the log together describe the manager's
 * contract.
 */
#include "scoring/mission_manager.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "app/message.h"
#include "app/persistent_call.h"
#include "engine/core/scene_object.h"
#include "engine/core/value.h"
#include "engine/resources/files.h"
#include "engine/resources/resources.h"
#include "player/player.h"
#include "scoring/mission.h"
#include "scoring/mission_objective.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::LogLevel;
using MessageSystem::Message;
using MessageSystem::MessageData;

// Scene with three hand-made templates. Two share the name "Fire drill" but differ in their raw
// text, so a test can tell which of them a copy came from.
class MissionManagerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The hub comes before the manager because the manager registers itself on the hub as it
    // wakes.
    hub = engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    player = engine::SceneObject::Create("Player")->AddComponent<Player>();
    manager = engine::SceneObject::Create("Missions")->AddComponent<MissionManager>();
    // Assigned directly instead of through Compile, which keeps these tests independent of the
    // script syntax.
    manager->Missions = {
        std::make_shared<Mission>("Fire drill", "raw: first"),
        std::make_shared<Mission>("Lifeboat check", "raw: boats"),
        std::make_shared<Mission>("Fire drill", "raw: second"),
    };
    // One objective that stays open, so a begun copy runs until it is ended.
    for (auto& mission : manager->Missions)
      mission->AddPhase().Objectives.push_back(std::make_shared<PickupObjective>());
  }
  BrisdalSim* hub = nullptr;
  Player* player = nullptr;
  MissionManager* manager = nullptr;
};

// No frame is run here: both effects must be in place as soon as the component has been added.
TEST_F(MissionManagerTest, WakingRegistersOnTheHubAndShowsObjectives) {
  EXPECT_EQ(hub->MissionManager().Get(), manager);
  EXPECT_TRUE(manager->DisplayObjectives);
}

// A different letter case or one trailing blank is enough to miss, so callers must pass names
// exactly as the script spells them.
TEST_F(MissionManagerTest, ATemplateExistsOnlyUnderItsExactName) {
  struct Case {
    const char* name;
    bool exists;
  };
  const Case cases[] = {
      {"Fire drill", true}, {"Lifeboat check", true}, {"fire drill", false}, {"Fire drill ", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(manager->MissionExists(c.name), c.exists) << c.name;
}

// Covers the copy, its place in the player's list, its independence from the template, and the
// start message of each spawn.
TEST_F(MissionManagerTest, SpawningGivesThePlayerAFreshBegunCopyOfTheFirstTemplate) {
  std::vector<MessageData> started;
  // The listener captures the local vector by reference and stores the payloads, because they
  // arrive at the pump near the end and not during the spawn.
  DataCarrier::Instance().MessageBus().Register(
      Message::Type::MISSION_START,
      [&started](const MessageData& data) { started.push_back(data); });

  std::shared_ptr<Mission> spawned = manager->SpawnMission("Fire drill");
  ASSERT_NE(spawned, nullptr);
  EXPECT_TRUE(log.Contains("SPAWNING MISSION Fire drill"));
  EXPECT_NE(spawned, manager->Missions[0]) << "a copy, not the template";
  EXPECT_EQ(spawned->Name, "Fire drill");
  // The raw text decides between the two templates of this name: "raw: first" belongs to index 0,
  // "raw: second" to index 2.
  EXPECT_EQ(spawned->Raw, "raw: first");
  ASSERT_FALSE(player->Missions().empty());
  EXPECT_EQ(player->Missions().front(), spawned);

  // A second spawn is independent of the first and of the template.
  spawned->IsDone = true;
  // The first copy was just marked done. If copies shared state with each other or with the
  // template, the checks below would see that mark.
  std::shared_ptr<Mission> again = manager->SpawnMission("Fire drill");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, spawned);
  EXPECT_TRUE(again->IsStarted());
  EXPECT_FALSE(again->IsDone);
  EXPECT_FALSE(manager->Missions[0]->IsDone);
  EXPECT_EQ(player->Missions().size(), 2u);
  // The newest mission goes to the front, so the list now reads second copy, first copy.
  EXPECT_EQ(player->Missions().front(), again);

  // Delivers both queued start messages at once; until here the vector is empty.
  DataCarrier::Instance().MessageBus().Update();
  ASSERT_EQ(started.size(), 2u) << "each spawned copy is begun, the templates never";
  // The payload must hold exactly a shared pointer to Mission, since any_cast by value throws for
  // another type. Messages come out in the order of the spawns.
  EXPECT_EQ(std::any_cast<std::shared_ptr<Mission>>(started[0]), spawned);
  EXPECT_EQ(std::any_cast<std::shared_ptr<Mission>>(started[1]), again);
}

// The warning is counted and not just searched for, so a duplicate report would fail as well.
TEST_F(MissionManagerTest, AnUnknownNameWarnsAndSpawnsNothing) {
  EXPECT_EQ(manager->SpawnMission("Abandon ship"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Could not load mission: Abandon ship"), 1);
  EXPECT_TRUE(player->Missions().empty());
}

TEST_F(MissionManagerTest, WithoutAPlayerTheCopyIsReturnedUnbegunWithAWarning) {
  // Destroys the player's whole scene object at once, so the spawn below finds no player. The
  // fixture's player pointer dangles from here on and must not be used.
  engine::Engine::DestroyImmediate(&player->Owner());
  std::shared_ptr<Mission> spawned = manager->SpawnMission("Lifeboat check");
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "No player to give the mission to: Lifeboat check"), 1);
}

// Two phases: a pick-up that stays open, then a trigger.
constexpr const char* kDrill =
    "Drill\n"
    "\t\"drill_bucket\" must pickup $Bucket\n"
    "\n"
    "\t\"drill_bell\" must trigger bell\n";

// A manager without templates, in a session whose company has its own folder of resources.
class MissionScriptTest : public testsupport::EngineTest {
 protected:
  // Company name and content root are static settings that outlive a test, so they are saved
  // before anything changes them.
  void SetUp() override {
    EngineTest::SetUp();
    savedCompany_ = JSMediator::CompanyName();
    savedRoot_ = engine::Resources::ContentRoot();
    // Resource lookups now go to the test's data directory, where WriteCompanyScript puts its
    // files.
    engine::Resources::SetContentRoot(dataDir);
    engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    player = engine::SceneObject::Create("Player")->AddComponent<Player>();
    manager = engine::SceneObject::Create("Missions")->AddComponent<MissionManager>();
  }
  // Puts the static settings back before the base fixture is torn down, so later tests do not
  // inherit this company or folder.
  void TearDown() override {
    JSMediator::SetCompanyName(savedCompany_);
    engine::Resources::SetContentRoot(savedRoot_);
    EngineTest::TearDown();
  }
  // Writes the script where the resource "<folder>/Missions" is looked up. The folder must be in
  // lower case, as the manager lowers the company name. A failed assertion here leaves this helper
  // but not the calling test.
  void WriteCompanyScript(const std::string& folder, const std::string& text) {
    ASSERT_TRUE(
        engine::Files::WriteAllTextAtomic(dataDir / "resources" / folder / "Missions.txt", text));
  }
  // Names in template order, duplicates included, so one comparison checks content, order and
  // count.
  std::vector<std::string> TemplateNames() const {
    std::vector<std::string> names;
    for (const auto& mission : manager->Missions) names.push_back(mission->Name);
    return names;
  }

  Player* player = nullptr;
  MissionManager* manager = nullptr;

 private:
  // Optional because having no company at all is a state of its own that must be restored too.
  std::optional<std::string> savedCompany_;
  std::filesystem::path savedRoot_;
};

// Compiling appends and never replaces: one Drill, then Drill and Muster, leaves three templates.
// The rest plays a copy and checks that the template keeps its unbegun state.
TEST_F(MissionScriptTest, EachCompileAddsTemplatesAndSpawningUsesTheFirstOfAName) {
  manager->Compile(kDrill);
  manager->Compile(std::string(kDrill) + "Muster\n\t\"muster_go\" must trigger muster\n");
  EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Drill", "Drill", "Muster"}));

  std::shared_ptr<Mission> spawned = manager->SpawnMission("Drill");
  ASSERT_NE(spawned, nullptr);
  ASSERT_EQ(spawned->Phases().size(), 2u);
  EXPECT_NE(spawned->Phases()[0], manager->Missions[0]->Phases()[0]) << "fresh phases";
  // The current phase is read after a frame has run, here and for the second copy below.
  Frames(1);
  ASSERT_NE(spawned->CurrentPhase, nullptr);
  const auto& objective = spawned->CurrentPhase->Objectives.at(0);
  EXPECT_EQ(objective->Status, ObjectiveStatus::InProgress);
  objective->Succeed();
  EXPECT_EQ(manager->Missions[0]->Phases()[0]->Objectives[0]->Status, ObjectiveStatus::None)
      << "the template is untouched";

  // Spawned again, the mission starts over from its first phase.
  std::shared_ptr<Mission> again = manager->SpawnMission("Drill");
  Frames(1);
  ASSERT_NE(again->CurrentPhase, nullptr);
  EXPECT_EQ(again->GetCurrentPhaseIndex(), 0);
  EXPECT_EQ(again->CurrentPhase->Objectives.at(0)->Status, ObjectiveStatus::InProgress);
}

// "Deck_Co" must find the folder "deck_co", which shows the lowering of the name.
TEST_F(MissionScriptTest, WithoutATextTheCompanysResourceIsCompiled) {
  WriteCompanyScript("deck_co", kDrill);
  JSMediator::SetCompanyName(std::string("Deck_Co"));
  manager->Compile();
  EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Drill"}));
  EXPECT_TRUE(log.Contains("Missions from resource deck_co/Missions: "));
  for (const auto& line : log.Lines())
    EXPECT_EQ(line.text.find(kDrill), std::string::npos) << "the script itself is not logged";

  // Scene wiring reaches the same path by name, with no argument.
  PersistentCall::Method wired = PersistentCall::FindMethod(*manager, "Compile");
  ASSERT_TRUE(wired);
  // An empty value stands for no argument, so the resource is compiled a second time and Drill
  // appears twice.
  wired(*manager, engine::Value());
  EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Drill", "Drill"}));
  // With a text argument the resource is left alone: Muster is added and the number of Drills
  // stays at two.
  wired(*manager, engine::Value(std::string("Muster\n\t\"muster_go\" must trigger muster\n")));
  EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"Drill", "Drill", "Muster"}));
}

// The three ways to end up without a script must look the same to the caller: one error and no
// templates.
TEST_F(MissionScriptTest, NoScriptAtAllIsAnErrorAndAddsNothing) {
  WriteCompanyScript("deck_co", "");
  struct Case {
    const char* label;
    std::optional<std::string> company;
  };
  const Case cases[] = {
      {"no company", std::nullopt},
      {"a company without a script", std::string("Tanker_Ltd")},
      {"an empty script", std::string("Deck_Co")},
  };
  for (const Case& c : cases) {
    // Cleared for each case, otherwise the count of errors would grow from 1 to 3.
    log.Clear();
    JSMediator::SetCompanyName(c.company);
    manager->Compile("");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Missions must be set!"), 1) << c.label;
    EXPECT_TRUE(manager->Missions.empty()) << c.label;
  }
}

TEST_F(MissionScriptTest, AnObjectiveLineIsAppendedUnbegunToTheNamedPhaseOfTheLearnersMission) {
  manager->Compile(kDrill);
  std::shared_ptr<Mission> drill = manager->SpawnMission("Drill");
  Frames(1);
  ASSERT_EQ(drill->GetCurrentPhaseIndex(), 0);

  // The cases run in order on one mission, so the expected sizes add up. Both phases start with
  // one objective; the first case makes it 2 and 1, the second 2 and 2, and the failing ones leave
  // it there.
  struct Case {
    const char* label;
    const char* mission;
    int phase;
    const char* line;
    std::size_t firstPhase, secondPhase;  // objectives after the call
    const char* logged;
  };
  const Case cases[] = {
      {"into the running phase", "Drill", 0, "  \"drill_mop\" must pickup $Mop  ", 2, 1,
       "Compile succeeded!"},
      {"into the next phase", "Drill", 1, "\"drill_horn\" must trigger horn", 2, 2,
       "Compile succeeded!"},
      {"a mission the learner does not have", "Muster", 0, "\"x\" must trigger horn", 2, 2,
       "Adding objective to mission Muster"},
      {"a line that does not compile", "Drill", 0, "must", 2, 2, "Compile failed!"},
      {"a phase out of range", "Drill", 2, "\"y\" must trigger horn", 2, 2,
       "Mission Drill has no phase 2"},
      {"a negative phase", "Drill", -1, "\"y\" must trigger horn", 2, 2,
       "Mission Drill has no phase -1"},
  };
  for (const Case& c : cases) {
    log.Clear();
    manager->AddObjectiveToMission(c.mission, c.phase, c.line);
    EXPECT_TRUE(log.Contains(c.logged)) << c.label;
    EXPECT_EQ(drill->Phases()[0]->Objectives.size(), c.firstPhase) << c.label;
    EXPECT_EQ(drill->Phases()[1]->Objectives.size(), c.secondPhase) << c.label;
  }
  // Index 0 is the scripted bucket; the appended mop follows it at index 1.
  const auto& added = drill->Phases()[0]->Objectives[1];
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Name, "drill_mop");
  EXPECT_EQ(added->mission, drill.get());
  EXPECT_EQ(added->Status, ObjectiveStatus::None) << "appended, not begun";
  EXPECT_TRUE(manager->Missions[0]->Phases()[0]->Objectives.size() == 1u) << "not the template";
}

// The scene's objects complete the objectives that wait for the world through the wired
// members: a running pick-up or place by its name, a trigger objective by its trigger's name.
TEST_F(MissionScriptTest, WiredCallsCompleteOnlyTheRunningObjectivesTheyName) {
  // The blank line splits the script into phases: bucket and placing run together first, the bell
  // waits in the second.
  manager->Compile(
      "Drill\n"
      "\t\"drill_bucket\" must pickup $Bucket\n"
      "\t\"drill_hang\" must place $Bucket at Hook\n"
      "\n"
      "\t\"drill_bell\" must trigger bell\n");
  std::shared_ptr<Mission> drill = manager->SpawnMission("Drill");
  Frames(1);
  ASSERT_EQ(drill->GetCurrentPhaseIndex(), 0);
  // Looked up by name, the way scene wiring reaches them, so renaming a wired member would break
  // here.
  const PersistentCall::Method succeed = PersistentCall::FindMethod(*manager, "SucceedObjective");
  const PersistentCall::Method trigger =
      PersistentCall::FindMethod(*manager, "MissionObjectiveTrigger");
  ASSERT_TRUE(succeed && trigger);
  const auto& first = drill->Phases()[0]->Objectives;
  const auto& bell = drill->Phases()[1]->Objectives[0];

  struct Case {
    const char* label;
    engine::Value name;
    ObjectiveStatus bucket, hang;
  };
  using S = ObjectiveStatus;
  // Also cumulative: once a status is Success it stays so in the later rows. Repeating the pick-up
  // must change nothing, and the bell must ignore its name while its phase is still to come.
  const Case cases[] = {
      {"no name", engine::Value(), S::InProgress, S::InProgress},
      {"an empty name", engine::Value(std::string()), S::InProgress, S::InProgress},
      {"an objective of the phase to come", engine::Value(std::string("drill_bell")), S::InProgress,
       S::InProgress},
      {"a name no objective has", engine::Value(std::string("drill_mop")), S::InProgress,
       S::InProgress},
      {"the pick-up", engine::Value(std::string("drill_bucket")), S::Success, S::InProgress},
      {"the pick-up again", engine::Value(std::string("drill_bucket")), S::Success, S::InProgress},
      {"the placing", engine::Value(std::string("drill_hang")), S::Success, S::Success},
  };
  for (const Case& c : cases) {
    succeed(*manager, c.name);
    EXPECT_EQ(first[0]->Status, c.bucket) << c.label;
    EXPECT_EQ(first[1]->Status, c.hang) << c.label;
  }
  EXPECT_EQ(bell->Status, S::None) << "its phase has not begun";

  // The next phase begins a second later; its trigger objective hears the wired trigger.
  Frames(75, 1.0f / 60.0f);
  // 75 steps of 1/60 second make 1.25 seconds, comfortably past the one-second wait between
  // phases.
  ASSERT_EQ(drill->GetCurrentPhaseIndex(), 1);
  trigger(*manager, engine::Value());
  EXPECT_TRUE(log.Contains("MissionObjectiveTrigger needs a trigger name"));
  trigger(*manager, engine::Value(std::string("horn")));
  // The trigger travels over the bus, so without this pump the check below would pass even for a
  // matching name.
  DataCarrier::Instance().MessageBus().Update();
  EXPECT_EQ(bell->Status, S::InProgress) << "another trigger's name";
  trigger(*manager, engine::Value(std::string("bell")));
  // One matching trigger is enough, as the script line asks for no number of hits.
  DataCarrier::Instance().MessageBus().Update();
  EXPECT_EQ(bell->Status, S::Success);
}

}  // namespace
}  // namespace Core
