/*
 * Tests the activities from scene data to visible result: scenes are built from JSON, frames are
 * run, and the outcome is read from the current activity, the character's place, the animator
 * triggers, the log and the bus. The small fixture builds a lone cook from the components a test
 * gives it, while the larger one builds a hub, a data carrier and a cook whose three activities
 * lead into one another. The larger fixture starts none of them, so a test that needs a current
 * activity calls InitializeForActivities first. Messages are heard only once the bus is pumped, by
 * its Update or by the fixture's Run.
 */
#include "game/scenarios/activity_character_setup.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <any>
#include <string>
#include <vector>

#include "characters/character.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/settings.h"
#include "app/message.h"
#include "app/message_bus.h"
#include "characters/expressions.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/models/dialog.h"
#include "engine/anim/animator.h"
#include "engine/core/transform.h"
#include "engine/math/smoothing.h"
#include "game/scenarios/activity_base.h"
#include "game/scenarios/activity_characters.h"
#include "game/scenarios/activity_master.h"
#include "game/scenarios/fuse_npc_assistant.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// Sets up no scene by itself: Load builds one, and a test that does not call it makes its own.
class ActivityCharacterSetupTest : public testsupport::EngineTest {
 protected:
  engine::SceneObject* Load(const char* components) {
    const nlohmann::json document = {
        {"objects", nlohmann::json::array(
                        {{{"name", "Cook"}, {"components", nlohmann::json::parse(components)}}})}};
    // The document is captured by value, so the builder owns its copy and does not depend on this
    // function's locals whenever the scene is loaded.
    engine::Scenes::RegisterBuilder("Galley", [document](engine::Scene& scene) {
      ASSERT_TRUE(engine::SceneFile::Build(scene, document, "galley"));
    });
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns a pointer. The builder above returns nothing, so it can use
    // ASSERT.
    EXPECT_TRUE(engine::Scenes::LoadScene("Galley"));
    return engine::Scenes::Find("Cook");
  }
};

TEST_F(ActivityCharacterSetupTest, TheActivityRigIsTheCharactersRig) {
  engine::SceneObject* cook = Load(R"([
      {"type": "Core.ActivityCharacterSetup",
       "fields": {"infoText": "cook_caption", "UseAnyDialogFromSameGender": true}},
      {"type": "Core.Character", "fields": {"archetypeName": "Chef"}}])");
  ASSERT_NE(cook, nullptr);
  auto* rig = cook->GetComponent<ActivityCharacterSetup>();
  ASSERT_NE(rig, nullptr);
  // The scene sets the rig's own field and the one it has as a character rig.
  EXPECT_EQ(rig->InfoText(), "cook_caption");
  EXPECT_TRUE(rig->UseAnyDialogFromSameGender);
  // The character takes it as its rig instead of adding another, and the rig answers for it.
  Character* character = cook->GetComponent<Character>();
  ASSERT_NE(character, nullptr);
  EXPECT_EQ(character->Setup(), rig);
  EXPECT_EQ(cook->GetComponents<CharacterSetup>().size(), 1u);
  // "Chef" is set on the character alone, so the rig must have got it from there.
  EXPECT_EQ(rig->GetTypeName(), "Chef");
  EXPECT_EQ(rig->GetCharacter(), character);
  EXPECT_NE(rig->OrientationTarget(), nullptr);
  // Walking orders are the rig's: without an agent they say so.
  rig->MoveToNavigationTarget({1, 0, 1});
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No NavmeshAgent!"), 1);
  rig->SetPortraitText("other");
  EXPECT_EQ(rig->InfoText(), "other");
}


using ActivitySystem::ActivityBase;
using ActivitySystem::ActivityType;
using MessageSystem::Message;

