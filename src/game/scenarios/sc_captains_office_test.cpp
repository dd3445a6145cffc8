#include "game/scenarios/sc_captains_office.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/autonome_npc_conversation.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "tests/support/nav_floor.h"
#include "tests/support/story_world.h"
#include "tests/support/vector_expect.h"

namespace {

using testsupport::RecordingScenario;
using Office = ScPartOneOffice;
using Later = ScPartOneOfficeLater;
using Talk = CaptainsOfficeTalk;

// The Captain's office on its own small scene: a floor, the Captain at his desk with a navigation
// agent, the door, the screen he types at, the panels with their receivers, the driver's
// front-of-ship camera spot and conversation component, both visits staged, and the mess and the
// score screen as the recording scenarios that follow.
class CaptainsOfficeTest : public testsupport::StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    // The learner's eyes, so that the camera's return is a blend that takes its time.
    engine::SceneObject::CreateChild("Camera", player->Owner());
    UseTexts({"01_Door_CaptainsOffice", "01_Door_CaptainOfficeLater", "click_to_enter",
              "exit_office", "01_Shipfront_after_CaptainsOffice"});
    UseSounds({"doorOpen", "doorClose", "ferry", "chipambience"});
    introText = MessagePanel("ScenarioIntroPanel");
    fadeText =
        panels->GetPanel("FadeTextPanel")->SceneObject().AddComponent<PanelMessageReceiver>();
    AddPanel("BlackOut");
    testsupport::AddWalkableFloor("OfficeFloor", 20);
    ASSERT_TRUE(testsupport::BakeNavMesh());
    engine::SceneObject& captain = Registry().GetC("Captain")->Character->Owner();
    agent = captain.AddComponent<engine::NavMeshAgent>();
    front = engine::SceneObject::Create("FrontShip", game);
    front->GetTransform().SetPosition({0, 20, -50});
    master->frontShipCamTrans = engine::Ref<engine::SceneObject>(front);
    comments = engine::SceneObject::Create("Comments", game)
                   ->AddComponent<Core::Dialogs::AutonomeNpcConversation>();
    master->autonomeNpcConversation = engine::Ref<Core::Dialogs::AutonomeNpcConversation>(comments);

    office = StageOffice<Office>(ScenarioType::CaptainsOffice);
    later = StageOffice<Later>(ScenarioType::OfficeLater);
    mess = AddScenario(ScenarioType::Mess, SceneNames::None);
    score = AddScenario(ScenarioType::ScoreScreen, SceneNames::None);
    for (RecordingScenario* next : {mess, score}) next->showBlackOutOnStart = false;
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }

  template <class T>
  T* StageOffice(ScenarioType type) {
    T* script = Stage<T>(type, {Cast::Captain}, {"PlayerStart", "CaptainStart", "PlayerQuitDialog"},
                         {"Initial", "LookAtDoor", "LookAtCaptain"}, {"DoorButton"});
    script->belongsToChapter = Chapters::SignOn;
    script->lookAtsObject = Container(script->Owner(), "LookAts", {"Screen"});
    script->door = engine::Ref<engine::SceneObject>(engine::SceneObject::Create("Door", game));
    script->Init();
    return script;
  }

  bool Triggered(const char* trigger) {
    return Registry().GetC("Captain")->Animator->IsTriggerSet(trigger);
  }
  void ResetTrigger(const char* trigger) {
    Registry().GetC("Captain")->Animator->ResetTrigger(trigger);
  }
  engine::Transform* CaptainLooksAt() {
    return Registry().GetC("Captain")->FuseCharacterSetup->LookTarget();
  }
  int Offered(const std::string& action) const {
    const auto actions = Actions();
    return static_cast<int>(std::count(actions.begin(), actions.end(), action));
  }
  void Choose(const std::string& action) {
    const Pair pair = PairOf(action);
    ASSERT_NE(pair, nullptr) << action << " is not on offer";
    Press(*pair->CornerButton.Get());
    Frames(1);
  }
  bool Runs(ScenarioBase* scenario) const { return master->GetCurrentScenario() == scenario; }
  // From the start through the door to the Captain's talk button.
  void EnterAndTalk(ScenarioType type) {
    ASSERT_TRUE(Start(type));
    Seconds(3.1f);
    Choose(Talk::kEnter);
    Seconds(2.1f);
    Choose(Talk::kTalkToCaptain);
  }

  PanelMessageReceiver* introText = nullptr;
  PanelMessageReceiver* fadeText = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  engine::SceneObject* front = nullptr;
  Core::Dialogs::AutonomeNpcConversation* comments = nullptr;
  Office* office = nullptr;
  Later* later = nullptr;
  RecordingScenario* mess = nullptr;
  RecordingScenario* score = nullptr;
};

