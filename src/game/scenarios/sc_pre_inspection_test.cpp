#include "game/scenarios/sc_pre_inspection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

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
using Meeting = ScPartTwoPreInspectionMeeting;

constexpr const char* kNodes[] = {"PlayerStart", "PlayerAfterTalk", "COStart", "COOut", "Despawn"};

// The conference room on its own small scene: a floor, the CO with a navigation agent, the door,
// the panels with their receivers, the driver's front-of-ship spot, and the galley inspection as
// the recording scenario that follows.
class PreInspectionMeetingTest : public testsupport::StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    UseTexts({"02_Door_InspectionMeeting", "click_to_enter", "join_meeting", "leave_room",
              "02_Shipfront_before_GalleyInspection"});
    UseSounds({"doorOpen", "doorClose", "ferry", "chipambience"});
    UseDialog("16_InspectionMeetinPreparation");
    introText = MessagePanel("ScenarioIntroPanel");
    fadeText =
        panels->GetPanel("FadeTextPanel")->SceneObject().AddComponent<PanelMessageReceiver>();
    for (const char* name : {"DialogPanel", "BlackOut"}) AddPanel(name);
    testsupport::AddWalkableFloor("ConferenceFloor", 40);
    ASSERT_TRUE(testsupport::BakeNavMesh());
    engine::SceneObject& co = Registry().GetC("CO")->Character->Owner();
    co.AddComponent<engine::NavMeshAgent>();
    co.GetComponent<engine::Animator>()->locomotion.enabled = true;
    front = engine::SceneObject::Create("FrontShip", game);
    front->GetTransform().SetPosition({0, 20, -50});
    master->frontShipCamTrans = engine::Ref<engine::SceneObject>(front);

    meeting = Stage<Meeting>(
        ScenarioType::PreInspectionMeeting, {Cast::CO}, {std::begin(kNodes), std::end(kNodes)},
        {"Initial", "LookAtDoor", "AtTable"}, {"DoorButton", "StartTalkingButton"});
    meeting->belongsToChapter = Chapters::PreInspection;
    meeting->GetNavNode("PlayerAfterTalk")->GetTransform().SetPosition({2, 0, 6});
    door = engine::SceneObject::Create("Door", game);
    meeting->door = engine::Ref<engine::SceneObject>(door);
    galley = AddScenario(ScenarioType::SaftyInspectionGalley, SceneNames::None);
    galley->showBlackOutOnStart = false;
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }

  engine::Vector3 Node(const char* name) {
    return meeting->GetNavNode(name)->GetTransform().position();
  }
  engine::Vector3 PlayerAt() const { return player->Owner().GetTransform().position(); }
  bool Triggered(const char* trigger) {
    return Registry().GetC("CO")->Animator->IsTriggerSet(trigger);
  }
  engine::Transform* LookTarget() {
    return Registry().GetC("CO")->FuseCharacterSetup->LookTarget();
  }
  void Choose(const std::string& action) {
    const Pair pair = PairOf(action);
    ASSERT_NE(pair, nullptr) << action << " is not on offer";
    Press(*pair->CornerButton.Get());
    Frames(1);
  }
  float DoorAngle() const { return glm::degrees(glm::angle(door->GetTransform().localRotation())); }
  bool GalleyRuns() const { return master->GetCurrentScenario() == galley; }

  PanelMessageReceiver* introText = nullptr;
  PanelMessageReceiver* fadeText = nullptr;
  engine::SceneObject* front = nullptr;
  engine::SceneObject* door = nullptr;
  Meeting* meeting = nullptr;
  RecordingScenario* galley = nullptr;
};

