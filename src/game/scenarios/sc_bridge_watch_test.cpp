#include "game/scenarios/sc_bridge_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dialogs/dialog_parser.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/button.h"
#include "game/scenarios/action_wheel.h"
#include "game/scenarios/button_organizer.h"
#include "game/scenarios/funny_item.h"
#include "game/scenarios/world_action_element.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/nav_floor.h"
#include "tests/support/story_world.h"
#include "tests/support/vector_expect.h"
#include "ui/widgets/dialog_panel.h"
#include "ui/widgets/floating_text_spawner.h"

namespace {

using Bridge = ScPartOneBridgeNormal;

// The watch as a scene file places it: below the driver, with the coffee machine and the
// telephone as world action elements elsewhere in the scene.
class BridgeWatchFieldsTest : public testsupport::EngineTest {
 protected:
  static constexpr const char* kSceneName = "BridgeWatchFields";
  static void Load(const nlohmann::json& document) {
    engine::Scenes::RegisterBuilder(kSceneName, [document](engine::Scene& scene) {
      EXPECT_TRUE(engine::SceneFile::Build(scene, document, "bridge.json"));
    });
    ASSERT_TRUE(engine::Scenes::LoadScene(kSceneName, engine::LoadSceneMode::Additive));
  }
  static Bridge* Placed() {
    engine::SceneObject* object = engine::Scenes::Find("ScenarioMaster/BridgeWatch");
    return object ? object->GetComponent<Bridge>() : nullptr;
  }
};

TEST_F(BridgeWatchFieldsTest, EveryFieldReachesItsMember) {
  Load(nlohmann::json::parse(R"({"objects": [
    {"name": "CoffeeMachine", "components": [{"type": "WorldActionElement"}]},
    {"name": "Telephone", "components": [{"type": "WorldActionElement"}]},
    {"name": "ScenarioMaster", "children": [
      {"name": "BridgeWatch", "components": [{"type": "ScPartOneBridgeNormal", "fields": {
        "scenarioType": "BridgeRadar", "belongsToChapter": "SignOn", "sceneToLoad": "Bridge",
        "scenarioCharacters": ["Captain", "Lookout"],
        "coffeMaker": {"ref": "CoffeeMachine"}, "phoneCaptain": {"ref": "Telephone"},
        "captainHasLeft": true, "coffeeSpawned": true, "coffeeDone": true,
        "trustTalkButtonSpawned": true, "noneCoffeeDialogsDone": true}}]}]}]})"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  Bridge* bridge = Placed();
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bridge->GetScenarioType(), ScenarioMaster::ScenarioType::BridgeRadar);
  EXPECT_EQ(bridge->BelongsToChapter(), ScenarioMaster::Chapters::SignOn);
  EXPECT_EQ(bridge->SceneToLoad(), ScenarioMaster::SceneNames::Bridge);
  ASSERT_NE(bridge->coffeMaker.Get(), nullptr);
  EXPECT_EQ(bridge->coffeMaker->Owner().Name(), "CoffeeMachine");
  ASSERT_NE(bridge->phoneCaptain.Get(), nullptr);
  EXPECT_EQ(bridge->phoneCaptain->Owner().Name(), "Telephone");
  const struct {
    const char* field;
    bool value;
  } flags[] = {
      {"captainHasLeft", bridge->captainHasLeft},
      {"coffeeSpawned", bridge->coffeeSpawned},
      {"coffeeDone", bridge->coffeeDone},
      {"trustTalkButtonSpawned", bridge->trustTalkButtonSpawned},
      {"noneCoffeeDialogsDone", bridge->noneCoffeeDialogsDone},
  };
  for (const auto& flag : flags) EXPECT_TRUE(flag.value) << flag.field;
}

// An element link that names no element is logged with its field and stays empty; the flags of a
// new component are all false.
TEST_F(BridgeWatchFieldsTest, ALinkWithoutAnElementIsLoggedAndStaysEmpty) {
  Load(nlohmann::json::parse(R"({"objects": [
    {"name": "Plain"},
    {"name": "ScenarioMaster", "children": [
      {"name": "BridgeWatch", "components": [{"type": "ScPartOneBridgeNormal", "fields": {
        "coffeMaker": {"ref": "Plain"}, "phoneCaptain": {"ref": "Nowhere"}}}]}]}]})"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "field 'coffeMaker'"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "field 'phoneCaptain'"), 1);
  Bridge* bridge = Placed();
  ASSERT_NE(bridge, nullptr);
  EXPECT_TRUE(bridge->coffeMaker.IsNull());
  EXPECT_TRUE(bridge->phoneCaptain.IsNull());
  EXPECT_FALSE(bridge->captainHasLeft || bridge->coffeeSpawned || bridge->coffeeDone ||
               bridge->trustTalkButtonSpawned || bridge->noneCoffeeDialogsDone);
}