// The cook with three activities below "Activities": waiting at the counter (the first, for 3 s of
// running simulation), chatting (until its dialog ends) and wiping the tables (for 2 s, then back
// to waiting), the spots they stand at, a ladle prop and a dialog camera. The hub runs.
class ActivityChainTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Takes the fields by value and adds the kind to them. The registered setter casts the number
    // to ActivityType; Wait gets 0, the kind Start, and is the only one of the three to have it.
    const auto activity = [](const char* name, int type, nlohmann::json fields) {
      fields["activityType"] = type;
      return nlohmann::json{{"name", name},
                            {"components", {{{"type", "ActivitySystem.ActivityBase"},
                                             {"fields", fields}}}}};
    };
    const auto spot = [](const char* name, std::vector<float> at, float yaw) {
      return nlohmann::json{{"name", name}, {"position", at}, {"rotation", {0, yaw, 0}}};
    };
    // The camera has to be named DefaultDialog and be active, since InitializeActivity searches
    // for exactly that. startActivitiesOnStart is not set, so the chain waits for the test. Chat
    // stands before Wait on purpose of the start test: taking the first child would give the wrong
    // activity.
    const nlohmann::json document = {
        {"objects",
         {{{"name", "BrisdalSim"},
           {"components", {{{"type", "Core.BrisdalSim"}}, {{"type", "Core.Settings"}}}}},
          {{"name", "Carrier"}, {"components", {{{"type", "Core.DataCarrier"}}}}},
          {{"name", "Crew"},
           {"components",
            {{{"type", "ActivitySystem.ActivityCharacters"},
              {"fields", {{"activityCharacters", {{{"ref", "Cook"}}}}}}}}}},
          spot("CounterSpot", {2, 0, 1}, 90),
          spot("TableSpot", {-3, 0, 4}, 180),
          {{"name", "Cook"},
           {"components",
            {{{"type", "Engine.Animator"}},
             {{"type", "Engine.NavMeshAgent"}},
             {{"type", "Core.Character"}, {"fields", {{"archetypeName", "Chef"}}}},
             {{"type", "Core.ActivityCharacterSetup"},
              {"fields",
               {{"activitiesObject", {{"ref", "Cook/Activities"}}},
                {"prop", {{"ref", "Cook/Ladle"}}}}}},
             {{"type", "FuseNpcAssistant"}},
             {{"type", "Core.Expressions"}}}},
           {"children",
            {{{"name", "Ladle"}, {"active", false}},
             {{"name", "DefaultDialog"}, {"position", {0, 1.6f, 2}}},
             {{"name", "Activities"},
              {"children",
               {activity("Chat", 1,
                         {{"goToNextAfterDialog", true},
                          {"nextActivity", {{"ref", "Cook/Activities/Wipe"}}}}),
                activity("Wait", 0,
                         {{"npcPos", {{"ref", "CounterSpot"}}},
                          {"animTriggerIn", "Lean"},
                          {"animTriggerOut", "StandUp"},
                          {"timeToNext", 3.0},
                          {"nextActivity", {{"ref", "Cook/Activities/Chat"}}}}),
                activity("Wipe", 8,
                         {{"npcPos", {{"ref", "TableSpot"}}},
                          {"timeToNext", 2.0},
                          {"nextActivity", {{"ref", "Cook/Activities/Wait"}}}})}}}}}}}}};
    engine::Scenes::RegisterBuilder("Mess", [document](engine::Scene& scene) {
      ASSERT_TRUE(engine::SceneFile::Build(scene, document, "mess"));
    });
    ASSERT_TRUE(engine::Scenes::LoadScene("Mess"));
    // One frame lets the components start, which is when the activities register for dialog nodes.
    Frames(1);
    BrisdalSim::Instance()->SetIsRunning(true);
    cook = engine::Scenes::Find("Cook");
    setup = cook->GetComponent<ActivityCharacterSetup>();
    wait = Activity("Wait");
    chat = Activity("Chat");
    wipe = Activity("Wipe");
    // The recorders join the bus before an activity has started, so `heard` begins with the very
    // first start.
    auto& bus = DataCarrier::Instance().MessageBus();
    for (auto type : {Message::Type::ACTIVITY_START, Message::Type::ACTIVITY_END}) {
      bus.Register(type, [this, type](const MessageSystem::MessageData& payload) {
        // A payload of another type gives null and is recorded as "?", so a wrong message shows up
        // as a failed comparison and not as a crash.
        const auto* activity = std::any_cast<ActivityBase*>(&payload);
        heard.push_back(std::string(type == Message::Type::ACTIVITY_START ? "start " : "end ") +
                        (activity && *activity ? (*activity)->Owner().Name() : "?"));
      });
    }
  }
  void TearDown() override {
    // The cache is shared beyond the single test, so a dialog left in it would be on offer in the
    // next one.
    Dialogs::DialogCache::AllDialogs.clear();
    EngineTest::TearDown();
  }
  ActivityBase* Activity(const char* name) {
    return engine::Scenes::Find(std::string("Cook/Activities/") + name)
        ->GetComponent<ActivityBase>();
  }
  std::string Current() const {
    const ActivityBase* current = setup->CurrentActivty();
    return current ? current->Owner().Name() : "none";
  }
  // Runs `seconds` of frames and pumps the bus, so what was sent is heard.
  void Run(float seconds) {
    // Counts 60 frames to the second and rounds to the nearest: 2.9 s make 174 frames and 0.2 s
    // make 12. Zero seconds run no frame and only pump the bus.
    Frames(static_cast<int>(seconds * 60 + 0.5f));
    DataCarrier::Instance().MessageBus().Update();
  }
  engine::Vector3 Position() const { return cook->GetTransform().position(); }

  // These objects belong to the scene. A test that destroys one must not use its pointer
  // afterwards.
  engine::SceneObject* cook = nullptr;
  ActivityCharacterSetup* setup = nullptr;
  ActivityBase* wait = nullptr;
  ActivityBase* chat = nullptr;
  ActivityBase* wipe = nullptr;
  // "start" or "end" with the activity's name, in the order in which the bus delivered them.
  std::vector<std::string> heard;
};

