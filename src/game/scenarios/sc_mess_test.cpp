#include "game/scenarios/sc_mess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/autonome_npc_conversation.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/shell/tolvan_special_character.h"
#include "tests/support/nav_floor.h"
#include "tests/support/story_world.h"
#include "tests/support/vector_expect.h"

namespace {

using testsupport::RecordingScenario;
using Mess = ScPartOneMess;

constexpr const char* kCrew[] = {"Cadet", "CE", "CO", "Bosun", "Lookout"};

std::string TalkTo(const std::string& who) { return std::string(Mess::kTalkTo) + who; }
std::string TalkedTo(const std::string& who) { return std::string(Mess::kTalkedTo) + who; }

// The talk actions on offer for `crew`, in the order they are offered.
std::vector<std::string> Talks(const std::vector<std::string>& crew) {
  std::vector<std::string> actions;
  for (const auto& who : crew) actions.push_back(TalkTo(who));
  return actions;
}

// The mess on its own small scene: a floor, the five crew members with navigation agents and their
// start nodes, the CO's prop holder, the obstacle, the door, the panels with their receivers, the
// driver's chatter player and front-of-ship spot, and the bridge watch as the recording scenario
// that follows.
class MessTest : public testsupport::StoryWorld {
 protected:
  void SetUp() override {
    moreCast = {"Cadet", "Lookout"};
    StoryWorld::SetUp();
    UseTexts({"01_Door_MessHall", "click_to_enter", "exit_mess", "01_Shipfront_after_MessHall"});
    UseSounds({"doorClose", "ferry", "chipambience"});
    for (const char* dialog : {"14_CadetMessRoom", "11_CEMessRoom", "12_COMessRoom",
                               "13_BosunMessRoom", "15_LookoutMessRoom", "91_BreakOver"})
      UseDialog(dialog);
    introText = MessagePanel("ScenarioIntroPanel");
    fadeText =
        panels->GetPanel("FadeTextPanel")->SceneObject().AddComponent<PanelMessageReceiver>();
    AddPanel("BlackOut");
    testsupport::AddWalkableFloor("MessFloor", 40);
    ASSERT_TRUE(testsupport::BakeNavMesh());
    for (const char* who : kCrew) {
      engine::SceneObject& person = Registry().GetC(who)->Character->Owner();
      person.AddComponent<engine::NavMeshAgent>();
      person.GetComponent<engine::Animator>()->locomotion.enabled = true;
    }
    engine::SceneObject& co = Registry().GetC("CO")->Character->Owner();
    prop = engine::SceneObject::CreateChild("Mug", co);
    co.AddComponent<TolvanSpecialCharacter>()->prop = engine::Ref<engine::SceneObject>(prop);

    front = engine::SceneObject::Create("FrontShip", game);
    front->GetTransform().SetPosition({0, 20, -50});
    master->frontShipCamTrans = engine::Ref<engine::SceneObject>(front);
    chatter = engine::SceneObject::Create("Chatter", game)
                  ->AddComponent<Core::Dialogs::AutonomeNpcConversation>();
    master->autonomeNpcConversation = engine::Ref<Core::Dialogs::AutonomeNpcConversation>(chatter);

    std::vector<std::string> nodes{"PlayerStart", "CrowdExit"};
    for (const char* who : kCrew) nodes.push_back(std::string(who) + "Start");
    mess = Stage<Mess>(ScenarioType::Mess,
                       {Cast::Cadet, Cast::CE, Cast::CO, Cast::Bosun, Cast::Lookout}, nodes,
                       {"Initial", "LookAtDoor", "LookAtCadet", "LookAtCE", "LookAtCO",
                        "LookAtBosun", "LookAtLookout"},
                       {"DoorButton"});
    mess->belongsToChapter = Chapters::SignOn;
    mess->GetNavNode("CrowdExit")->GetTransform().SetPosition({12, 0, 3});
    engine::SceneObject* obstacleObject = engine::SceneObject::Create("Obstacle", game);
    obstacle = obstacleObject->AddComponent<engine::NavMeshObstacle>();
    mess->navMeshObstacle = engine::Ref<engine::NavMeshObstacle>(obstacle);
    door = engine::SceneObject::Create("Door", game);
    mess->door = engine::Ref<engine::SceneObject>(door);
    bridge = AddScenario(ScenarioType::BridgeRadar, SceneNames::None);
    bridge->showBlackOutOnStart = false;
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }

  engine::Vector3 Node(const std::string& name) {
    return mess->GetNavNode(name)->GetTransform().position();
  }
  engine::Vector3 PlayerAt() const { return player->Owner().GetTransform().position(); }
  bool Triggered(const char* who, const char* trigger) {
    return Registry().GetC(who)->Animator->IsTriggerSet(trigger);
  }
  engine::Transform* LookTarget(const std::string& who) {
    return Registry().GetC(who)->FuseCharacterSetup->LookTarget();
  }
  engine::Transform* Lens() const { return &camera->customCamera->GetTransform(); }
  void Choose(const std::string& action) {
    const Pair pair = PairOf(action);
    ASSERT_NE(pair, nullptr) << action << " is not on offer";
    Press(*pair->CornerButton.Get());
    Frames(1);
  }
  // From the start to the offered talks.
  void ThroughTheDoor() {
    ASSERT_TRUE(Start(ScenarioType::Mess));
    Seconds(3.1f);
    Choose(Mess::kEnter);
    Seconds(2.1f);
  }
  // A talk from its button to the dialog's end; `fullStory` as the cadet's dialog may set it.
  void Talk(const std::string& who, bool fullStory = false) {
    Choose(TalkTo(who));
    ASSERT_TRUE(Until([&] { return dialogs->IsInDialog(); }, 60 * 4)) << who;
    if (fullStory) player->AddOverwritingTag(Mess::kFullStory);
    dialogs->EndDialog();
    Frames(2);
  }
  bool BridgeRuns() const { return master->GetCurrentScenario() == bridge; }

  PanelMessageReceiver* introText = nullptr;
  PanelMessageReceiver* fadeText = nullptr;
  engine::SceneObject* front = nullptr;
  engine::SceneObject* door = nullptr;
  engine::SceneObject* prop = nullptr;
  engine::NavMeshObstacle* obstacle = nullptr;
  Core::Dialogs::AutonomeNpcConversation* chatter = nullptr;
  Mess* mess = nullptr;
  RecordingScenario* bridge = nullptr;
};

// The whole break on stepped time: the door, a talk with the CE, the second choice, a talk with
// the cadet, the crew filing out, the walk-out and the bridge watch.
TEST_F(MessTest, TheBreakFollowsItsTableFromTheDoorToTheBridge) {
  ASSERT_TRUE(Start(ScenarioType::Mess));
  EXPECT_FALSE(obstacle->Owner().activeSelf());
  EXPECT_TRUE(SameXZ(PlayerAt(), Node("PlayerStart")));
  EXPECT_TRUE(Triggered("CE", "MeetingMale"));
  EXPECT_TRUE(Triggered("Bosun", "MeetingMale"));
  EXPECT_TRUE(Triggered("Lookout", "SitMale"));
  EXPECT_TRUE(Triggered("Cadet", "StandIdle"));
  Seconds(2.9f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.2f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Mess::kEnter});
  EXPECT_EQ(introText->Body(), "text of 01_Door_MessHall");
  EXPECT_TRUE(Shown("MovieBoarders"));

  // In: the five talks after 2 s, in the crew's order.
  Choose(Mess::kEnter);
  EXPECT_TRUE(Actions().empty());
  Seconds(1.9f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.2f);
  EXPECT_EQ(Actions(), Talks({"Cadet", "CE", "CO", "Bosun", "Lookout"}));
  EXPECT_FALSE(Shown("MovieBoarders"));
  EXPECT_FALSE(Shown("ScenarioIntroPanel"));

  // The CE: one click removes every button; the dialog after 3 s with him alone.
  Choose(TalkTo("CE"));
  EXPECT_TRUE(Actions().empty());
  EXPECT_TRUE(player->HasTag(TalkedTo("CE")));
  EXPECT_EQ(mess->numberOfTalks, 1);
  EXPECT_EQ(LookTarget("CE"), Lens());
  EXPECT_TRUE(Shown("MovieBoarders"));
  Seconds(2.9f);
  EXPECT_FALSE(dialogs->IsInDialog());
  Seconds(0.2f);
  ASSERT_TRUE(dialogs->IsInDialog());

  // Its end: everyone back at their start and, 2 s on, the four others offered.
  dialogs->EndDialog();
  Frames(2);
  EXPECT_EQ(mess->CurrentStoryEvent(), Mess::kChooseSecondDialog);
  for (const char* who : kCrew) {
    SCOPED_TRACE(who);
    EXPECT_TRUE(SameXZ(At(who), Node(std::string(who) + "Start")));
  }
  Seconds(1.9f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.2f);
  EXPECT_EQ(Actions(), Talks({"Cadet", "CO", "Bosun", "Lookout"}));

