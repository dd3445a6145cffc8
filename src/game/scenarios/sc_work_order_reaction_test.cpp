#include "game/scenarios/sc_work_order_reaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "player/player_control.h"
#include "tests/support/nav_floor.h"
#include "tests/support/story_world.h"

namespace {

using testsupport::RecordingScenario;
using Reaction = ScPartThreeOfficeReaction;

// The Captain's office for the work order's reaction: a floor, the Captain at his desk with a
// navigation agent, the door, his screen, the panels, and the work order's success screen as the
// recording scenario that follows. The reaction dialog is the library's only one.
class WorkOrderReactionTest : public testsupport::StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    // The learner's eyes, so that the camera's return is a blend that takes its time.
    engine::SceneObject::CreateChild("Camera", player->Owner());
    UseTexts({"03_Door_WorkOrderReaction", "click_to_enter", "exit_office"});
    UseSounds({"doorOpen", "doorClose"});
    UseDialog(Reaction::kDialog);
    introText = MessagePanel("ScenarioIntroPanel");
    testsupport::AddWalkableFloor("OfficeFloor", 20);
    ASSERT_TRUE(testsupport::BakeNavMesh());
    agent = Registry().GetC("Captain")->Character->Owner().AddComponent<engine::NavMeshAgent>();
    reaction = Stage<Reaction>(ScenarioType::OfficeWorkOrderReaction, {Cast::Captain},
                               {"PlayerStart", "CaptainStart", "PlayerQuitDialog"},
                               {"Initial", "LookAtDoor", "LookAtCaptain"}, {"DoorButton"});
    reaction->belongsToChapter = Chapters::JobPlanning;
    reaction->lookAtsObject = Container(reaction->Owner(), "LookAts", {"Screen"});
    reaction->door = engine::Ref<engine::SceneObject>(engine::SceneObject::Create("Door", game));
    reaction->Init();
    success = AddScenario(ScenarioType::WorkOrderSuccess, SceneNames::None);
    success->showBlackOutOnStart = false;
    success->showGamePlayPanelOnStart = false;
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }

  bool Triggered(const char* trigger) {
    return Registry().GetC("Captain")->Animator->IsTriggerSet(trigger);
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
  Core::PlayerControl& Control() { return *player->Owner().GetComponent<Core::PlayerControl>(); }
  static TolvanScoreAndTagTracker& Tracker() { return TolvanScoreAndTagTracker::Instance(); }
  bool SuccessRuns() const { return master->GetCurrentScenario() == success; }
  // From the start through the door and the talk to the dialog's end.
  void ThroughTheTalk() {
    ASSERT_TRUE(Start(ScenarioType::OfficeWorkOrderReaction));
    Seconds(3.1f);
    Choose(Reaction::kEnter);
    Seconds(2.1f);
    Choose(Reaction::kTalkToCaptain);
    ASSERT_TRUE(Until([&] { return dialogs->IsInDialog(); }, 60 * 3));
    dialogs->EndDialog();
    ASSERT_TRUE(Until([&] { return reaction->CurrentStoryEvent() == Reaction::kWalkOut; }));
  }

  PanelMessageReceiver* introText = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  Reaction* reaction = nullptr;
  RecordingScenario* success = nullptr;
};

