#include "game/scenarios/sc_morning_meeting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "dialogs/autonome_npc_conversation.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "tests/support/nav_floor.h"
#include "tests/support/story_world.h"
#include "tests/support/vector_expect.h"

namespace {

using testsupport::RecordingScenario;
using Meeting = ScPartOneMorningMeeting;

constexpr const char* kNodes[] = {"PlayerStart",      "PlayerWait",  "PlayerQuitMeeting",
                                  "CaptainStartWalk", "CaptainTalk", "CaptainStart",
                                  "COStart",          "CEStart",     "Despawn"};

// The meeting room on its own small scene: a floor the crew walks on, the Captain, the CO and the
// CE with navigation agents, the door, the small-talk player, the panels with their receivers,
// the driver's front-of-ship camera spot, and the Captain's office as the recording scenario that
// follows.
class MorningMeetingTest : public testsupport::StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    UseTexts({"01_Door_morningMeeting", "click_to_enter", "join_meeting", "leave_room",
              "01_Shipfront_after_morningmeeting"});
    UseSounds({"doorOpen", "doorClose", "ferry", "chipambience"});
    UseDialog("9_MorningMeeting");
    UseDialog("31_SmallTalk");
    introText = MessagePanel("ScenarioIntroPanel");
    fadeText =
        panels->GetPanel("FadeTextPanel")->SceneObject().AddComponent<PanelMessageReceiver>();
    for (const char* name : {"DialogPanel", "TutorialPanel", "SkipButton", "BlackOut"})
      AddPanel(name);
    testsupport::AddWalkableFloor("MeetingFloor", 40);
    ASSERT_TRUE(testsupport::BakeNavMesh());
    for (const char* who : {"Captain", "CO", "CE"}) {
      engine::SceneObject& person = Registry().GetC(who)->Character->Owner();
      person.AddComponent<engine::NavMeshAgent>();
      person.GetComponent<engine::Animator>()->locomotion.enabled = true;
    }
    front = engine::SceneObject::Create("FrontShip", game);
    front->GetTransform().SetPosition({0, 20, -50});
    master->frontShipCamTrans = engine::Ref<engine::SceneObject>(front);
    talk = engine::SceneObject::Create("SmallTalk", game)
               ->AddComponent<Core::Dialogs::AutonomeNpcConversation>();

    meeting =
        Stage<Meeting>(ScenarioType::MorningMeeting, {Cast::Captain, Cast::CO, Cast::CE},
                       {std::begin(kNodes), std::end(kNodes)}, {"Initial", "LookAtDoor", "AtTable"},
                       {"DoorButton", "StartTalkingButton"});
    meeting->belongsToChapter = Chapters::SignOn;
    // A walk of a few metres from the door to the head of the table.
    meeting->GetNavNode("CaptainTalk")->GetTransform().SetPosition({5, 0, 9});
    meeting->autonomeNpcConversation = engine::Ref<Core::Dialogs::AutonomeNpcConversation>(talk);
    door = engine::SceneObject::Create("Door", game);
    meeting->door = engine::Ref<engine::SceneObject>(door);
    office = AddScenario(ScenarioType::CaptainsOffice, SceneNames::None);
    office->showBlackOutOnStart = false;
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }

  engine::Vector3 Node(const char* name) {
    return meeting->GetNavNode(name)->GetTransform().position();
  }
  engine::Vector3 PlayerAt() const { return player->Owner().GetTransform().position(); }
  bool Triggered(const char* who, const char* trigger) {
    return Registry().GetC(who)->Animator->IsTriggerSet(trigger);
  }
  engine::Transform* LookTarget(const char* who) {
    return Registry().GetC(who)->FuseCharacterSetup->LookTarget();
  }
  engine::Transform* Head(const char* who) {
    return Registry().GetC(who)->Animator->GetBoneTransform(engine::HumanBodyBones::Head);
  }
  // The learner presses the corner twin of the offered action.
  void Choose(const std::string& action) {
    const Pair pair = PairOf(action);
    ASSERT_NE(pair, nullptr) << action << " is not on offer";
    Press(*pair->CornerButton.Get());
    Frames(1);
  }
  float DoorAngle() const { return glm::degrees(glm::angle(door->GetTransform().localRotation())); }
  bool OfficeRuns() const { return master->GetCurrentScenario() == office; }

  PanelMessageReceiver* introText = nullptr;
  PanelMessageReceiver* fadeText = nullptr;
  engine::SceneObject* front = nullptr;
  engine::SceneObject* door = nullptr;
  Core::Dialogs::AutonomeNpcConversation* talk = nullptr;
  Meeting* meeting = nullptr;
  RecordingScenario* office = nullptr;
};