// Covers the whole start: the binding of all three activities, the choice of the first one and the
// effects of its StartActivity.
TEST_F(ActivityChainTest, InitializingStartsTheFirstStartActivityOnItsSpot) {
  EXPECT_EQ(Current(), "none") << "nothing begins before it is asked to";
  setup->InitializeForActivities();
  ASSERT_EQ(setup->Activities().size(), 3u);
  EXPECT_EQ(setup->FuseAssistant(), cook->GetComponent<FuseNpcAssistant>());
  // Chat and Wipe are checked as well, since binding covers the whole list and not only the
  // activity that starts.
  for (ActivityBase* a : {wait, chat, wipe}) {
    EXPECT_EQ(a->npc.Get(), cook);
    EXPECT_EQ(a->activityCharacterSetup.Get(), setup);
    EXPECT_EQ(a->dialogCamTrans.Get(), engine::Scenes::Find("Cook/DefaultDialog"));
  }
  EXPECT_EQ(Current(), "Wait");  // the first of the kind Start, though not the first child
  EXPECT_TRUE(wait->isActive);
  EXPECT_TRUE(wait->autoSwitch);
  EXPECT_TRUE(log.Contains("START ACTIVITY: Wait for Cook"));
  EXPECT_TRUE(cook->GetComponent<engine::Animator>()->IsTriggerSet("Lean"));
  // No frame has run since the call, so the character was put on the spot at once and did not walk
  // there.
  EXPECT_EQ(Position(), engine::Vector3(2, 0, 1));
  EXPECT_NEAR(cook->GetTransform().eulerAngles().y, 90.0f, 1e-3f);
  FuseNpcAssistant* assistant = setup->FuseAssistant();
  // MoveTo hands the same spot to the assistant after placing the character.
  EXPECT_EQ(assistant->AlignmentTrans(), &engine::Scenes::Find("CounterSpot")->GetTransform());
  DataCarrier::Instance().MessageBus().Update();
  // There is no "end" entry, because no activity was current before Wait.
  EXPECT_EQ(heard, std::vector<std::string>{"start Wait"});

  ActivitySystem::ActivityCharacters& crew = ActivitySystem::ActivityCharacters::Instance();
  EXPECT_EQ(crew.GetAllActivityCharacterSetups(), std::vector<ActivityCharacterSetup*>{setup});
  EXPECT_EQ(crew.GetActivityCharacterSetupFor("Cook"), setup);
  // The look-up by name tells upper from lower case.
  EXPECT_EQ(crew.GetActivityCharacterSetupFor("cook"), nullptr);
  EXPECT_EQ(crew.GetCurrentActivityByNpcName("Cook"), wait);
  EXPECT_EQ(crew.GetCurrentActivityByNpcName("Bosun"), nullptr);
}