// --- the watch on its own small bridge

using testsupport::RecordingElement;
using testsupport::RecordingScenario;

// The six answers of the Captain's dialog and what the first free walk after it offers.
const std::vector<std::string> kDecidingTags = {"talkToCaptainNow",     "talkToCaptainLater",
                                                "emailTheCaptainLater", "emailHeadOffice",
                                                "talkToLookoutLater",   "trustTheLookout"};

// The bridge: a floor, the Captain and the lookout with navigation agents and their close-up
// angles, the watch's positions, the door, the panels with their receivers, the laptop as a funny
// item below the scenario, the coffee machine as a recording element, the radio on the cinematic
// camera, and the storm as the recording scenario that follows.
class BridgeWatchTest : public testsupport::StoryWorld {
 protected:
  void SetUp() override {
    moreCast = {"Lookout"};
    StoryWorld::SetUp();
    UseTexts({"01_Door_Bridge", "click_to_enter", "Observe_Lookout", "email_captain",
              "email_head_office", "drink_coffee"});
    UseSounds({"brigdesound", "brokencoffee", "doorClose", "doorOpen"});
    for (const char* dialog :
         {"87_BridgeHandover", "27_StartOfWatch", "3_TheCaptain", "70_TheCaptain01",
          "1_AnswerCaptain", "6_TalkToLookOut", "8_TrustedLookout", "4_EmailCaptain", "5_EmailLand",
          "58_CoffeeMaker", "65_ReportCoffee", "59_CoffeeMachine"})
      UseDialog(dialog);
    introText = MessagePanel("ScenarioIntroPanel");
    fadeText = MessagePanel("FadeTextPanelInGame");
    AddPanel("SkipButton");
    testsupport::AddWalkableFloor("BridgeFloor", 40);
    ASSERT_TRUE(testsupport::BakeNavMesh());
    for (const char* who : {"Captain", "Lookout"}) {
      engine::SceneObject& person = Registry().GetC(who)->Character->Owner();
      person.AddComponent<engine::NavMeshAgent>();
      person.GetComponent<engine::Animator>()->locomotion.enabled = true;
    }
    engine::SceneObject::CreateChild("CaptainCloseup",
                                     Registry().GetC("Captain")->Character->Owner())
        ->GetTransform()
        .SetPosition({-3, 1.7f, 0});
    engine::SceneObject::CreateChild("LookoutCloseup",
                                     Registry().GetC("Lookout")->Character->Owner())
        ->GetTransform()
        .SetPosition({3, 1.7f, 0});
    radio = engine::SceneObject::CreateChild("UHF", *camera->customCamera);
    radio->SetActive(false);

    bridge = Stage<Bridge>(ScenarioType::BridgeRadar, {Cast::Captain, Cast::Lookout},
                           {"CaptainStart", "PlayerStart", "PlayerObserve", "PlayerAtCoffee",
                            "CaptainStartTurned", "CaptainHall", "CaptainStartWalk", "CaptainStop",
                            "LookoutStart", "LookoutToCaptain", "LookoutToCoffee"},
                           {"Initial", "LookAtDoor", "CaptainHandOver", "LookOutCloseUp",
                            "TowardsLookout", "LookAtBoth", "LaptopCloseUp", "CoffeToLookOut"},
                           {"DoorButton", "Laptop", "CoffeeMachine"});
    bridge->belongsToChapter = Chapters::SignOn;
    bridge->lookAtsObject = Container(bridge->Owner(), "LookAts", {"Radar"});
    bridge->Init();
    door = engine::SceneObject::Create("Door", game);
    bridge->door = engine::Ref<engine::SceneObject>(door);
    laptopObject = engine::SceneObject::CreateChild("Laptop", bridge->Owner());
    laptopObject->AddComponent<engine::MeshRenderer>()->SetMaterial(
        std::make_shared<engine::Material>("LaptopScreen", "Standard"));
    laptop = laptopObject->AddComponent<FunnyItem>();
    laptop->activateOnStart = false;
    coffee = engine::SceneObject::Create("CoffeeMaker", game)->AddComponent<RecordingElement>();
    bridge->coffeMaker = engine::Ref<WorldActionElement>(coffee);
    storm = AddScenario(ScenarioType::BridgeStress, SceneNames::None);
    storm->showBlackOutOnStart = false;
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }

  engine::Vector3 Node(const std::string& name) {
    return bridge->GetNavNode(name)->GetTransform().position();
  }
  engine::Vector3 CamSpot(const std::string& name) {
    return bridge->GetCamPosTransform(name)->position();
  }
  engine::Vector3 PlayerAt() const { return player->Owner().GetTransform().position(); }
  bool Triggered(const char* who, const char* trigger) {
    return Registry().GetC(who)->Animator->IsTriggerSet(trigger);
  }
  engine::Transform* LookTarget(const std::string& who) {
    return Registry().GetC(who)->FuseCharacterSetup->LookTarget();
  }
  engine::Transform* Lens() const { return &camera->customCamera->GetTransform(); }
  // The bare name of the dialog running now, or "".
  std::string Talking() const {
    if (!dialogs->IsInDialog()) return "";
    return dialogs->Parser()->GetCurrentDialog()->Name;
  }
  void Choose(const std::string& action) {
    const Pair pair = PairOf(action);
    ASSERT_NE(pair, nullptr) << action << " is not on offer";
    Press(*pair->CornerButton.Get());
    Frames(1);
  }
  // Ends the running dialog, which must be `name`, having set `tags` on the learner as its
  // answers would.
  void EndTalk(const std::string& name, const std::vector<std::string>& tags = {}) {
    ASSERT_TRUE(Until([&] { return dialogs->IsInDialog(); }, 60 * 3)) << "no dialog " << name;
    EXPECT_EQ(Talking(), name);
    for (const auto& tag : tags) player->AddOverwritingTag(tag);
    dialogs->EndDialog();
    Frames(2);
  }
  // A fresh scene's watch, started and put straight at the Captain's question.
  void AtTheCaptainsQuestion() {
    if (master->GetCurrentScenario()) master->EndCurrentScenario();
    bridge->captainHasLeft = bridge->coffeeSpawned = bridge->coffeeDone = false;
    bridge->trustTalkButtonSpawned = bridge->noneCoffeeDialogsDone = false;
    player->Tags.clear();
    organizer->ClearButtons();
    for (engine::AudioSource* source : Core::AudioManager::Instance().Sources()) {
      if (source) source->Stop();
    }
    ASSERT_TRUE(Start(ScenarioType::BridgeRadar));
    // As the scripted part leaves the bridge: the door button gone, the laptop glowing.
    organizer->ClearButtons();
    laptop->Activate();
    bridge->SetNextStoryEvent(Bridge::kDecide);
    bridge->DoNextStoryEvent();
    ASSERT_EQ(Talking(), "TheCaptain01");
  }
  // The Captain's dialog ended with `tag`, then the first free walk.
  void Answer(const std::string& tag) {
    AtTheCaptainsQuestion();
    EndTalk("TheCaptain01", {tag});
  }
  std::string Warned() const {
    std::string warned;
    for (const auto& line : log.Lines()) warned += "\n" + line.text;
    return warned;
  }
  bool StormRuns() const { return master->GetCurrentScenario() == storm; }

  PanelMessageReceiver* introText = nullptr;
  PanelMessageReceiver* fadeText = nullptr;
  engine::SceneObject* door = nullptr;
  engine::SceneObject* radio = nullptr;
  engine::SceneObject* laptopObject = nullptr;
  FunnyItem* laptop = nullptr;
  RecordingElement* coffee = nullptr;
  Bridge* bridge = nullptr;
  RecordingScenario* storm = nullptr;
};