// The whole meeting on stepped time, from the door to the Captain's office.
TEST_F(MorningMeetingTest, TheMeetingFollowsItsTableFromTheDoorToTheOffice) {
  ASSERT_TRUE(Start(ScenarioType::MorningMeeting));
  // At the door: the learner at the start, the officers looking at each other.
  EXPECT_TRUE(SameXZ(PlayerAt(), Node("PlayerStart")));
  EXPECT_EQ(LookTarget("CE"), Head("CO"));
  EXPECT_EQ(LookTarget("CO"), Head("CE"));
  Seconds(0.9f);
  EXPECT_FALSE(Triggered("CE", "SitDown"));
  Seconds(0.2f);
  EXPECT_TRUE(Triggered("CE", "SitDown"));
  EXPECT_FALSE(Triggered("CO", "SitDown"));
  Seconds(1.0f);
  EXPECT_TRUE(Triggered("CO", "SitDown"));
  EXPECT_TRUE(Actions().empty());
  Seconds(1.0f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Meeting::kEnter});
  EXPECT_EQ(introText->Body(), "text of 01_Door_morningMeeting");
  EXPECT_TRUE(Shown("MovieBoarders"));

  // In through the door; the small talk after 2 s.
  Choose(Meeting::kEnter);
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kEnter);
  Seconds(0.5f);
  EXPECT_GT(DoorAngle(), 1.0f) << "the door opens";
  Seconds(1.4f);
  EXPECT_EQ(talk->DialogToPlay(), nullptr);
  Seconds(0.2f);
  // Among the three, outside the dialog panel, announced on the bus.
  ASSERT_NE(talk->DialogToPlay(), nullptr);
  EXPECT_EQ(talk->DialogToPlay()->Name, "SmallTalk");
  EXPECT_EQ(talk->DialogCharacters().size(), 3u);
  EXPECT_FALSE(talk->ShowInDialogPanel());
  EXPECT_TRUE(talk->SignalMessageBus());
  EXPECT_FALSE(talk->StepMode());
  EXPECT_EQ(Actions(), std::vector<std::string>{Meeting::kMeetingStarts});
  EXPECT_FALSE(Shown("ScenarioIntroPanel"));
  EXPECT_FALSE(Shown("MovieBoarders"));
  EXPECT_TRUE(Shown("TutorialPanel"));
  Seconds(1.5f);
  EXPECT_LT(DoorAngle(), 1.0f) << "and closes behind the learner";

  // The small talk's own end changes nothing.
  SendDialogEnd("SmallTalk");
  Frames(2);
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kEnter);

  // Joining cuts the small talk and goes on to the meeting at once.
  Choose(Meeting::kMeetingStarts);
  EXPECT_FALSE(talk->Playing()) << "cut after its line";
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kMeetingDialog);
  EXPECT_TRUE(Shown("MovieBoarders"));
  Seconds(0.9f);
  EXPECT_FALSE(SameXZ(PlayerAt(), Node("PlayerWait")));
  Seconds(0.2f);
  EXPECT_TRUE(SameXZ(PlayerAt(), Node("PlayerWait")));
  EXPECT_EQ(LookTarget("CO"), Head("Captain"));
  EXPECT_FALSE(dialogs->IsInDialog()) << "not before the Captain is at his mark";
  ASSERT_TRUE(Until([&] { return dialogs->IsInDialog(); }, 60 * 20));
  EXPECT_TRUE(SameXZ(At("Captain"), Node("CaptainTalk")));
  EXPECT_TRUE(Shown("DialogPanel"));
  EXPECT_TRUE(Shown("SkipButton"));
  EXPECT_EQ(LookTarget("CE"), Head("Captain"));
  EXPECT_EQ(LookTarget("Captain"), &camera->customCamera->GetTransform());
  EXPECT_EQ(meeting->NextStoryEvent(), Meeting::kMeetingEnds);

  // The meeting's end: the officers leave towards the Captain's node and vanish after 8 s.
  dialogs->EndDialog();
  ASSERT_TRUE(Until([&] { return meeting->CurrentStoryEvent() == Meeting::kMeetingEnds; }));
  EXPECT_FALSE(Shown("SkipButton"));
  Seconds(1.1f);
  EXPECT_TRUE(Triggered("CE", "StandUp"));
  EXPECT_TRUE(Triggered("CO", "StandUp"));
  Seconds(6.5f);
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kMeetingEnds);
  Seconds(0.5f);
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kWalkOut);
  for (const char* who : {"Captain", "CE", "CO"}) {
    SCOPED_TRACE(who);
    EXPECT_TRUE(SameXZ(At(who), Node("Despawn")));
  }
  EXPECT_TRUE(SameXZ(PlayerAt(), Node("PlayerQuitMeeting")));
  EXPECT_EQ(Actions(), std::vector<std::string>{Meeting::kLeaveRoom});

  // Out of the room: black, the ship's front with its text, the office after 10 s.
  Choose(Meeting::kLeaveRoom);
  EXPECT_TRUE(Shown("BlackOut"));
  EXPECT_FALSE(Shown("GamePlayPanel"));
  Seconds(0.5f);
  testsupport::ExpectNear(CameraAt(), front->GetTransform().position(), 1e-3f, "front of ship");
  EXPECT_EQ(fadeText->Body(), "text of 01_Shipfront_after_morningmeeting");
  Seconds(9.3f);
  EXPECT_FALSE(OfficeRuns());
  ASSERT_TRUE(Until([&] { return OfficeRuns(); }, 30));
  EXPECT_FALSE(meeting->IsRunning());
  Seconds(1);
  EXPECT_TRUE(Plays("chipambience"));
}

