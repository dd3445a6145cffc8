/*
 * Plays the pre-audit meeting on a small scene built in memory, with time advanced in steps. The
 * fixture stages the room and puts a recording scenario in the place of the audit welcome, so the
 * hand-over can be seen without running that scene. The tests press offered buttons, end dialogs
 * or send actions directly, then compare story events, look targets, panels and positions. Delays
 * are bracketed by one check shortly before they run out and one shortly after. The last test
 * builds the scenario from JSON instead.
 */
#include "game/scenarios/sc_pre_audit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "tests/support/nav_floor.h"
#include "tests/support/story_world.h"

namespace {

using testsupport::RecordingScenario;
using Meeting = ScPartFourPreAuditMeeting;

// The conference room on a small scene of its own: a floor, the Captain, the CO and the CE with
// navigation agents, the door, the panels, and the audit welcome as the recording scenario that
// follows.
class PreAuditMeetingTest : public testsupport::StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    UseTexts({"04_Door_PreAuditMeeting", "click_to_enter", "join_meeting"});
    UseSounds({"doorOpen", "doorClose"});
    UseDialog(Meeting::kMeeting);
    introText = MessagePanel("ScenarioIntroPanel");
    AddPanel("DialogPanel");
    testsupport::AddWalkableFloor("ConferenceFloor", 40);
    // The floor has to exist before the bake, and the agents are added once there is a mesh to
    // stand on. A failed assertion in SetUp keeps the test body from running.
    ASSERT_TRUE(testsupport::BakeNavMesh());
    for (const char* who : {"Captain", "CO", "CE"}) {
      engine::SceneObject& person = Registry().GetC(who)->Character->Owner();
      person.AddComponent<engine::NavMeshAgent>();
      person.GetComponent<engine::Animator>()->locomotion.enabled = true;
    }
    meeting =
        Stage<Meeting>(ScenarioType::PreAuditMeeting, {Cast::Captain, Cast::CO, Cast::CE},
                       {"PlayerStart", "PlayerAfterTalk", "CaptainWalkOut"},
                       {"Initial", "LookAtDoor", "AtTable"}, {"DoorButton", "StartTalkingButton"});
    meeting->belongsToChapter = Chapters::Audit;
    // Away from the origin, so that walking there visibly changes the Captain's position.
    meeting->GetNavNode("CaptainWalkOut")->GetTransform().SetPosition({8, 0, 8});
    // The height of 5 is deliberate: the learner must take x and z from this node but keep their
    // own y, which the main test compares.
    meeting->GetNavNode("PlayerAfterTalk")->GetTransform().SetPosition({2, 5, 4});
    door = engine::SceneObject::Create("Door", game);
    meeting->door = engine::Ref<engine::SceneObject>(door);
    welcome = AddScenario(ScenarioType::AuditWelcome, SceneNames::None);
    // With black-out and game panel off at its start, the welcome does not disturb the panel state
    // that LeaveRoom leaves behind.
    welcome->showBlackOutOnStart = false;
    welcome->showGamePlayPanelOnStart = false;
    // No scenario starts by itself on initialisation; each test that needs the meeting running
    // calls Start.
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }

  bool Triggered(const char* who, const char* trigger) {
    return Registry().GetC(who)->Animator->IsTriggerSet(trigger);
  }
  engine::Transform* LookTarget(const char* who) {
    return Registry().GetC(who)->FuseCharacterSetup->LookTarget();
  }
  engine::Transform* Head(const char* who) {
    return Registry().GetC(who)->Animator->GetBoneTransform(engine::HumanBodyBones::Head);
  }
  // The transform that characters turned to the camera are expected to look at.
  engine::Transform* Lens() const { return &camera->customCamera->GetTransform(); }
  engine::Vector3 PlayerAt() const { return player->Owner().GetTransform().position(); }
  // Presses the button on offer for an action, as the learner would. The fatal assertion leaves
  // only this helper, not the calling test, so the test goes on after a missing button.
  void Choose(const std::string& action) {
    const Pair pair = PairOf(action);
    ASSERT_NE(pair, nullptr) << action << " is not on offer";
    Press(*pair->CornerButton.Get());
    Frames(1);
  }
  bool WelcomeRuns() const { return master->GetCurrentScenario() == welcome; }

  PanelMessageReceiver* introText = nullptr;
  engine::SceneObject* door = nullptr;
  Meeting* meeting = nullptr;
  RecordingScenario* welcome = nullptr;
};