// The scripted part on stepped time, from the door to the Captain's question.
TEST_F(BridgeWatchTest, TheScriptedPartFollowsItsTableUpToTheCaptainsQuestion) {
  log.Clear();  // what the scene's set-up said
  ASSERT_TRUE(Start(ScenarioType::BridgeRadar));
  EXPECT_TRUE(SameXZ(PlayerAt(), Node("PlayerStart")));
  EXPECT_TRUE(Shown("MovieBoarders"));
  EXPECT_EQ(introText->Body(), "text of 01_Door_Bridge");
  EXPECT_EQ(Actions(), std::vector<std::string>{Bridge::kEnter}) << "at once, no delay";
  ASSERT_EQ(bridge->funnyItems.size(), 1u);
  EXPECT_FALSE(laptop->activated);

  // In: the handover dialog after 1.5 s, the camera on its way to the Captain meanwhile.
  Choose(Bridge::kEnter);
  EXPECT_FALSE(Shown("ScenarioIntroPanel"));
  EXPECT_EQ(LookTarget("Captain"), Lens());
  Seconds(1.4f);
  EXPECT_EQ(Talking(), "");
  Seconds(0.2f);
  EXPECT_TRUE(Plays("brigdesound"));
  EXPECT_EQ(bridge->NextStoryEvent(), Bridge::kBridgeHandoverEnd);
  Seconds(4);
  testsupport::ExpectNear(CameraAt(), CamSpot("CaptainHandOver"), 0.05f, "hand-over spot");
  EndTalk("BridgeHandover");

  // The Captain leaves; the lookout's greeting is offered after 2 s, the door slams and swings.
  EXPECT_EQ(bridge->CurrentStoryEvent(), Bridge::kBridgeHandoverEnd);
  Seconds(1.9f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.2f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Bridge::kGreetLookout});
  EXPECT_FALSE(Shown("MovieBoarders"));
  EXPECT_FALSE(Plays("doorOpen"));
  Seconds(1);
  EXPECT_TRUE(Plays("doorOpen")) << "the door swings open behind him after 3 s";
  Seconds(7);
  EXPECT_TRUE(SameXZ(At("Captain"), Node("CaptainHall")));

  // The greeting: the watch's start after 2 s.
  Choose(Bridge::kGreetLookout);
  Seconds(1.9f);
  EXPECT_EQ(Talking(), "");
  Seconds(0.2f);
  EXPECT_TRUE(Shown("MovieBoarders"));
  EndTalk("StartOfWatch");

  // The watch: the laptop glows, the lookout goes to the radar; 30 s of quiet.
  EXPECT_EQ(bridge->CurrentStoryEvent(), Bridge::kReadyToObserve);
  EXPECT_TRUE(laptop->activated);
  EXPECT_FALSE(Shown("MovieBoarders"));
  Seconds(2.1f);
  EXPECT_TRUE(Triggered("Lookout", "Fax"));
  EXPECT_EQ(LookTarget("Lookout"), bridge->GetLookAtTransform("Radar"));
  Seconds(27.8f);
  EXPECT_EQ(bridge->CurrentStoryEvent(), Bridge::kReadyToObserve);
  Seconds(0.2f);
  EXPECT_EQ(bridge->CurrentStoryEvent(), Bridge::kObserveLookout);
  EXPECT_TRUE(Shown("MovieBoarders"));
  EXPECT_TRUE(SameXZ(PlayerAt(), Node("PlayerObserve")));

  // 5 s on the Captain storms in; his dialog a second later, the skip button 4 s in.
  Seconds(4.8f);
  EXPECT_EQ(bridge->CurrentStoryEvent(), Bridge::kObserveLookout);
  Seconds(0.3f);
  EXPECT_EQ(bridge->CurrentStoryEvent(), Bridge::kCaptainEnters);
  EXPECT_EQ(bridge->NextStoryEvent(), Bridge::kDecide);
  EXPECT_TRUE(SameXZ(At("Captain"), Node("CaptainStartWalk")));
  EXPECT_EQ(Talking(), "");
  Seconds(1.1f);
  EXPECT_TRUE(Triggered("Lookout", "StandIdle"));
  EXPECT_EQ(Talking(), "TheCaptain");
  EXPECT_FALSE(Shown("SkipButton"));
  Seconds(3);
  EXPECT_TRUE(Shown("SkipButton"));
  EndTalk("TheCaptain");

  // The question: the skip button goes, the camera closes in on the Captain.
  EXPECT_EQ(bridge->CurrentStoryEvent(), Bridge::kDecide);
  EXPECT_FALSE(Shown("SkipButton"));
  EXPECT_EQ(Talking(), "TheCaptain01");
  Seconds(6);
  testsupport::ExpectNear(CameraAt(),
                          Registry()
                              .GetC("Captain")
                              ->Character->Owner()
                              .FindChild("CaptainCloseup")
                              ->GetTransform()
                              .position(),
                          0.3f, "the Captain's close-up");
  // Every position, camera angle, panel and prop the script names was found.
  for (const char* miss : {"Could not find", "step skipped", "camera move skipped", "no radio",
                           "not shown", "Panel with name", "Can't show", "Can't hide"})
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, miss), 0) << miss << Warned();
}