  // The second talk always ends the break.
  Talk("Cadet");
  EXPECT_EQ(mess->numberOfTalks, 2);
  EXPECT_EQ(mess->CurrentStoryEvent(), Mess::kFinishMess);
  Seconds(1.1f);
  ASSERT_NE(chatter->DialogToPlay(), nullptr);
  EXPECT_EQ(chatter->DialogToPlay()->Name, "BreakOver");
  EXPECT_FALSE(chatter->ShowInDialogPanel());
  EXPECT_FALSE(chatter->SignalMessageBus()) << "its end cannot move the story on";
  Seconds(1.0f);
  EXPECT_TRUE(Triggered("CO", "StandIdle"));
  EXPECT_FALSE(prop->activeSelf());
  EXPECT_TRUE(obstacle->Owner().activeSelf());
  EXPECT_TRUE(obstacle->carving);
  testsupport::ExpectNear(obstacle->Owner().GetTransform().position(), CameraAt(), 0.1f,
                          "obstacle at the camera");
  Seconds(3.8f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.3f);
  EXPECT_FALSE(obstacle->Owner().activeSelf());
  for (const auto& person : cast) {
    SCOPED_TRACE(person->Name());
    EXPECT_FALSE(person->activeSelf()) << "the whole registry, the Captain too";
  }
  EXPECT_EQ(Actions(), std::vector<std::string>{Mess::kWalkOut});

  // Out: black, the ship's front with its text, the bridge after 10 s.
  Choose(Mess::kWalkOut);
  EXPECT_TRUE(Shown("BlackOut"));
  EXPECT_FALSE(Shown("GamePlayPanel"));
  Seconds(0.5f);
  testsupport::ExpectNear(CameraAt(), front->GetTransform().position(), 1e-3f, "front of ship");
  EXPECT_EQ(fadeText->Body(), "text of 01_Shipfront_after_MessHall");
  Seconds(9.3f);
  EXPECT_FALSE(BridgeRuns());
  ASSERT_TRUE(Until([&] { return BridgeRuns(); }, 30));
  EXPECT_FALSE(mess->IsRunning());
  EXPECT_TRUE(mess->Owner().activeSelf()) << "the mess's own ending keeps it active";
  Seconds(1.5f);
  EXPECT_TRUE(Plays("chipambience"));
}

// Which event the end of the first talk picks: the cadet's whole story ends the break at once,
// anyone else leads to the second choice.
TEST_F(MessTest, TheFirstTalkEndsTheBreakOnlyWithTheCadetsWholeStory) {
  struct Row {
    const char* who;
    bool fullStory;
    const char* next;
  };
  const Row rows[] = {
      {"Cadet", true, Mess::kFinishMess},          {"Cadet", false, Mess::kChooseSecondDialog},
      {"CE", false, Mess::kChooseSecondDialog},    {"CO", false, Mess::kChooseSecondDialog},
      {"Bosun", false, Mess::kChooseSecondDialog}, {"Lookout", false, Mess::kChooseSecondDialog},
  };
  ThroughTheDoor();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.who) + (row.fullStory ? " with the whole story" : ""));
    // A fresh learner before the first talk.
    mess->numberOfTalks = 0;
    player->Tags.clear();
    organizer->ClearButtons();
    mess->ActionReceived(TalkTo(row.who));
    ASSERT_TRUE(Until([&] { return dialogs->IsInDialog(); }, 60 * 4));
    if (row.fullStory) player->AddOverwritingTag(Mess::kFullStory);
    dialogs->EndDialog();
    Frames(2);
    EXPECT_EQ(mess->CurrentStoryEvent(), row.next);
    EXPECT_TRUE(player->HasTag(TalkedTo(row.who)));
  }
}

// A dialog end with no talk begun performs the pending event again.
TEST_F(MessTest, DialogEndsOutsideTheTalksRepeatThePendingEvent) {
  ThroughTheDoor();
  ASSERT_EQ(mess->numberOfTalks, 0);
  organizer->ClearButtons();
  mess->SetNextStoryEvent(Mess::kChooseSecondDialog);
  SendDialogEnd("SomeoneElse");
  Frames(2);
  EXPECT_EQ(mess->CurrentStoryEvent(), Mess::kChooseSecondDialog);
  Seconds(2.1f);
  EXPECT_EQ(Actions(), Talks({"Cadet", "CE", "CO", "Bosun", "Lookout"}));
}

// Ended by the driver halfway, the mess keeps its object but leaves no button and no step behind.
TEST_F(MessTest, EndingHalfwayLeavesNoButtonsAndNoPendingSteps) {
  ASSERT_TRUE(Start(ScenarioType::Mess));
  Seconds(3.1f);
  Choose(Mess::kEnter);
  master->StartScenarioByType(ScenarioType::BridgeRadar);
  ASSERT_TRUE(Until([&] { return BridgeRuns(); }, 30));
  EXPECT_TRUE(mess->Owner().activeSelf());
  EXPECT_EQ(mess->PendingSteps(), 0u);
  Seconds(2.5f);
  EXPECT_TRUE(Actions().empty()) << "no talks offered after the end";
}

}  // namespace
