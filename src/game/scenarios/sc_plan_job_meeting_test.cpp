#include "game/scenarios/sc_plan_job_meeting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/autonome_npc_conversation.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "foundation/ik_tween.h"
#include "tests/support/nav_floor.h"
#include "tests/support/story_world.h"
#include "tests/support/vector_expect.h"

namespace {

using testsupport::RecordingScenario;
using Meeting = ScPartThreePlanJobMeeting;

// The planning meeting on its own small scene: a floor, the Captain and the CO with navigation
// agents, the CO's arm tween with its "Point" destination and the radio it shows, the door, the
// panels with their receivers, the chat player, the driver's front-of-ship spot, and the Captain's
// reaction as the recording scenario that follows. The meeting's two dialogs are the library's
// only ones, so a started dialog is the one the step names.
class PlanJobMeetingTest : public testsupport::StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    engine::SceneObject::CreateChild("Camera", player->Owner());
    UseTexts({"03_Door_PlanJobMeeting", "click_to_enter", "join_meeting", "leave_room",
              "03_Shipfront_before_PlanJobMeeting"});
    UseSounds({"doorOpen", "doorClose", "ferry", "chipambience"});
    UseDialog(Meeting::kPlanning);
    UseDialog(Meeting::kAllocation);
    UseDialog(Meeting::kPreMeetingChat);
    introText = MessagePanel("ScenarioIntroPanel");
    fadeText =
        panels->GetPanel("FadeTextPanel")->SceneObject().AddComponent<PanelMessageReceiver>();
    AddPanel("BlackOut");
    AddPanel("DialogPanel");
    testsupport::AddWalkableFloor("ConferenceFloor", 30);
    ASSERT_TRUE(testsupport::BakeNavMesh());
    for (const char* who : {"Captain", "CO"}) {
      engine::SceneObject& person = Registry().GetC(who)->Character->Owner();
      person.AddComponent<engine::NavMeshAgent>();
      person.GetComponent<engine::Animator>()->locomotion.enabled = true;
    }
    engine::SceneObject& co = Registry().GetC("CO")->Character->Owner();
    arm = co.AddComponent<IKTween>();
    arm->length = 0.5f;
    arm->tweeningObject = engine::SceneObject::Create("Hand", game);
    engine::SceneObject* point = engine::SceneObject::Create("Point", game);
    point->GetTransform().SetPosition({1, 1.5f, 1});
    arm->destinations = {engine::Ref<engine::SceneObject>(point)};
    radio = engine::SceneObject::Create("Radio", game);
    radio->SetActive(false);
    arm->objectToShow = engine::Ref<engine::SceneObject>(radio);

    front = engine::SceneObject::Create("FrontShip", game);
    front->GetTransform().SetPosition({0, 20, -50});
    master->frontShipCamTrans = engine::Ref<engine::SceneObject>(front);
    chat = engine::SceneObject::Create("Chat", game)
               ->AddComponent<Core::Dialogs::AutonomeNpcConversation>();

    meeting =
        Stage<Meeting>(ScenarioType::PlanJobMeeting, {Cast::Captain, Cast::CO},
                       {"PlayerStart", "PlayerAfterTalk", "CaptainWalkOut", "Despawn"},
                       {"Initial", "LookAtDoor", "AtTable"}, {"DoorButton", "StartTalkingButton"});
    meeting->belongsToChapter = Chapters::JobPlanning;
    meeting->autonomeNpcConversation = engine::Ref<Core::Dialogs::AutonomeNpcConversation>(chat);
    meeting->GetNavNode("CaptainWalkOut")->GetTransform().SetPosition({10, 0, 3});
    meeting->GetNavNode("Despawn")->GetTransform().SetPosition({-10, 0, -10});
    meeting->door = engine::Ref<engine::SceneObject>(engine::SceneObject::Create("Door", game));
    reaction = AddScenario(ScenarioType::OfficeWorkOrderReaction, SceneNames::None);
    reaction->showBlackOutOnStart = false;
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }

  void Choose(const std::string& action) {
    const Pair pair = PairOf(action);
    ASSERT_NE(pair, nullptr) << action << " is not on offer";
    Press(*pair->CornerButton.Get());
    Frames(1);
  }
  void SendTag(const std::string& tag) {
    Core::DataCarrier::Instance().MessageBus().SendMessage(
        Core::MessageSystem::Message::Type::DIALOG_TAG, std::any(tag));
    Frames(2);
  }
  // From the start to the first dialog running at the table.
  void ToTheTable() {
    ASSERT_TRUE(Start(ScenarioType::PlanJobMeeting));
    Seconds(3.1f);
    Choose(Meeting::kEnter);
    Seconds(2.1f);
    Choose(Meeting::kMeetingStarts);
    Seconds(1.1f);
    ASSERT_TRUE(dialogs->IsInDialog());
  }
  bool Triggered(const char* who, const char* trigger) {
    return Registry().GetC(who)->Animator->IsTriggerSet(trigger);
  }
  engine::Transform* LookTarget(const std::string& who) {
    return Registry().GetC(who)->FuseCharacterSetup->LookTarget();
  }
  engine::Transform* HeadOf(const std::string& who) {
    return Registry().GetC(who)->Animator->GetBoneTransform(engine::HumanBodyBones::Head);
  }
  engine::Transform* Lens() const { return &camera->customCamera->GetTransform(); }
  engine::Vector3 Node(const std::string& name) {
    return meeting->GetNavNode(name)->GetTransform().position();
  }
  bool Runs(ScenarioBase* scenario) const { return master->GetCurrentScenario() == scenario; }

  PanelMessageReceiver* introText = nullptr;
  PanelMessageReceiver* fadeText = nullptr;
  IKTween* arm = nullptr;
  engine::SceneObject* radio = nullptr;
  engine::SceneObject* front = nullptr;
  Core::Dialogs::AutonomeNpcConversation* chat = nullptr;
  Meeting* meeting = nullptr;
  RecordingScenario* reaction = nullptr;
};