// The first visit on stepped time, from the door through two talks to the mess.
TEST_F(CaptainsOfficeTest, TheFirstVisitFollowsItsTableFromTheDoorToTheMess) {
  UseDialog("10_CaptainsOffice");
  UseDialog("81_Comments_Captain");
  ASSERT_TRUE(Start(ScenarioType::CaptainsOffice));
  EXPECT_FLOAT_EQ(agent->baseOffset, Talk::kSeatedOffset);
  EXPECT_TRUE(Triggered("SitMale"));
  testsupport::ExpectNear(At("Captain"),
                          office->GetNavNode("CaptainStart")->GetTransform().position(), 0.2f,
                          "at his desk");
  Seconds(2.9f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.2f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Talk::kEnter});
  EXPECT_EQ(introText->Body(), "text of 01_Door_CaptainsOffice");
  EXPECT_TRUE(Shown("MovieBoarders"));

  // In: the Captain's comments from node 1, typing at his screen, the talk button after 2 s.
  Choose(Talk::kEnter);
  ASSERT_NE(comments->DialogToPlay(), nullptr);
  EXPECT_EQ(comments->DialogToPlay()->Name, "Comments_Captain");
  EXPECT_FALSE(comments->ShowInDialogPanel());
  EXPECT_FALSE(comments->SignalMessageBus());
  EXPECT_TRUE(Triggered("StartTyping"));
  EXPECT_EQ(CaptainLooksAt(), office->GetLookAtTransform("Screen"));
  Seconds(1.9f);
  EXPECT_EQ(Offered(Talk::kTalkToCaptain), 0);
  Seconds(0.2f);
  EXPECT_EQ(Offered(Talk::kTalkToCaptain), 1);
  EXPECT_FALSE(Shown("MovieBoarders"));
  EXPECT_FALSE(Shown("ScenarioIntroPanel"));

  // Two talks: the dialog 2 s after each press, the exit button once, after the camera is back.
  for (int talk = 1; talk <= 2; ++talk) {
    SCOPED_TRACE(talk);
    ResetTrigger("StopTyping");
    Choose(Talk::kTalkToCaptain);
    EXPECT_TRUE(Shown("MovieBoarders"));
    Seconds(1.4f);
    EXPECT_FALSE(Triggered("StopTyping"));
    Seconds(0.2f);
    EXPECT_TRUE(Triggered("StopTyping"));
    EXPECT_FALSE(dialogs->IsInDialog());
    Seconds(0.5f);
    ASSERT_TRUE(dialogs->IsInDialog());
    EXPECT_TRUE(Triggered("MeetingMale"));
    EXPECT_EQ(CaptainLooksAt(), &camera->customCamera->GetTransform());
    EXPECT_EQ(office->NextStoryEvent(), Talk::kWalkOut);

    dialogs->EndDialog();
    ASSERT_TRUE(Until([&] { return office->CurrentStoryEvent() == Talk::kWalkOut; }));
    EXPECT_GE(Offered(Talk::kTalkToCaptain), 1) << "the talk may be repeated";
    EXPECT_EQ(CaptainLooksAt(), office->GetLookAtTransform("Screen"));
    Seconds(1.0f);
    if (talk == 1) {
      EXPECT_EQ(Offered(Office::kGoToMess), 0) << "not before the camera is back";
    }
    Seconds(3.0f);
    EXPECT_EQ(Offered(Office::kGoToMess), 1);
  }

  // Out: black, the ship's front with its text, the mess after 10 s.
  Choose(Office::kGoToMess);
  EXPECT_FLOAT_EQ(agent->baseOffset, 0);
  EXPECT_TRUE(Triggered("StandIdle"));
  EXPECT_TRUE(Shown("BlackOut"));
  EXPECT_FALSE(Shown("GamePlayPanel"));
  Seconds(0.5f);
  testsupport::ExpectNear(CameraAt(), front->GetTransform().position(), 1e-3f, "front of ship");
  EXPECT_EQ(fadeText->Body(), "text of 01_Shipfront_after_CaptainsOffice");
  Seconds(9.3f);
  EXPECT_FALSE(Runs(mess));
  ASSERT_TRUE(Until([&] { return Runs(mess); }, 30));
  EXPECT_FALSE(office->IsRunning());
}