// The whole meeting on stepped time: the door, the table, the dialog, the Captain out, and the
// welcome 2 s after the meeting's end without a leave button.
TEST_F(PreAuditMeetingTest, TheMeetingFollowsItsTableToTheAuditWelcome) {
  ASSERT_TRUE(Start(ScenarioType::PreAuditMeeting));
  EXPECT_TRUE(SameXZ(PlayerAt(), meeting->GetNavNode("PlayerStart")->GetTransform().position()));
  EXPECT_TRUE(Triggered("Captain", "MeetingMale"));
  EXPECT_TRUE(Triggered("CO", "SitDown"));
  EXPECT_TRUE(Triggered("CE", "SitDown"));
  EXPECT_EQ(LookTarget("Captain"), Head("CO"));
  EXPECT_EQ(LookTarget("CO"), Head("Captain"));
  // The CE only sits down.
  EXPECT_EQ(LookTarget("CE"), nullptr);
  // Kept to show later that the CE has not moved by the time the learner is in the room.
  const engine::Vector3 ceAt = At("CE");
  // Brackets the enter button: nothing at 2.9 s, on offer at 3.1 s.
  Seconds(2.9f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.2f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Meeting::kEnter});
  EXPECT_EQ(introText->Body(), "text of 04_Door_PreAuditMeeting");
  EXPECT_TRUE(Shown("MovieBoarders"));

  Choose(Meeting::kEnter);
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kEnter);
  // The same for the join button, due 2 s after entering: absent at 1.9 s, there at 2.1 s.
  Seconds(1.9f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.2f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Meeting::kMeetingStarts});
  EXPECT_FALSE(Shown("ScenarioIntroPanel"));
  EXPECT_FALSE(Shown("DialogPanel"));
  EXPECT_FALSE(Shown("MovieBoarders"));
  EXPECT_EQ(LookTarget("CE"), nullptr);
  EXPECT_EQ(At("CE"), ceAt);

  // Joining: everyone turns to the camera, the learner at the table at its own height.
  const float height = PlayerAt().y;
  Choose(Meeting::kMeetingStarts);
  // kMeetingStarts has already passed, because MeetingStarts goes straight on to the dialog's
  // event.
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kMeetingDialog);
  for (const char* who : {"Captain", "CE", "CO"}) {
    SCOPED_TRACE(who);
    EXPECT_EQ(LookTarget(who), Lens());
  }
  EXPECT_TRUE(
      SameXZ(PlayerAt(), meeting->GetNavNode("PlayerAfterTalk")->GetTransform().position()));
  EXPECT_FLOAT_EQ(PlayerAt().y, height);
  EXPECT_TRUE(Shown("MovieBoarders"));
  // The dialog is due at 3.1 s. At 3.0 s neither it nor the event after it is set; at 3.2 s both
  // are.
  Seconds(3.0f);
  EXPECT_FALSE(dialogs->IsInDialog());
  EXPECT_EQ(meeting->NextStoryEvent(), Meeting::kMeetingDialog);
  Seconds(0.2f);
  ASSERT_TRUE(dialogs->IsInDialog());
  EXPECT_TRUE(master->EnableAutoCam());
  EXPECT_TRUE(master->EnableAutoLookAt());
  EXPECT_FALSE(master->stopLookAtForCurrentTalkingCharacter);
  EXPECT_EQ(meeting->NextStoryEvent(), Meeting::kMeetingEnds);

  // The meeting's end: the camera on the CO, the Captain up and out, the welcome 2 s later.
  dialogs->EndDialog();
  // Waits for the event instead of a fixed time, since the dialog's end arrives over the message
  // bus.
  ASSERT_TRUE(Until([&] { return meeting->CurrentStoryEvent() == Meeting::kMeetingEnds; }));
  EXPECT_FALSE(master->EnableAutoCam());
  EXPECT_EQ(camera->TrackingTransform(), Head("CO"));
  EXPECT_TRUE(Triggered("Captain", "StandUp"));
  // Taken before the walk starts at 1.5 s. At 1.9 s the Captain has walked for about 0.4 s, while
  // the hand-over at 2 s is still to come.
  const engine::Vector3 captainAt = At("Captain");
  Seconds(1.9f);
  EXPECT_NE(At("Captain"), captainAt) << "walking out";
  EXPECT_TRUE(Actions().empty()) << "no leave button";
  EXPECT_TRUE(Shown("GamePlayPanel"));
  EXPECT_FALSE(WelcomeRuns());
  ASSERT_TRUE(Until([&] { return WelcomeRuns(); }, 30));
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kLeaveRoom);
  EXPECT_EQ(meeting->PreviousStoryEvent(), Meeting::kMeetingEnds);
  // Hidden by LeaveRoom; the check 0.1 s before the hand-over still found it shown.
  EXPECT_FALSE(Shown("GamePlayPanel"));
}