// Each answer to the Captain: the event it leads to, what the first free walk offers, and the
// tags and flags it leaves.
TEST_F(BridgeWatchTest, EachAnswerToTheCaptainLeadsToItsBranch) {
  struct Row {
    const char* tag;
    const char* next;
    std::vector<std::string> offered;  // after the free walk, before any delay
    bool talked;                       // counts as a talk other than coffee
    bool laptopOn;
  };
  const Row rows[] = {
      {"talkToCaptainNow", Bridge::kTalkToCaptainNow, {}, true, true},
      {"talkToCaptainLater", Bridge::kWalkAround, {Bridge::kDrinkCoffee}, true, true},
      {"emailTheCaptainLater",
       Bridge::kWalkAround,
       {Bridge::kEmailTheCaptain, Bridge::kDrinkCoffee},
       false,
       false},
      {"emailHeadOffice",
       Bridge::kWalkAround,
       {Bridge::kEmailHeadOffice, Bridge::kDrinkCoffee},
       false,
       false},
      {"talkToLookoutLater",
       Bridge::kWalkAround,
       {Bridge::kTalkToLookout, Bridge::kDrinkCoffee},
       false,
       true},
      {"trustTheLookout", Bridge::kWalkAround, {Bridge::kDrinkCoffee}, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    Answer(row.tag);
    EXPECT_EQ(bridge->CurrentStoryEvent(), row.next);
    EXPECT_EQ(Actions(), row.offered);
    EXPECT_EQ(bridge->noneCoffeeDialogsDone, row.talked);
    EXPECT_EQ(laptop->activated, row.laptopOn);
    EXPECT_FALSE(player->HasTag(row.tag)) << "consumed by the step or the free walk";
    EXPECT_EQ(player->HasTag(Bridge::kWillTalkLater), row.tag == kDecidingTags[1]);
  }
  EXPECT_EQ(kDecidingTags.size(), std::size(rows));
}

// "talkToCaptainNow" leads to the answer with the Captain alone, then to the free walk, where the
// Captain leaves once and the coffee is offered once.
TEST_F(BridgeWatchTest, AnsweringNowTalksToTheCaptainFirstAndTheFreeWalkSendsHimOutOnce) {
  Answer("talkToCaptainNow");
  EXPECT_TRUE(bridge->noneCoffeeDialogsDone);
  EXPECT_FALSE(player->HasTag("talkToCaptainNow"));
  EXPECT_EQ(dialogs->Parser()->Npcs.size(), 1u) << "the Captain alone";
  EndTalk("AnswerCaptain");
  EXPECT_EQ(bridge->CurrentStoryEvent(), Bridge::kWalkAround);
  EXPECT_EQ(Actions(), std::vector<std::string>{Bridge::kDrinkCoffee});
  EXPECT_TRUE(bridge->captainHasLeft);
  EXPECT_TRUE(bridge->coffeeSpawned);
  Seconds(10);
  EXPECT_TRUE(SameXZ(At("Captain"), Node("CaptainHall")));
  EXPECT_TRUE(SameXZ(At("Lookout"), Node("LookoutStart")));

  // A second free walk: no second coffee button, and the Captain stays where he is now.
  Registry().GetC("Captain")->FuseCharacterSetup->Teleport(
      &bridge->GetNavNode("CaptainStop")->GetTransform());
  bridge->SetNextStoryEvent(Bridge::kWalkAround);
  bridge->DoNextStoryEvent();
  EXPECT_EQ(Actions(), std::vector<std::string>{Bridge::kDrinkCoffee});
  Seconds(10);
  EXPECT_TRUE(SameXZ(At("Captain"), Node("CaptainStop")));
}

// Without a deciding tag the Captain asks again, put back on his mark first, and the log says so.
TEST_F(BridgeWatchTest, TheCaptainsDialogWithoutADecisionRunsAgainFromHisMark) {
  AtTheCaptainsQuestion();
  Registry().GetC("Captain")->FuseCharacterSetup->Teleport(
      &bridge->GetNavNode("CaptainHall")->GetTransform());
  log.Clear();
  EndTalk("TheCaptain01", {"mood_down"});
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "TheCaptain01 ended without a deciding tag"), 1);
  EXPECT_EQ(bridge->CurrentStoryEvent(), Bridge::kDecide);
  EXPECT_EQ(bridge->PreviousStoryEvent(), Bridge::kDecide);
  EXPECT_TRUE(SameXZ(At("Captain"), Node("CaptainStop")));
  EXPECT_EQ(Talking(), "TheCaptain01");
  EXPECT_TRUE(Actions().empty()) << "no free walk yet";
  EndTalk("TheCaptain01", {"talkToCaptainLater"});
  EXPECT_EQ(bridge->CurrentStoryEvent(), Bridge::kWalkAround);
}