// The meeting on stepped time: the door, the chat, both dialogs with the Captain walking out in
// between, the CO walking out, and the learner's walk-out to the Captain's office.
TEST_F(PlanJobMeetingTest, TheMeetingFollowsItsTableFromTheDoorToTheOffice) {
  ASSERT_TRUE(Start(ScenarioType::PlanJobMeeting));
  EXPECT_TRUE(SameXZ(player->Owner().GetTransform().position(), Node("PlayerStart")));
  EXPECT_TRUE(Triggered("Captain", "MeetingMale"));
  EXPECT_TRUE(Triggered("CO", "SitDown"));
  EXPECT_EQ(LookTarget("Captain"), HeadOf("CO"));
  EXPECT_EQ(LookTarget("CO"), HeadOf("Captain"));
  Seconds(2.9f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.2f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Meeting::kEnter});
  EXPECT_EQ(introText->Body(), "text of 03_Door_PlanJobMeeting");
  EXPECT_TRUE(Shown("MovieBoarders"));

  // In: the chat from a random root, silent, and the join button after 2 s.
  Choose(Meeting::kEnter);
  Seconds(1.9f);
  EXPECT_TRUE(Actions().empty());
  EXPECT_EQ(chat->DialogToPlay(), nullptr);
  Seconds(0.2f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Meeting::kMeetingStarts});
  ASSERT_NE(chat->DialogToPlay(), nullptr);
  EXPECT_EQ(chat->DialogToPlay()->Name, "PreMeetingChat");
  EXPECT_FALSE(chat->SignalMessageBus());
  EXPECT_FALSE(Shown("MovieBoarders"));
  EXPECT_FALSE(Shown("ScenarioIntroPanel"));

  // At the table: the chat stops and the planning dialog follows 1 s on.
  Choose(Meeting::kMeetingStarts);
  EXPECT_FALSE(chat->Playing());
  EXPECT_TRUE(SameXZ(player->Owner().GetTransform().position(), Node("PlayerAfterTalk")));
  EXPECT_EQ(LookTarget("Captain"), Lens());
  EXPECT_TRUE(Shown("MovieBoarders"));
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kMeetingDialog1);
  EXPECT_EQ(meeting->NextStoryEvent(), Meeting::kMeeting1Ends);
  Seconds(0.9f);
  EXPECT_FALSE(dialogs->IsInDialog());
  Seconds(0.2f);
  ASSERT_TRUE(dialogs->IsInDialog());

  // Its end: the Captain stands and walks out; the allocation dialog 3 s after the end, while he
  // is still on his way.
  dialogs->EndDialog();
  Frames(2);
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kMeeting1Ends);
  EXPECT_TRUE(Triggered("Captain", "StandUp"));
  Seconds(1.6f);
  EXPECT_EQ(LookTarget("CO"), Lens());
  Seconds(1.2f);
  EXPECT_FALSE(dialogs->IsInDialog());
  Seconds(0.3f);
  ASSERT_TRUE(dialogs->IsInDialog());
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kMeetingDialog2);
  EXPECT_FALSE(SameXZ(At("Captain"), Node("Despawn"))) << "still walking out";
  Seconds(4.1f);
  EXPECT_TRUE(SameXZ(At("Captain"), Node("Despawn")));
  EXPECT_EQ(LookTarget("Captain"), meeting->GetButtonPositionTransform("DoorButton"));

  // The allocation's end: the CO stands, walks out and is gone 7 s later; then the leave button.
  dialogs->EndDialog();
  Frames(2);
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kMeeting2Ends);
  EXPECT_TRUE(Triggered("CO", "StandUp"));
  Seconds(6.8f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.3f);
  EXPECT_TRUE(SameXZ(At("CO"), Node("Despawn")));
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kWalkOut);
  EXPECT_EQ(Actions(), std::vector<std::string>{Meeting::kLeaveRoom});
  EXPECT_FALSE(Shown("MovieBoarders"));

  // Out: black, the ship's front with its text, the Captain's reaction after 10 s.
  Choose(Meeting::kLeaveRoom);
  EXPECT_TRUE(Shown("BlackOut"));
  EXPECT_FALSE(Shown("GamePlayPanel"));
  Seconds(0.5f);
  testsupport::ExpectNear(CameraAt(), front->GetTransform().position(), 1e-3f, "front of ship");
  EXPECT_EQ(fadeText->Body(), "text of 03_Shipfront_before_PlanJobMeeting");
  Seconds(9.3f);
  EXPECT_FALSE(Runs(reaction));
  ASSERT_TRUE(Until([&] { return Runs(reaction); }, 30));
  EXPECT_FALSE(meeting->IsRunning());
}