// An action the meeting does not know is logged and performs the pending event again: at the
// walk-out a second leave button appears.
TEST_F(MorningMeetingTest, AnUnknownActionIsLoggedAndRepeatsThePendingEvent) {
  ASSERT_TRUE(Start(ScenarioType::MorningMeeting));
  meeting->SetNextStoryEvent(Meeting::kWalkOut);
  meeting->DoNextStoryEvent();
  ASSERT_EQ(Actions(), std::vector<std::string>{Meeting::kLeaveRoom});
  meeting->ActionReceived("_Dance");
  Frames(1);
  EXPECT_GT(log.Count(engine::LogLevel::Error, Meeting::kNotHandled), 0);
  EXPECT_EQ(Actions(), (std::vector<std::string>{Meeting::kLeaveRoom, Meeting::kLeaveRoom}));
}

// A Captain who cannot reach his mark holds the meeting back for good; the log says why.
TEST_F(MorningMeetingTest, ACaptainWhoNeverArrivesHoldsTheMeetingAndIsNamedInTheLog) {
  ASSERT_TRUE(Start(ScenarioType::MorningMeeting));
  // His mark far off the floor.
  meeting->GetNavNode("CaptainTalk")->GetTransform().SetPosition({500, 0, 500});
  meeting->SetNextStoryEvent(Meeting::kMeetingStarts);
  meeting->DoNextStoryEvent();
  Seconds(Meeting::kCaptainLateSeconds + 2);
  EXPECT_FALSE(dialogs->IsInDialog());
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kMeetingDialog);
  EXPECT_TRUE(log.Contains("The Captain has not reached CaptainTalk"));
}

// A scene file places the meeting with its small-talk player.
TEST_F(MorningMeetingTest, SceneFilesPlaceTheMeetingWithItsSmallTalk) {
  const auto document = nlohmann::json::parse(R"({"objects": [{"name": "Meeting",
    "components": [{"type": "Core.Dialogs.AutonomeNpcConversation"}, {"type": "ScPartOneMorningMeeting",
    "fields": {"scenarioType": "MorningMeeting", "belongsToChapter": "SignOn",
    "scenarioCharacters": ["Captain", "CO", "CE"], "autonomeNpcConversation": {"ref": "Meeting"}}}]}]})");
  engine::Scenes::RegisterBuilder("MeetingFields", [document](engine::Scene& scene) {
    EXPECT_TRUE(engine::SceneFile::Build(scene, document, "meeting.json"));
  });
  ASSERT_TRUE(engine::Scenes::LoadScene("MeetingFields", engine::LoadSceneMode::Additive));
  Frames(1);
  engine::SceneObject* object = engine::Scenes::Find("Meeting");
  ASSERT_NE(object, nullptr);
  auto* placed = dynamic_cast<Meeting*>(object->GetComponent<ScenarioBase>());
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetScenarioType(), ScenarioType::MorningMeeting);
  EXPECT_EQ(placed->scenarioCharacters, (std::vector<Cast>{Cast::Captain, Cast::CO, Cast::CE}));
  EXPECT_EQ(placed->autonomeNpcConversation.Get(),
            object->GetComponent<Core::Dialogs::AutonomeNpcConversation>());
}

}  // namespace