// The coffee: the button opens the machine and marks the cup drunk; the machine's dialog leads to
// the talk its answer names, "Ignore" to the free walk. With another talk behind, the first free
// walk after it hands over to the storm: the radio off, no button left and none added later.
TEST_F(BridgeWatchTest, CoffeeAndOneOtherTalkHandOverToTheStorm) {
  struct Row {
    const char* firstAnswer;  // to the Captain
    const char* machineTag;   // the coffee machine's answer; null: "Ignore"
    const char* coffeeTalk;   // the event and the dialog it leads to
    const char* coffeeDialog;
    const char* tagInCoffeeTalk;  // set by that talk's answer
    bool storm;                   // the free walk after it hands over
  };
  const Row rows[] = {
      {"talkToCaptainLater", nullptr, nullptr, nullptr, nullptr, true},
      {"talkToCaptainLater", "coffeelookout", Bridge::kCoffeeBrokenLookout, "CoffeeMaker", nullptr,
       true},
      {"trustTheLookout", "coffeecaptain", Bridge::kCoffeeBrokenCaptain, "ReportCoffee", nullptr,
       false},
      // Coffee first, then the Captain answered later during the coffee talk.
      {"trustTheLookout", "coffeecaptain", Bridge::kCoffeeBrokenCaptain, "ReportCoffee",
       "talkToCaptainLater", true},
      {"emailHeadOffice", "coffeelookout", Bridge::kCoffeeBrokenLookout, "CoffeeMaker", nullptr,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.firstAnswer) + " / " +
                 (row.machineTag ? row.machineTag : "Ignore") + " / " +
                 (row.tagInCoffeeTalk ? row.tagInCoffeeTalk : "-"));
    Answer(row.firstAnswer);
    coffee->opened.clear();
    Choose(Bridge::kDrinkCoffee);
    EXPECT_TRUE(bridge->coffeeDone);
    ASSERT_EQ(coffee->opened.size(), 1u) << "the same press opens the machine";
    EXPECT_EQ(bridge->NextStoryEvent(), Bridge::kWalkAround);
    EXPECT_FALSE(Plays("brokencoffee"));
    Seconds(1.6f);
    EXPECT_TRUE(Plays("brokencoffee"));
    if (row.machineTag) {
      // The machine's dialog, as its action would start it.
      dialogs->StartDialog("59_CoffeeMachine", player, bridge->GetScenarioCharactersList());
      EndTalk("CoffeeMachine", {row.machineTag});
      EXPECT_EQ(bridge->CurrentStoryEvent(), row.coffeeTalk);
      EXPECT_FALSE(player->HasTag(row.machineTag));
      EXPECT_EQ(radio->activeSelf(), row.coffeeTalk == std::string(Bridge::kCoffeeBrokenCaptain));
      if (row.coffeeTalk == std::string(Bridge::kCoffeeBrokenLookout)) {
        EXPECT_EQ(Talking(), "") << "a second passes first";
        EXPECT_TRUE(SameXZ(PlayerAt(), Node("PlayerAtCoffee")));
      }
      EndTalk(row.coffeeDialog, row.tagInCoffeeTalk ? std::vector<std::string>{row.tagInCoffeeTalk}
                                                    : std::vector<std::string>{});
    } else {
      // "Ignore" performs the pending event at once, as the element does.
      bridge->DoNextStoryEvent();
      Frames(1);
    }
    EXPECT_FALSE(radio->activeSelf());
    EXPECT_EQ(StormRuns(), row.storm);
    if (row.storm) {
      EXPECT_FALSE(bridge->IsRunning());
      EXPECT_TRUE(Actions().empty()) << "the storm starts from a clean set of buttons";
      Seconds(6);
      EXPECT_TRUE(Actions().empty());
      EXPECT_FALSE(Shown("MovieBoarders"));
    } else {
      EXPECT_EQ(bridge->CurrentStoryEvent(), Bridge::kWalkAround);
      // The machine's own button stays with the test double (a real machine takes it when
      // used); the free walk adds no second one.
      const auto offered = Actions();
      EXPECT_EQ(std::count(offered.begin(), offered.end(), Bridge::kDrinkCoffee), 1)
          << "the coffee is offered once";
    }
  }
}