TEST_F(ActivityChainTest, ChainsByRunningTimeOnceAfterEachStart) {
  setup->InitializeForActivities();
  // Wait lasts 3 s, so 174 frames leave about 0.1 s on its clock.
  Run(2.9f);
  EXPECT_EQ(Current(), "Wait");
  // A paused simulation does not count.
  BrisdalSim::Instance()->SetIsRunning(false);
  // 300 frames, which would end Wait many times over if paused time counted.
  Run(5.0f);
  EXPECT_EQ(Current(), "Wait");
  BrisdalSim::Instance()->SetIsRunning(true);
  // Twelve more frames bring the running time to about 3.1 s, just past the limit.
  Run(0.2f);
  EXPECT_EQ(Current(), "Chat");
  EXPECT_FALSE(wait->isActive);
  EXPECT_FALSE(wait->autoSwitch);
  EXPECT_TRUE(cook->GetComponent<engine::Animator>()->IsTriggerSet("StandUp"));
  // An activity without a time stays until something else switches it.
  Run(10.0f);
  // Chat has no timeToNext, so StartActivity does not arm the switch.
  EXPECT_EQ(Current(), "Chat");
  EXPECT_FALSE(chat->autoSwitch);
  // One end and two starts in more than ten seconds: the timer fired once, and Chat has not ended.
  EXPECT_EQ(heard, (std::vector<std::string>{"start Wait", "end Wait", "start Chat"}));

  // Round the loop: wiping hands back to waiting, which switches by time again.
  setup->ChangeActivity("Wipe");
  EXPECT_EQ(Position(), engine::Vector3(-3, 0, 4));
  // Ends the 2 s of Wipe and leaves Wait about 0.2 s into its 3 s. The next 3.2 s finish Wait, and
  // Chat then stays.
  Run(2.2f);
  EXPECT_EQ(Current(), "Wait");
  EXPECT_EQ(Position(), engine::Vector3(2, 0, 1));
  Run(3.2f);
  EXPECT_EQ(Current(), "Chat");
}

TEST_F(ActivityChainTest, SwitchingToTheCurrentActivityRestartsItAndUnknownNamesChangeNothing) {
  setup->InitializeForActivities();
  // Uses up 2 of the 3 s, so that a restart can be told from a clock that simply runs on.
  Run(2.0f);
  // Drops the "start Wait" of the initialization, leaving only what the restart sends.
  heard.clear();
  setup->SetCurrentActivty(wait);
  // Pumps the bus without running a frame; a single frame would already take time off the clock
  // that is checked next.
  Run(0.0f);
  EXPECT_EQ(heard, (std::vector<std::string>{"end Wait", "start Wait"}));
  EXPECT_NEAR(wait->TimeLeft(), 3.0f, 1e-4f) << "its time starts afresh";
  setup->ChangeActivity("Sleep");
  EXPECT_EQ(Current(), "Wait");
  EXPECT_TRUE(log.Contains("Cook has no activity named Sleep"));
}

TEST_F(ActivityChainTest, AnActivityMovesOnWhenItsOwnDialogEnds) {
  auto dialog = std::make_shared<Dialogs::Models::Dialog>();
  dialog->Name = "CookChat";
  // Must be in the cache before SetDialog, which is given only the name.
  Dialogs::DialogCache::AllDialogs.push_back(dialog);
  setup->InitializeForActivities();
  setup->ChangeActivity("Chat");
  chat->SetDialog("CookChat");
  ASSERT_EQ(chat->SelectedDialog(), dialog);
  EXPECT_TRUE(cook->GetComponent<Character>()->CanTalk());
  // Another dialog's end, or an end without a name, leaves the chat running.
  auto& bus = DataCarrier::Instance().MessageBus();
  // One payload for each way in which DialogEnded or DialogEndHandler finds nothing to do: a name
  // that no activity selected, an empty value where the name belongs, and an array with no items.
  for (const MessageSystem::ObjectArray& payload :
       {MessageSystem::ObjectArray{std::any(std::string("Other")), {}, {}},
        MessageSystem::ObjectArray{std::any(), {}, {}}, MessageSystem::ObjectArray{}}) {
    bus.SendMessage(Message::Type::DIALOG_END, payload);
    // Pumped inside the loop, so that each payload is judged by itself.
    bus.Update();
    EXPECT_EQ(Current(), "Chat");
  }
  bus.SendMessage(Message::Type::DIALOG_END,
                  MessageSystem::ObjectArray{std::any(std::string("CookChat")), {}, {}});
  bus.Update();
  // Wipe is the nextActivity of Chat; Chat has no time of its own, so only the dialog's end can
  // have brought this about.
  EXPECT_EQ(Current(), "Wipe");
  EXPECT_TRUE(log.Contains("CookChat ended for Cook"));
  // Without its flag the same end only ends the dialog.
  setup->ChangeActivity("Chat");
  chat->goToNextAfterDialog = false;
  // Called directly, so the bus needs no pumping. Chat still has the dialog selected, which leaves
  // the flag as the only difference.
  setup->DialogEndHandler("CookChat");
  EXPECT_EQ(Current(), "Chat");
}

