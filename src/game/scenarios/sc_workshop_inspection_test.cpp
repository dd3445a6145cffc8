/*
 * Plays the workshop inspection on stepped time and checks its story events, buttons, tags and
 * follow-up scenario. The fixture builds the stage, the room's spots and a recording scenario for
 * each outcome, so a test can see what the workshop hands over to. One test walks the whole story
 * from the door; others use ToTheRound() to jump straight to the inspection, and the tables call
 * SumUp() and Outcome() directly. Waits are chosen just short of or just past a delay in the
 * scenario, so a changed delay there needs a changed wait here.
 */
#include "game/scenarios/sc_workshop_inspection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "game/scenarios/sc_galley_inspection.h"
#include "player/player.h"
#include "tests/support/inspection_scenario_world.h"

namespace {

using testsupport::RecordingScenario;
using Workshop = ScPartTwoWorkshop;

// The scenario's steps look these nodes up by name, so the spelling has to match theirs.
constexpr const char* kNodes[] = {"PlayerStart", "CEStart", "CEWalkIn", "CEToolkit"};

// The workshop on its own small scene: its organizer below the scenario with two injury hazards,
// an audit point and a distraction (one hazard drawn), the CE's tool lid, and the four outcomes
// as recording scenarios.
class WorkshopInspectionTest : public testsupport::InspectionScenarioWorld {
 protected:
  void SetUp() override {
    InspectionScenarioWorld::SetUp();
    for (const char* dialog : {"24_InspectionWSBefore", "95_InspectionWSAfter"}) UseDialog(dialog);
    workshop = Stage<Workshop>(ScenarioType::SaftyInspectionWorkshop, {Cast::CE},
                               {std::begin(kNodes), std::end(kNodes)},
                               {"Initial", "LookAtDoor", "IntroDialog"}, {"DoorButton"});
    workshop->belongsToChapter = Chapters::PreInspection;
    workshop->GetNavNode("CEWalkIn")->GetTransform().SetPosition({3, 0, 5});
    door = engine::SceneObject::Create("Door", game);
    workshop->door = engine::Ref<engine::SceneObject>(door);
    lid = engine::SceneObject::Create("Lid", game);
    // A clear turn away from none, so that the tests can tell a lid that has not moved from one
    // that has opened.
    lid->GetTransform().SetLocalRotation(
        glm::angleAxis(glm::radians(-70.0f), engine::Vector3(1, 0, 0)));
    workshop->toolLid = engine::Ref<engine::SceneObject>(lid);
    // The workshop's own location scene holds its organizer.
    workshop->sceneToLoad = SceneNames::Workshop;
    location = &engine::Scenes::CreateScene("Workshop");
    NewInspection();
    room = organizer;
    // Three of the four spots below are drawn, and either hazard may be the one. Tests ask
    // Counted() for it and do not rely on grinder or cables.
    Counts(0, 1, 1, 1);
    grinder = AddSpot("Grinder", Kind::injury);
    cables = AddSpot("Cables", Kind::injury);
    toolLog = AddSpot("ToolLog", Kind::auditError);
    AddSpot("Phone", Kind::distraction);
    UseSpotDialogs();
    // These are the four values that Workshop::Outcome() can return, so every ending finds a
    // scenario to start.
    for (ScenarioType type : {ScenarioType::ShipIsBurning, ScenarioType::GalleyBurning,
                              ScenarioType::SmokeInGalley, ScenarioType::InspectionSuccess}) {
      RecordingScenario* outcome = AddScenario(type, SceneNames::None);
      outcome->showBlackOutOnStart = false;
    }
    // No scenario is named for the start; a test that needs the workshop running calls Start()
    // itself.
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }

  // The drawn injury hazard and the audit point, the faults that count.
  std::vector<Spot*> Counted() const {
    // Useful only after the first story event, which makes the draw. Of three drawn spots the
    // distraction drops out and two remain.
    std::vector<Spot*> counted;
    for (const auto& spot : room->selectedInpsectionElements) {
      if (spot->ErrorType() != Kind::distraction) counted.push_back(spot.Get());
    }
    return counted;
  }
  void ToTheRound() {
    ASSERT_TRUE(Start(ScenarioType::SaftyInspectionWorkshop));
    // Overrides the next event, which skips the door, the entry and the intro talk. The draw is
    // already made by then, as it belongs to the first event.
    workshop->SetNextStoryEvent(Workshop::kDoInspection);
    workshop->DoNextStoryEvent();
    // The same wait after which the full walk-through finds the timer running.
    Seconds(3.05f);
  }
  // The scenario that follows the workshop, once it has started (None when none does).
  ScenarioType Following() {
    Until(
        [&] {
          // There may be no current scenario for a while between two, hence the null check before
          // the comparison.
          ScenarioBase* running = master->GetCurrentScenario();
          return running && running != workshop;
        },
        60 * 4);
    ScenarioBase* running = master->GetCurrentScenario();
    return running && running != workshop ? running->GetScenarioType() : ScenarioType::None;
  }
  // From the round's end through the closing talk to the outcome, 2 s after the talk.
  ScenarioType Outcome() {
    // ASSERT_TRUE works only in functions that return void; this one returns a value, so it uses
    // EXPECT_TRUE and carries on.
    EXPECT_TRUE(Until([&] { return dialogs->IsInDialog(); }, 60));
    dialogs->EndDialog();
    return Following();
  }
  // The angle comes without a sign: the lid set to -70 degrees reads 70, and a lid with no turn
  // reads 0.
  float LidAngle() const { return glm::degrees(glm::angle(lid->GetTransform().localRotation())); }

  Workshop* workshop = nullptr;
  engine::SceneObject* door = nullptr;
  engine::SceneObject* lid = nullptr;
  InspectionOrganizer* room = nullptr;
  Spot *grinder = nullptr, *cables = nullptr, *toolLog = nullptr;
};

// The workshop on stepped time from the door to the outcome, every fault discussed.
TEST_F(WorkshopInspectionTest, TheWorkshopFollowsItsTableFromTheDoorToTheOutcome) {
  ASSERT_TRUE(Start(ScenarioType::SaftyInspectionWorkshop));
  EXPECT_EQ(room->selectedInpsectionElements.size(), 3u) << "one of each kind drawn";
  EXPECT_EQ(introText->Body(), "text of 02_Door_WorkshopInspection");
  EXPECT_TRUE(Shown("MovieBoarders"));
  // 4.9 s and then 5.1 s enclose the 5 s delay of the enter button.
  Seconds(4.9f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.2f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Workshop::kEnter});

  PressAction(Workshop::kEnter);
  // Entering places the CE at the toolkit at once, however far his walk to "CEWalkIn" has come.
  EXPECT_TRUE(SameXZ(At("CE"), workshop->GetNavNode("CEToolkit")->GetTransform().position()));
  EXPECT_TRUE(Registry().GetC("CE")->Animator->IsTriggerSet("Work"));
  Seconds(2.1f);
  EXPECT_FALSE(Shown("MovieBoarders"));
  EXPECT_FALSE(Shown("ScenarioIntroPanel"));
  // 2.1 s after the entry the door step is done, but the lid waits for the 6 s mark and still has
  // its full turn.
  EXPECT_GT(LidAngle(), 60.0f);
  Seconds(4.0f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Workshop::kIntroDialog});
  // Now 6.7 s after the entry: the lid started at 6 s and needs 0.5 s, so it is done at 6.5 s.
  Seconds(0.6f);
  EXPECT_LT(LidAngle(), 0.5f) << "the lid turned to no rotation";

  PressAction(Workshop::kIntroDialog);
  ASSERT_TRUE(dialogs->IsInDialog());
  // The next event is stored while the talk is still on; the end of the dialog only releases it.
  EXPECT_EQ(workshop->NextStoryEvent(), Workshop::kDoInspection);
  dialogs->EndDialog();
  ASSERT_TRUE(Until([&] { return workshop->CurrentStoryEvent() == Workshop::kDoInspection; }));
  Seconds(3.05f);
  EXPECT_TRUE(timer->IsRunning());
  ASSERT_EQ(Counted().size(), 2u);
  // Counted() returns its own list, so the loop does not depend on what a discussion does to the
  // room's selection. The second discussion ends the round early, with time left on the clock.
  for (Spot* spot : Counted()) Discuss(spot);

  // The closing talk: no button left, the hint's included; the summary is a success.
  EXPECT_EQ(workshop->CurrentStoryEvent(), Workshop::kDoEndDialog);
  EXPECT_TRUE(Actions().empty());
  EXPECT_TRUE(Tagged(Workshop::kInspectionSuccess));
  EXPECT_TRUE(Tagged(Workshop::kKeyPoint));
  EXPECT_FALSE(Tagged(Workshop::kFitterInjured));
  ASSERT_TRUE(dialogs->IsInDialog());
  dialogs->EndDialog();
  ASSERT_TRUE(Until([&] { return workshop->CurrentStoryEvent() == Workshop::kEndChapter; }));
  // Just short of the 2 s delay, so the workshop must still be running.
  Seconds(1.9f);
  EXPECT_TRUE(workshop->IsRunning());
  EXPECT_EQ(Following(), ScenarioType::InspectionSuccess);
  EXPECT_TRUE(Actions().empty()) << "the outcome starts with no button";
}