// The laptop's buttons: each writes through the e-mail panel after the camera's 2 s, and the next
// step switches back to the normal dialog panel; the e-mail counts as a talk.
TEST_F(BridgeWatchTest, TheEmailsWriteThroughTheEmailPanel) {
  auto* normalView = AddPanel("DialogPanel")->Owner().AddComponent<Core::Gui::DialogPanel>();
  auto* emailView = AddPanel("EmailDialogPanel")->Owner().AddComponent<Core::Gui::DialogPanel>();
  const struct {
    const char* answer;
    const char* action;
    const char* dialog;
  } rows[] = {
      {"emailTheCaptainLater", Bridge::kEmailTheCaptain, "EmailCaptain"},
      {"emailHeadOffice", Bridge::kEmailHeadOffice, "EmailLand"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.action);
    Answer(row.answer);
    Choose(row.action);
    EXPECT_TRUE(bridge->noneCoffeeDialogsDone);
    EXPECT_EQ(dialogs->DialogPanel(), emailView);
    EXPECT_TRUE(Shown("MovieBoarders"));
    // The scripted view stands in for the e-mail view while the dialog runs.
    dialogs->SetDialogPanel(&view);
    Seconds(1.9f);
    EXPECT_EQ(Talking(), "");
    Seconds(0.2f);
    testsupport::ExpectNear(CameraAt(), CamSpot("LaptopCloseUp"), 0.05f, "at the laptop");
    EndTalk(row.dialog);
    EXPECT_EQ(bridge->CurrentStoryEvent(), Bridge::kWalkAround);
    EXPECT_EQ(dialogs->DialogPanel(), normalView) << "switched back";
    dialogs->SetDialogPanel(&view);
  }
}

// The trusted talk: offered 5 s after the free walk that finds "trustTheLookout"; the lookout
// stays at the radar meanwhile; its answers lead to the lookout talk or the free walk, and
// without one it runs again.
TEST_F(BridgeWatchTest, TheTrustedTalkComesLaterAndItsAnswersDecide) {
  const struct {
    const char* tag;
    const char* next;
    const char* nextDialog;
  } rows[] = {
      {"trusted_talk", Bridge::kTalkToLookout, "TalkToLookOut"},
      {"trusted_trusted", Bridge::kWalkAround, nullptr},
      {"mood_up", Bridge::kTrustedLookoutTalk, "TrustedLookout"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tag);
    Answer("trustTheLookout");
    EXPECT_TRUE(bridge->trustTalkButtonSpawned);
    EXPECT_TRUE(Triggered("Lookout", "Fax"));
    EXPECT_EQ(LookTarget("Lookout"), bridge->GetLookAtTransform("Radar"));
    Seconds(4.9f);
    EXPECT_EQ(Actions(), std::vector<std::string>{Bridge::kDrinkCoffee});
    Seconds(0.2f);
    EXPECT_EQ(Actions(),
              (std::vector<std::string>{Bridge::kDrinkCoffee, Bridge::kTrustedLookoutTalk}));
    Choose(Bridge::kTrustedLookoutTalk);
    EXPECT_TRUE(bridge->noneCoffeeDialogsDone);
    EXPECT_EQ(fadeText->Body(), "text of Observe_Lookout");
    EXPECT_TRUE(Shown("FadeTextPanelInGame"));
    Seconds(1.9f);
    EXPECT_EQ(Talking(), "");
    Seconds(0.2f);
    EXPECT_EQ(Talking(), "TrustedLookout");
    Seconds(5);
    EXPECT_FALSE(Shown("FadeTextPanelInGame"));
    EndTalk("TrustedLookout", {row.tag});
    EXPECT_EQ(bridge->CurrentStoryEvent(), row.next);
    EXPECT_FALSE(player->HasTag(row.tag) && row.next != std::string(Bridge::kTrustedLookoutTalk));
    if (row.nextDialog) {
      ASSERT_TRUE(Until([&] { return dialogs->IsInDialog(); }, 60 * 3));
      EXPECT_EQ(Talking(), row.nextDialog);
      dialogs->EndDialog();
      Frames(2);
    }
  }
}