// The later visit: its own door text and dialog, no comments, no repeated talk, and an exit
// button for every walk-out that goes straight to the score screen.
TEST_F(CaptainsOfficeTest, TheLaterVisitTalksOnceAndGoesStraightToTheScoreScreen) {
  UseDialog("2_CaptainLater");  // the only dialog: a started one is this one
  ASSERT_TRUE(Start(ScenarioType::OfficeLater));
  EXPECT_FLOAT_EQ(agent->baseOffset, Talk::kSeatedOffset);
  Seconds(1);
  EXPECT_TRUE(Plays("chipambience"));
  Seconds(2.1f);
  EXPECT_EQ(introText->Body(), "text of 01_Door_CaptainOfficeLater");
  Choose(Talk::kEnter);
  EXPECT_EQ(comments->DialogToPlay(), nullptr);
  Seconds(2.1f);
  Choose(Talk::kTalkToCaptain);
  Seconds(2.1f);
  ASSERT_TRUE(dialogs->IsInDialog());
  dialogs->EndDialog();
  ASSERT_TRUE(Until([&] { return later->CurrentStoryEvent() == Talk::kWalkOut; }));
  Seconds(3.5f);
  EXPECT_EQ(Offered(Later::kGoToScore), 1);

  // Any dialog end while it runs performs the walk-out again: a further exit button.
  SendDialogEnd("SomeoneElse");
  Seconds(3.5f);
  EXPECT_EQ(Offered(Later::kGoToScore), 2);
  EXPECT_EQ(Offered(Talk::kTalkToCaptain), 0) << "the talk cannot be repeated";

  Choose(Later::kGoToScore);
  EXPECT_FLOAT_EQ(agent->baseOffset, 0);
  ASSERT_TRUE(Until([&] { return Runs(score); }, 5));
  EXPECT_FALSE(Shown("BlackOut"));
}

// Ended within 2 s of the talk button, neither visit starts its dialog; the Captain still stops
// typing at 1.5 s, and his agent is back on the mesh.
TEST_F(CaptainsOfficeTest, AVisitEndedBeforeTheTalkStartsNoDialog) {
  UseDialog("10_CaptainsOffice");
  UseDialog("2_CaptainLater");
  const struct {
    ScenarioType type;
    ScenarioBase* script;
  } visits[] = {{ScenarioType::CaptainsOffice, office}, {ScenarioType::OfficeLater, later}};
  for (const auto& visit : visits) {
    SCOPED_TRACE(ScenarioMaster::NameOf(visit.type));
    ResetTrigger("StopTyping");
    EnterAndTalk(visit.type);
    Seconds(1.6f);
    master->StartScenarioByType(ScenarioType::Mess);
    ASSERT_TRUE(Until([&] { return Runs(mess); }, 5));
    EXPECT_FLOAT_EQ(agent->baseOffset, 0);
    Seconds(1.0f);
    EXPECT_TRUE(Triggered("StopTyping"));
    EXPECT_FALSE(dialogs->IsInDialog());
    EXPECT_FALSE(visit.script->IsRunning());
  }
}

}  // namespace