// The whole meeting on stepped time, from the door to the galley inspection.
TEST_F(PreInspectionMeetingTest, TheMeetingFollowsItsTableFromTheDoorToTheGalley) {
  ASSERT_TRUE(Start(ScenarioType::PreInspectionMeeting));
  EXPECT_TRUE(SameXZ(PlayerAt(), Node("PlayerStart")));
  EXPECT_EQ(LookTarget(), player->Owner().GetComponent<Core::PlayerControl>()->PlayerCamera())
      << "the CO looks at the learner's own eyes";
  Seconds(1.9f);
  EXPECT_FALSE(Triggered("SitDown"));
  Seconds(0.2f);
  EXPECT_TRUE(Triggered("SitDown"));
  EXPECT_TRUE(Actions().empty());
  Seconds(1.0f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Meeting::kEnter});
  EXPECT_EQ(introText->Body(), "text of 02_Door_InspectionMeeting");
  EXPECT_TRUE(Shown("MovieBoarders"));

  // In through the door; the join button 2 s later.
  Choose(Meeting::kEnter);
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kEnter);
  Seconds(0.5f);
  EXPECT_GT(DoorAngle(), 1.0f) << "the door opens";
  Seconds(1.4f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.2f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Meeting::kMeetingStarts});
  EXPECT_FALSE(Shown("ScenarioIntroPanel"));
  EXPECT_FALSE(Shown("MovieBoarders"));
  EXPECT_FALSE(Shown("DialogPanel"));
  Seconds(1.5f);
  EXPECT_LT(DoorAngle(), 1.0f) << "and closes behind the learner";

  // A dialog's end while the learner is inside but not yet at the table changes nothing.
  SendDialogEnd("Chatter");
  Frames(2);
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kEnter);

  // Joining goes on to the meeting at once; the dialog follows 3 s later, and the pending event
  // is already the meeting's end in that time.
  const float eyeHeight = PlayerAt().y;
  Choose(Meeting::kMeetingStarts);
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kMeetingDialog);
  EXPECT_EQ(meeting->NextStoryEvent(), Meeting::kMeetingEnds);
  EXPECT_TRUE(SameXZ(PlayerAt(), Node("PlayerAfterTalk")));
  EXPECT_FLOAT_EQ(PlayerAt().y, eyeHeight) << "keeping the learner's height";
  EXPECT_EQ(LookTarget(), &camera->customCamera->GetTransform());
  EXPECT_TRUE(Shown("MovieBoarders"));
  Seconds(2.9f);
  EXPECT_FALSE(dialogs->IsInDialog());
  Seconds(0.2f);
  EXPECT_TRUE(dialogs->IsInDialog());
  EXPECT_TRUE(Shown("DialogPanel"));

  // The meeting's end: the CO stands, walks out and vanishes at 9 s; only then the leave button.
  dialogs->EndDialog();
  ASSERT_TRUE(Until([&] { return meeting->CurrentStoryEvent() == Meeting::kMeetingEnds; }));
  Seconds(1.1f);
  EXPECT_TRUE(Triggered("StandUp"));
  Seconds(7.5f);
  EXPECT_TRUE(Actions().empty());
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kMeetingEnds);
  Seconds(0.5f);
  EXPECT_EQ(meeting->CurrentStoryEvent(), Meeting::kWalkOut);
  EXPECT_TRUE(SameXZ(At("CO"), Node("Despawn")));
  EXPECT_EQ(Actions(), std::vector<std::string>{Meeting::kLeaveRoom});
  EXPECT_FALSE(Shown("MovieBoarders"));

  // Out of the room: black, the ship's front with its text, the galley after 10 s.
  Choose(Meeting::kLeaveRoom);
  EXPECT_TRUE(Shown("BlackOut"));
  EXPECT_FALSE(Shown("GamePlayPanel"));
  Seconds(0.5f);
  testsupport::ExpectNear(CameraAt(), front->GetTransform().position(), 1e-3f, "front of ship");
  EXPECT_EQ(fadeText->Body(), "text of 02_Shipfront_before_GalleyInspection");
  Seconds(9.3f);
  EXPECT_FALSE(GalleyRuns());
  ASSERT_TRUE(Until([&] { return GalleyRuns(); }, 30));
  EXPECT_FALSE(meeting->IsRunning());
}

// The meeting's camera follows the spot at the table aiming at the CO's head, and at the end it
// stays where it is instead of following on.
TEST_F(PreInspectionMeetingTest, TheCameraTracksTheCoAtTheTableAndHoldsWhenTheMeetingEnds) {
  ASSERT_TRUE(Start(ScenarioType::PreInspectionMeeting));
  meeting->SetNextStoryEvent(Meeting::kMeetingStarts);
  meeting->DoNextStoryEvent();
  Seconds(4);
  testsupport::ExpectNear(CameraAt(), meeting->GetCamPosTransform("AtTable")->position(), 0.2f,
                          "at the table");
  dialogs->EndDialog();
  ASSERT_TRUE(Until([&] { return meeting->CurrentStoryEvent() == Meeting::kMeetingEnds; }));
  const engine::Vector3 held = CameraAt();
  meeting->GetCamPosTransform("AtTable")->SetPosition({30, 2, 30});
  Seconds(1);
  testsupport::ExpectNear(CameraAt(), held, 1e-3f, "held");
}

// An unknown action is logged and performs the pending event again; during the wait for the
// leave button a second leave button appears. Dialog ends at the door are no step either.
TEST_F(PreInspectionMeetingTest, AnUnknownActionIsLoggedAndRepeatsThePendingEvent) {
  ASSERT_TRUE(Start(ScenarioType::PreInspectionMeeting));
  meeting->SetNextStoryEvent(Meeting::kWalkOut);
  meeting->DoNextStoryEvent();
  ASSERT_EQ(Actions(), std::vector<std::string>{Meeting::kLeaveRoom});
  meeting->ActionReceived("_Dance");
  Frames(1);
  EXPECT_GT(log.Count(engine::LogLevel::Error, Meeting::kNotHandled), 0);
  EXPECT_EQ(Actions(), (std::vector<std::string>{Meeting::kLeaveRoom, Meeting::kLeaveRoom}));
}

// A scene file places the meeting by its type name.
TEST_F(PreInspectionMeetingTest, SceneFilesPlaceTheMeeting) {
  const auto document = nlohmann::json::parse(R"({"objects": [{"name": "Prep",
    "components": [{"type": "ScPartTwoPreInspectionMeeting", "fields": {
    "scenarioType": "PreInspectionMeeting", "belongsToChapter": "PreInspection",
    "sceneToLoad": "Conference", "scenarioCharacters": ["CO"]}}]}]})");
  engine::Scenes::RegisterBuilder("PrepFields", [document](engine::Scene& scene) {
    EXPECT_TRUE(engine::SceneFile::Build(scene, document, "prep.json"));
  });
  ASSERT_TRUE(engine::Scenes::LoadScene("PrepFields", engine::LoadSceneMode::Additive));
  Frames(1);
  engine::SceneObject* object = engine::Scenes::Find("Prep");
  ASSERT_NE(object, nullptr);
  auto* placed = dynamic_cast<Meeting*>(object->GetComponent<ScenarioBase>());
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetScenarioType(), ScenarioType::PreInspectionMeeting);
  EXPECT_EQ(placed->belongsToChapter, Chapters::PreInspection);
  EXPECT_EQ(placed->sceneToLoad, SceneNames::Conference);
}

}  // namespace