// The lookout talk the Captain asked for: the lookout turns to the camera and the camera closes in
// on him; the talk counts, so coffee afterwards hands over to the storm.
TEST_F(BridgeWatchTest, TheLookoutTalkCountsAsATalk) {
  Answer("talkToLookoutLater");
  EXPECT_FALSE(bridge->noneCoffeeDialogsDone);
  Choose(Bridge::kTalkToLookout);
  EXPECT_TRUE(bridge->noneCoffeeDialogsDone);
  EXPECT_TRUE(Triggered("Lookout", "StandIdle"));
  EXPECT_EQ(LookTarget("Lookout"), Lens());
  Seconds(6);
  testsupport::ExpectNear(CameraAt(),
                          Registry()
                              .GetC("Lookout")
                              ->Character->Owner()
                              .FindChild("LookoutCloseup")
                              ->GetTransform()
                              .position(),
                          0.3f, "the lookout's close-up");
  EndTalk("TalkToLookOut");
  EXPECT_EQ(bridge->CurrentStoryEvent(), Bridge::kWalkAround);
  EXPECT_FALSE(StormRuns());
  Choose(Bridge::kDrinkCoffee);
  bridge->DoNextStoryEvent();  // "Ignore"
  Frames(1);
  EXPECT_TRUE(StormRuns());
}

// The coffee machine itself, as the scene wires it: the coffee button's world button opens its
// wheel; "Talk" starts its dialog half a second later, whose coffee answer leads to the coffee
// talk, and "Ignore" hands straight back to the free walk.
TEST_F(BridgeWatchTest, TheCoffeeMachinesWheelLeadsOnFromTheButton) {
  engine::SceneObject* wheelObject = engine::SceneObject::Create("ActionWheel", game);
  auto* wheelPanel = wheelObject->AddComponent<testsupport::SteppedPanel>();
  wheelPanel->Init();
  panels->AddPanel(*wheelPanel);
  wheelObject->AddComponent<ActionWheel>();
  std::map<std::string, engine::ui::Button*> options;
  for (const char* name : {"Talk", "Ignore"}) {
    engine::SceneObject* option = engine::SceneObject::CreateChild(name, *wheelObject);
    options[name] = option->AddComponent<engine::ui::Button>();
    option->SetActive(false);
  }
  MessagePanel(WorldActionElement::kInspectPanel);
  engine::SceneObject::Create("FloatingTexts", game)->AddComponent<Core::FloatingTextSpawner>();
  engine::SceneObject* machineObject = engine::SceneObject::Create("CoffeeMachine", game);
  engine::SceneObject::CreateChild(WorldActionElement::kInspectChild, *machineObject)
      ->GetTransform()
      .SetPosition({6, 1.5f, 2});
  auto* machine = machineObject->AddComponent<WorldActionElement>();
  machine->dialogName = "59_CoffeeMachine";
  for (const auto& [name, button] : options) machine->wheelItems.emplace_back(&button->Owner());
  bridge->coffeMaker = engine::Ref<WorldActionElement>(machine);
  Frames(1);

  const struct {
    const char* option;
    const char* next;
  } rows[] = {{"Ignore", Bridge::kWalkAround}, {"Talk", Bridge::kCoffeeBrokenLookout}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.option);
    Answer("trustTheLookout");
    machine->SetIsDone(false);
    const Pair pair = PairOf(Bridge::kDrinkCoffee);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->WorldActionElement.Get(), machine);
    Press(*pair->WorldButton.Get());
    Frames(1);
    EXPECT_EQ(bridge->CurrentStoryEvent(), Bridge::kDrinkCoffee);
    EXPECT_TRUE(bridge->coffeeDone);
    ASSERT_TRUE(machine->IsRunning()) << "the same press opened the machine";
    options[row.option]->onClick.Invoke();
    Frames(1);
    if (std::string(row.option) == "Talk") {
      EXPECT_EQ(Talking(), "");
      Seconds(0.6f);
      EndTalk("CoffeeMachine", {"coffeelookout"});
    }
    EXPECT_EQ(bridge->CurrentStoryEvent(), row.next);
    EXPECT_FALSE(StormRuns()) << "no other talk yet";
  }
}

}  // namespace