// The reaction on stepped time: the Captain seated and typing, one talk, the exit button only
// once the learner has control again, and the success screen.
TEST_F(WorkOrderReactionTest, TheReactionFollowsItsTableFromTheDoorToTheSuccessScreen) {
  ASSERT_TRUE(Start(ScenarioType::OfficeWorkOrderReaction));
  EXPECT_FLOAT_EQ(agent->baseOffset, 0.1f);
  EXPECT_TRUE(Triggered("SitMale"));
  EXPECT_TRUE(
      SameXZ(At("Captain"), reaction->GetNavNode("CaptainStart")->GetTransform().position()));
  Seconds(2.9f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.2f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Reaction::kEnter});
  EXPECT_EQ(introText->Body(), "text of 03_Door_WorkOrderReaction");

  Choose(Reaction::kEnter);
  EXPECT_TRUE(Triggered("StartTyping"));
  EXPECT_EQ(CaptainLooksAt(), reaction->GetLookAtTransform("Screen"));
  Seconds(2.1f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Reaction::kTalkToCaptain});

  Choose(Reaction::kTalkToCaptain);
  Seconds(1.6f);
  EXPECT_TRUE(Triggered("StopTyping"));
  EXPECT_FALSE(dialogs->IsInDialog());
  Seconds(0.5f);
  ASSERT_TRUE(dialogs->IsInDialog());
  EXPECT_TRUE(Triggered("MeetingMale"));
  EXPECT_EQ(CaptainLooksAt(), &camera->customCamera->GetTransform());

  // The dialog's end: back to typing, no second talk, and the exit button only with control.
  dialogs->EndDialog();
  ASSERT_TRUE(Until([&] { return reaction->CurrentStoryEvent() == Reaction::kWalkOut; }));
  EXPECT_EQ(CaptainLooksAt(), reaction->GetLookAtTransform("Screen"));
  EXPECT_EQ(Offered(Reaction::kTalkToCaptain), 0);
  Seconds(1.0f);
  EXPECT_NE(Control().State(), Core::PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
  EXPECT_EQ(Offered(Reaction::kGoToMess), 0) << "not before the camera is back";
  ASSERT_TRUE(Until(
      [&] { return Control().State() == Core::PlayerControl::SmoothMotion::PLAYER_CONTROLLER; },
      60 * 5));
  Frames(1);
  EXPECT_EQ(Offered(Reaction::kGoToMess), 1);

  // Leaving is the only way on: nothing moves while the learner waits.
  Seconds(30);
  EXPECT_TRUE(reaction->IsRunning());
  Choose(Reaction::kGoToMess);
  EXPECT_FLOAT_EQ(agent->baseOffset, 0);
  EXPECT_FALSE(Shown("GamePlayPanel"));
  ASSERT_TRUE(Until([&] { return SuccessRuns(); }));
  EXPECT_FALSE(reaction->IsRunning());
}

// How the Captain's relation changes on leaving, by the tags the chapter's dialogs recorded; the
// CO's is never touched, and nothing is clamped.
TEST_F(WorkOrderReactionTest, TheCaptainsRelationFollowsTheRecordedTags) {
  struct Row {
    std::vector<std::string> tags;
    int start;
    int captain;
  };
  const Row rows[] = {
      {{"workorder_crane", "monkeyfixed", "keypoint_monkeyfixed"}, 0, 20},
      {{"workorder_crane", "monkeyfixed", "injury"}, 0, -20},
      {{"workorder_crane"}, 0, -20},
      {{"workorder_crane", "injury"}, 0, -60},
      {{"injury"}, -90, -150},
      {{"MonkeyFixed"}, 95, 115},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.tags));
    Tracker().SetRecordedGameTags({});
    for (const auto& tag : row.tags) Tracker().SetGameTag(tag);
    Tracker().SetCharacterRelation("Captain", row.start);
    Tracker().SetCharacterRelation("CO", 7);
    ThroughTheTalk();
    ASSERT_TRUE(Until([&] { return Offered(Reaction::kGoToMess) == 1; }, 60 * 5));
    EXPECT_EQ(Tracker().GetCharacterRelation("Captain"), row.start) << "not before leaving";
    Choose(Reaction::kGoToMess);
    EXPECT_EQ(Tracker().GetCharacterRelation("Captain"), row.captain);
    EXPECT_EQ(Tracker().GetCharacterRelation("CO"), 7);
    ASSERT_TRUE(Until([&] { return SuccessRuns(); }));
  }
}

// Ended by the driver halfway, the Captain comes down to the mesh and no talk starts.
TEST_F(WorkOrderReactionTest, EndingHalfwayPutsTheCaptainDownAndStartsNoDialog) {
  ASSERT_TRUE(Start(ScenarioType::OfficeWorkOrderReaction));
  Seconds(3.1f);
  Choose(Reaction::kEnter);
  Seconds(2.1f);
  Choose(Reaction::kTalkToCaptain);
  master->StartScenarioByType(ScenarioType::WorkOrderSuccess);
  ASSERT_TRUE(Until([&] { return SuccessRuns(); }));
  EXPECT_FLOAT_EQ(agent->baseOffset, 0);
  Seconds(2.5f);
  EXPECT_FALSE(dialogs->IsInDialog());
}

}  // namespace