// The two checks belong together: the camera is aimed before the missing dialog is noticed.
TEST_F(ActivityChainTest, StartingADialogWithoutOneSelectedSaysSoAndTurnsTheCamera) {
  setup->InitializeForActivities();
  // Wait is current, not Chat. StartCharacterDialog does not ask for that; it works with the npc
  // and the camera bound at initialization.
  chat->StartCharacterDialog();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "dialog is null"), 1);
  // The camera looks at the character's object, turned by the settings' offset about up.
  engine::Transform& camera = engine::Scenes::Find("Cook/DefaultDialog")->GetTransform();
  engine::Vector3 to = Position() - camera.position();
  // Only the heading is compared, so the difference in height is taken out.
  to.y = 0;
  // With x as the first argument the angle is measured from +z: (0, 0, 1) gives 0 and (1, 0, 0)
  // gives 90, the same sense as the yaw it is compared with.
  const float towards = glm::degrees(std::atan2(to.x, to.z));
  // DeltaAngle takes the short way round the circle: from 350 to 10 is 20, where a plain
  // subtraction would give -340.
  EXPECT_NEAR(engine::DeltaAngle(towards, camera.eulerAngles().y),
              BrisdalSim::Settings().NPCDialogOffset, 0.01f);
}

TEST_F(ActivityChainTest, NavigationOrdersGoThroughTheAssistant) {
  setup->InitializeForActivities();
  FuseNpcAssistant* assistant = setup->FuseAssistant();
  engine::Transform& table = engine::Scenes::Find("TableSpot")->GetTransform();
  setup->NavigateToAndSnap(&table);
  EXPECT_EQ(assistant->AlignmentTrans(), &table);
  setup->StopNavigation();
  EXPECT_FALSE(assistant->walkingAllowed);
  setup->ResumeNavigation();
  EXPECT_TRUE(assistant->walkingAllowed);
  setup->LookAt(&table);
  EXPECT_TRUE(assistant->lookAtSpecificTrans);
  EXPECT_EQ(assistant->TransformToLookAt(), &table);
  // No frame has run in this test, so the walking order has not yet given the agent a speed.
  EXPECT_FALSE(setup->IsMoving());
  engine::SceneObject* ladle = setup->prop.Get();
  ASSERT_NE(ladle, nullptr);
  EXPECT_EQ(ladle->Name(), "Ladle");
  // The ladle is inactive in the document, so ShowProp has something to change.
  EXPECT_FALSE(ladle->activeSelf());
  setup->ShowProp();
  EXPECT_TRUE(ladle->activeSelf());
  setup->HideProp();
  EXPECT_FALSE(ladle->activeSelf());
  // The activity that keeps its agent off leaves it off when the character is placed.
  wait->disableNavMeshAgent = true;
  // Works because Wait is the current activity: MoveTo reads the flag from that one, and setting
  // it on Chat would change nothing here.
  setup->MoveTo(&table);
  EXPECT_FALSE(cook->GetComponent<engine::NavMeshAgent>()->enabled());
}