// An action the meeting does not know is logged and performs the pending event again.
TEST_F(PreAuditMeetingTest, AnUnknownActionIsLoggedAndRepeatsThePendingEvent) {
  ASSERT_TRUE(Start(ScenarioType::PreAuditMeeting));
  Seconds(3.2f);
  ASSERT_EQ(Actions(), std::vector<std::string>{Meeting::kEnter});
  // Queues a known event, so that its repeat can be told apart from the first event, which is
  // current here.
  meeting->SetNextStoryEvent(Meeting::kEnter);
  // Sent straight to the scenario, as no button carries this action.
  meeting->ActionReceived("_Dance");
  Frames(1);
  EXPECT_GT(log.Count(engine::LogLevel::Error, Meeting::kNotHandled), 0);
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kEnter);
  Seconds(2.2f);
  // The join button proves that Enter really ran, 2.2 s being enough for its 2 s timer. The enter
  // button was never pressed, so it is still on offer.
  EXPECT_EQ(Actions(), (std::vector<std::string>{Meeting::kEnter, Meeting::kMeetingStarts}));
}

// A conversation that ends while the learner is still at the door changes nothing.
TEST_F(PreAuditMeetingTest, ADialogEndAtTheDoorIsNoStep) {
  ASSERT_TRUE(Start(ScenarioType::PreAuditMeeting));
  Seconds(3.2f);
  Choose(Meeting::kEnter);
  // The current event is kEnter here, one of the two for which DialogEndHandler ignores the end of
  // a conversation.
  SendDialogEnd("SmallTalk");
  Frames(2);
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kEnter);
}

// A scene file places the meeting by its type name.
TEST_F(PreAuditMeetingTest, SceneFilesPlaceTheMeeting) {
  // The type string must equal the one registered in sc_pre_audit.cpp, and the enum values are
  // given by name.
  const auto document = nlohmann::json::parse(R"({"objects": [{"name": "Audit",
    "components": [{"type": "ScPartFourPreAuditMeeting", "fields": {"scenarioType":
    "PreAuditMeeting", "belongsToChapter": "Audit", "scenarioCharacters": ["Captain", "CO", "CE"]}}]}]})");
  // The builder holds its own copy of the document, so it does not depend on this test's local
  // variable.
  engine::Scenes::RegisterBuilder("AuditFields", [document](engine::Scene& scene) {
    EXPECT_TRUE(engine::SceneFile::Build(scene, document, "audit.json"));
  });
  // Loaded additively, so the fixture's scene stays in place beside it.
  ASSERT_TRUE(engine::Scenes::LoadScene("AuditFields", engine::LoadSceneMode::Additive));
  Frames(1);
  engine::SceneObject* object = engine::Scenes::Find("Audit");
  ASSERT_NE(object, nullptr);
  // Looked up by the base type; the cast then shows that the file produced this very scenario.
  auto* placed = dynamic_cast<Meeting*>(object->GetComponent<ScenarioBase>());
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetScenarioType(), ScenarioType::PreAuditMeeting);
  EXPECT_EQ(placed->BelongsToChapter(), Chapters::Audit);
}

}  // namespace