// The summary of both inspections from the game tags.
TEST_F(WorkshopInspectionTest, TheSummaryFollowsTimeWasteAndTheInjury) {
  struct Case {
    bool timeWaste, injured;
    bool fail, success;
  };
  // The last two rows are the mixed ones, late or injured but not both, which must set no summary
  // tag at all.
  const Case cases[] = {
      {true, true, true, false},
      {false, false, false, true},
      {true, false, false, false},
      {false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "late " << c.timeWaste << ", injured " << c.injured);
    // SumUp() only adds tags, so without this reset the "InspectionFail" of the first row would
    // still be there in the second.
    tracker->SetRecordedGameTags({});
    if (c.timeWaste) tracker->SetGameTag(InspectionRun::kTimeWaste);
    if (c.injured) tracker->SetGameTag(Workshop::kFitterInjured);
    Workshop::SumUp();
    EXPECT_EQ(Tagged(Workshop::kInspectionFail), c.fail);
    EXPECT_EQ(Tagged(Workshop::kInspectionSuccess), c.success);
    EXPECT_EQ(Tagged(Workshop::kKeyPoint), c.success);
  }
}

// The outcome from the learner's own tags, the first in the order of the fire tags deciding.
TEST_F(WorkshopInspectionTest, TheOutcomeIsTheFirstFireTagOfTheLearner) {
  struct Case {
    std::vector<std::string> tags;
    ScenarioType outcome;
  };
  // The rows with several tags do not list them in the order of the checks, so a result that
  // followed the order of adding would fail. "FanFixed" stands for a tag that the outcome ignores.
  const Case cases[] = {
      {{}, ScenarioType::InspectionSuccess},
      {{"GalleySmoke"}, ScenarioType::SmokeInGalley},
      {{"GalleyBurning"}, ScenarioType::GalleyBurning},
      {{"ShipIsBurning"}, ScenarioType::ShipIsBurning},
      {{"GalleySmoke", "GalleyBurning"}, ScenarioType::GalleyBurning},
      {{"GalleySmoke", "ShipIsBurning", "GalleyBurning"}, ScenarioType::ShipIsBurning},
      {{"FanFixed"}, ScenarioType::InspectionSuccess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.tags));
    // One player serves all rows, so the tags of the row before have to go first.
    for (const char* tag : {"ShipIsBurning", "GalleyBurning", "GalleySmoke", "FanFixed"})
      player->RemoveTag(tag);
    for (const auto& tag : c.tags) player->AddOverwritingTag(tag);
    EXPECT_EQ(Workshop::Outcome(), c.outcome);
  }
}

// Smoke left by the galley wins over a workshop summed up as a success.
TEST_F(WorkshopInspectionTest, GalleySmokeLeadsToSmokeEvenAfterASuccessfulSummary) {
  // Given to the player, not to the tracker: SumUp() does not see this tag, and Outcome() does not
  // see the summary.
  player->AddOverwritingTag("GalleySmoke");
  ToTheRound();
  for (Spot* spot : Counted()) Discuss(spot);
  EXPECT_TRUE(Tagged(Workshop::kInspectionSuccess));
  EXPECT_EQ(Outcome(), ScenarioType::SmokeInGalley);
}