// The dialog tags raise and lower the CO's arm whatever their letter case; a lowering without a
// raising still turns him to the camera, and other tags change nothing.
TEST_F(PlanJobMeetingTest, TheRadioTagsRaiseAndLowerTheCOsArmInAnyCase) {
  struct Row {
    const char* tag;
    bool raises;
    bool lowers;
  };
  const Row rows[] = {
      {"showuhf", true, false}, {"SHOWUHF", true, false}, {"ShowUhf", true, false},
      {"hideuhf", false, true}, {"HideUHF", false, true}, {"showvhf", false, false},
      {"", false, false},
  };
  ToTheTable();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    // Each row from the arm down and the CO looking elsewhere.
    arm->Stop();
    Seconds(1.1f);
    ASSERT_FALSE(arm->IsRunning());
    Registry().GetC("CO")->FuseCharacterSetup->LookAtTrans(HeadOf("Captain"), true);
    SendTag(row.tag);
    EXPECT_EQ(arm->IsRunning(), row.raises);
    EXPECT_EQ(radio->activeSelf(), row.raises);
    EXPECT_EQ(LookTarget("CO") == Lens(), row.lowers);
  }

  // Raised, then lowered: the arm stays up for 3 s after the lowering tag (the table's own
  // lowerings over first).
  Seconds(Meeting::kLowerArmSeconds + 2 * arm->length + 0.5f);
  SendTag("showuhf");
  ASSERT_TRUE(arm->IsRunning());
  SendTag("hideuhf");
  Seconds(2.8f);
  EXPECT_TRUE(arm->IsRunning());
  EXPECT_TRUE(radio->activeSelf());
  Seconds(0.3f + 2 * arm->length + 0.1f);
  EXPECT_FALSE(arm->IsRunning());
  EXPECT_FALSE(radio->activeSelf());
}

// Only the three buttons' actions lead on; any other is logged and the pending event is performed
// again.
TEST_F(PlanJobMeetingTest, AnUnknownActionIsLoggedAndRepeatsThePendingEvent) {
  ASSERT_TRUE(Start(ScenarioType::PlanJobMeeting));
  Seconds(3.1f);
  Choose(Meeting::kEnter);
  Seconds(2.1f);
  ASSERT_EQ(meeting->CurrentStoryEvent(), Meeting::kEnter);
  meeting->SetNextStoryEvent(Meeting::kWalkOut);
  log.Clear();
  meeting->ActionReceived("_Dance");
  Frames(1);
  EXPECT_TRUE(log.Contains(Meeting::kNotHandled));
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kWalkOut);
  EXPECT_EQ(meeting->PreviousStoryEvent(), Meeting::kEnter);
}

// The chat's end (were it announced) and dialog ends at the door or while joining move nothing on.
TEST_F(PlanJobMeetingTest, DialogEndsAtTheDoorOrWhileJoiningMoveNothingOn) {
  ASSERT_TRUE(Start(ScenarioType::PlanJobMeeting));
  Seconds(3.1f);
  Choose(Meeting::kEnter);
  meeting->SetNextStoryEvent(Meeting::kWalkOut);
  SendDialogEnd("PreMeetingChat");
  Frames(2);
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kEnter);
}

}  // namespace