TEST_F(ActivityChainTest, ExpressionsByNameWithSmileAndAngryAsPairs) {
  setup->InitializeForActivities();
  Expressions* face = cook->GetComponent<Expressions>();
  // "wink" is stored in lower case because TriggerExpression lowers a name that is neither smile
  // nor angry before running it.
  for (const char* name : {"KindBrows", "SmileMouth", "AngryBrows", "AngryMouth", "wink"}) {
    Expression e;
    e.expressionName = name;
    face->expressions.push_back(e);
  }
  // Mixed spellings show that case does not matter; "Wink" covers the branch without a pair.
  struct Case {
    const char* asked;
    std::vector<std::string> runs;
  } cases[] = {{"Smile", {"KindBrows", "SmileMouth"}},
               {"sMILE", {"KindBrows", "SmileMouth"}},
               {"ANGRY", {"AngryBrows", "AngryMouth"}},
               {"Wink", {"wink"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    // Without the reset, what an earlier case ran would be counted for the next one too.
    for (Expression& e : face->expressions) e.Running = false;
    setup->TriggerExpression(c.asked);
    std::vector<std::string> ran;
    // Collects in the order of the list, not in the order of running, so the expected pairs follow
    // the order in which the names were added above.
    for (const Expression& e : face->expressions)
      if (e.Running) ran.push_back(e.expressionName);
    EXPECT_EQ(ran, c.runs);
  }
}

TEST_F(ActivityChainTest, ADestroyedActivityLeavesTheBusAndTheMasterStartsNothing) {
  auto& bus = DataCarrier::Instance().MessageBus();
  // Other components may listen for nodes too, so the test compares with this count and does not
  // expect a fixed number.
  const std::size_t nodes = bus.Listeners().ListenerCount(Message::Type::DIALOG_NODE);
  // The activity took up its listener in Start during the fixture's frame, so its OnDestroy has
  // one to remove.
  engine::DestroyImmediate(&wipe->Owner());
  bus.Update();
  EXPECT_EQ(bus.Listeners().ListenerCount(Message::Type::DIALOG_NODE), nodes - 1);
  ActivitySystem::ActivityMaster::Instance().StartAnActivityFor(
      "Cook", ActivitySystem::GameplayMode::Quiz1);
  // The chain was never initialized here, so an activity that is current now could only come from
  // the master.
  EXPECT_EQ(Current(), "none");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no activity is started for Cook"), 1);
}

// The messman of the content's mess goes through his activities by himself once the room loads:
// pouring at the coffee counter, then wiping the tables, and round again, 8 s of running
// simulation each.
TEST_F(ActivityCharacterSetupTest, TheMessmanOfTheMessLoopsBetweenTheCounterAndTheTables) {
  // The small fixture brings neither object. The activities need the carrier for their messages
  // and a running hub for their countdown.
  engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
  engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
  Frames(1);
  BrisdalSim::Instance()->SetIsRunning(true);
  engine::Scene& scene = engine::Scenes::CreateScene("MessRoom");
  ASSERT_TRUE(engine::SceneFile::BuildFromFile(
      scene, std::string(SIM_CONTENT_DIR) + "/scenes/locations/Mess.json"));
  // The test never calls InitializeForActivities: the rig has to begin by itself, through
  // startActivitiesOnStart in the content.
  Frames(2);
  engine::SceneObject* messman = engine::Scenes::Find("Messman");
  ASSERT_NE(messman, nullptr);
  auto* setup = messman->GetComponent<ActivityCharacterSetup>();
  ASSERT_NE(setup, nullptr);
  const auto current = [setup] {
    const ActivitySystem::ActivityBase* activity = setup->CurrentActivty();
    return activity ? activity->Owner().Name() : std::string("none");
  };
  const auto at = [messman](const char* spot) {
    return glm::distance(messman->GetTransform().position(),
                         engine::Scenes::Find(spot)->GetTransform().position());
  };
  EXPECT_EQ(current(), "AtCounter");
  EXPECT_LT(at("MessmanAtCounter"), 0.3f);
  EXPECT_TRUE(messman->GetComponent<engine::Animator>()->IsTriggerSet("Pour"));
  // 8 s at 60 frames a second are 480 frames. The 6 extra cover rounding and the rule that the
  // time must fall below zero before the switch.
  Frames(8 * 60 + 6);
  EXPECT_EQ(current(), "AtTables");
  EXPECT_LT(at("MessmanAtTables"), 0.3f);
  // The few frames already spent at the tables are far fewer than another 480, so exactly one more
  // switch falls into this stretch.
  Frames(8 * 60 + 6);
  EXPECT_EQ(current(), "AtCounter");
  EXPECT_TRUE(messman->GetComponent<engine::Animator>()->IsTriggerSet("Straighten"));
  // Covers the whole run, from building the scene to the second switch. Warnings are not counted.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace Core