// An injury hazard ignored and the clock run out: "InspectionFail", the fitter injured.
TEST_F(WorkshopInspectionTest, AnIgnoredHazardAndTheClockRunOutFailTheInspection) {
  ToTheRound();
  // Only the hazard is dealt with. The audit point stays open, so the round lasts until the clock
  // runs out.
  for (Spot* spot : Counted()) {
    if (spot->ErrorType() == Kind::injury) Ignore(spot);
  }
  Seconds(InspectionRun::kSeconds + 2);
  EXPECT_EQ(workshop->CurrentStoryEvent(), Workshop::kDoEndDialog);
  EXPECT_TRUE(Tagged(InspectionRun::kTimeWaste));
  EXPECT_TRUE(Tagged(Workshop::kFitterInjured));
  EXPECT_TRUE(Tagged(Workshop::kInspectionFail));
  EXPECT_FALSE(Tagged(Workshop::kInspectionSuccess));
  // A failed summary does not change the follow-up, which depends on the player's fire tags alone.
  EXPECT_EQ(Outcome(), ScenarioType::InspectionSuccess) << "the galley left no fire tag";
}

// A distraction's penalty in the last 200 s ends the round with "TimeWaste".
TEST_F(WorkshopInspectionTest, APenaltyInTheLast200SecondsEndsTheRoundWithTimeWaste) {
  ToTheRound();
  // Leaves about 100 s on the clock, less than the penalty takes, so a single one uses up the
  // rest.
  Seconds(InspectionRun::kSeconds - 100);
  // Sent as an action, the way a button would, so no distraction spot has to be touched.
  workshop->ActionReceived(InspectionRun::kPenalty);
  Seconds(2.5f);
  EXPECT_EQ(workshop->CurrentStoryEvent(), Workshop::kDoEndDialog);
  EXPECT_TRUE(Tagged(InspectionRun::kTimeWaste));
  // Being late is enough to lose the success, even with nobody injured.
  EXPECT_FALSE(Tagged(Workshop::kInspectionSuccess));
}

// A scene file places both inspections by their type names, the workshop with its tool lid.
TEST_F(WorkshopInspectionTest, SceneFilesPlaceTheInspections) {
  // The type names must equal the registered strings, and "ref" names another object of the same
  // file. "FileLid" differs from the fixture's "Lid", so the lookup below cannot hit the wrong
  // one.
  const auto document = nlohmann::json::parse(R"({"objects": [{"name": "FileLid"},
    {"name": "Shop", "components": [{"type": "ScPartTwoWorkshop", "fields": {
      "scenarioType": "SaftyInspectionWorkshop", "sceneToLoad": "Workshop",
      "scenarioCharacters": ["CE"], "toolLid": {"ref": "FileLid"}}}]},
    {"name": "Kitchen", "components": [{"type": "ScPartTwoGalley", "fields": {
      "scenarioType": "SaftyInspectionGalley", "sceneToLoad": "Galley"}}]}]})");
  // The builder keeps its own copy of the document, as it may outlive this test's local one.
  engine::Scenes::RegisterBuilder("InspectionFields", [document](engine::Scene& scene) {
    EXPECT_TRUE(engine::SceneFile::Build(scene, document, "inspections.json"));
  });
  ASSERT_TRUE(engine::Scenes::LoadScene("InspectionFields", engine::LoadSceneMode::Additive));
  Frames(1);
  // Looked up by the registered base type; the cast then proves that the file's type name built
  // the right class.
  auto* shop = dynamic_cast<Workshop*>(engine::Scenes::Find("Shop")->GetComponent<ScenarioBase>());
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->sceneToLoad, SceneNames::Workshop);
  EXPECT_EQ(shop->toolLid.Get(), engine::Scenes::Find("FileLid"));
  auto* kitchen =
      dynamic_cast<ScPartTwoGalley*>(engine::Scenes::Find("Kitchen")->GetComponent<ScenarioBase>());
  ASSERT_NE(kitchen, nullptr);
  EXPECT_EQ(kitchen->GetScenarioType(), ScenarioType::SaftyInspectionGalley);
}

}  // namespace
