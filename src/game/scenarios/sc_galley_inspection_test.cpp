#include "game/scenarios/sc_galley_inspection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "player/player.h"
#include "tests/support/inspection_scenario_world.h"

namespace {

using testsupport::RecordingScenario;
using Galley = ScPartTwoGalley;

constexpr const char* kNodes[] = {"PlayerStart",  "COStart",   "ChCookStart",
                                  "COTeleportIn", "COEntered", "PlayerWaitForWalkOut",
                                  "COWalkOut"};

// The galley on its own small scene: its organizer in the galley's location scene with the three
// fire items, the fan, an audit point and a distraction, and the workshop as the recording
// scenario that follows.
class GalleyInspectionTest : public testsupport::InspectionScenarioWorld {
 protected:
  void SetUp() override {
    InspectionScenarioWorld::SetUp();
    for (const char* dialog : {"94_OutsideGalley", "80_GetStarted", "22_InspectionGalleyBefore",
                               "53_PreInspectionEnding"})
      UseDialog(dialog);
    galley = Stage<Galley>(ScenarioType::SaftyInspectionGalley, {Cast::CO, Cast::ChCook},
                           {std::begin(kNodes), std::end(kNodes)},
                           {"Initial", "LookAtDoor", "LookAtChCook"}, {"DoorButton"});
    galley->belongsToChapter = Chapters::PreInspection;
    // The location scene of the world, loaded already, holds the organizer.
    galley->sceneToLoad = SceneNames::Galley;
    galley->GetNavNode("COEntered")->GetTransform().SetPosition({4, 0, 6});
    door = engine::SceneObject::Create("Door", game);
    galley->door = engine::Ref<engine::SceneObject>(door);
    room = organizer;
    room->isGalleyOrganizer = true;
    Counts(4, 0, 1, 1);
    detector = AddSpot("Detector", Kind::fire, FireItem::fireDetector);
    extinguisher = AddSpot("Extinguisher", Kind::fire, FireItem::fireExtinguisher);
    fireDoor = AddSpot("FireDoor", Kind::fire, FireItem::fireDoor);
    fan = AddSpot("Fan", Kind::fire);
    log_ = AddSpot("Log", Kind::auditError, FireItem::none, Audit::auditCorrectTagDriven);
    radio = AddSpot("Radio", Kind::distraction);
    UseSpotDialogs();
    workshop = AddScenario(ScenarioType::SaftyInspectionWorkshop, SceneNames::None);
    workshop->showBlackOutOnStart = false;
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }

  // Straight to the round, the clock set and running 3 s later.
  void ToTheRound() {
    ASSERT_TRUE(Start(ScenarioType::SaftyInspectionGalley));
    galley->SetNextStoryEvent(Galley::kDoInspection);
    galley->DoNextStoryEvent();
    Seconds(3.05f);
  }
  std::vector<Spot*> Counted() const { return {detector, extinguisher, fireDoor, fan, log_}; }
  engine::Vector3 PlayerAt() const { return player->Owner().GetTransform().position(); }
  engine::Vector3 Node(const char* name) {
    return galley->GetNavNode(name)->GetTransform().position();
  }
  bool WorkshopRuns() const { return master->GetCurrentScenario() == workshop; }

  Galley* galley = nullptr;
  engine::SceneObject* door = nullptr;
  InspectionOrganizer* room = nullptr;
  Spot *detector = nullptr, *extinguisher = nullptr, *fireDoor = nullptr, *fan = nullptr,
       *log_ = nullptr, *radio = nullptr;
  RecordingScenario* workshop = nullptr;
};

// The galley on stepped time from the door to the workshop, every fault discussed: the round
// ends on the frame the last one is done, without "TimeWaste".
TEST_F(GalleyInspectionTest, TheGalleyFollowsItsTableFromTheDoorToTheWorkshop) {
  ASSERT_TRUE(Start(ScenarioType::SaftyInspectionGalley));
  EXPECT_EQ(galley->inspectionOrganizer.Get(), room);
  EXPECT_EQ(room->selectedInpsectionElements.size(), 6u) << "the faults are drawn at once";
  EXPECT_EQ(detector->FireState(), Fire::fireError);
  EXPECT_FALSE(Clickable(*detector)) << "but inert";
  EXPECT_EQ(introText->Body(), "text of 02_Door_GalleyInspection");
  EXPECT_TRUE(Shown("MovieBoarders"));
  Seconds(1.9f);
  EXPECT_EQ(chatter->DialogToPlay(), nullptr);
  Seconds(0.2f);
  ASSERT_NE(chatter->DialogToPlay(), nullptr);
  EXPECT_EQ(chatter->DialogToPlay()->Name, "OutsideGalley");
  EXPECT_FALSE(chatter->ShowInDialogPanel());
  EXPECT_TRUE(chatter->SignalMessageBus());

  // The chatter's end pops the door button; the view stays with the camera.
  ASSERT_TRUE(Until([&] { return galley->CurrentStoryEvent() == Galley::kPopButton; }, 60 * 30));
  EXPECT_EQ(Actions(), std::vector<std::string>{Galley::kEnter});
  EXPECT_TRUE(Shown("MovieBoarders"));

  PressAction(Galley::kEnter);
  EXPECT_TRUE(SameXZ(PlayerAt(), Node("PlayerStart")));
  Seconds(1.6f);
  EXPECT_TRUE(SameXZ(At("CO"), Node("COTeleportIn")));
  Seconds(0.5f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Galley::kFirstTalkToCook});
  EXPECT_FALSE(Shown("MovieBoarders"));
  EXPECT_FALSE(Shown("ScenarioIntroPanel"));

  PressAction(Galley::kFirstTalkToCook);
  EXPECT_TRUE(Shown("MovieBoarders"));
  EXPECT_EQ(galley->NextStoryEvent(), Galley::kDoInspection);
  Seconds(0.9f);
  EXPECT_FALSE(dialogs->IsInDialog());
  Seconds(0.2f);
  ASSERT_TRUE(dialogs->IsInDialog());
  dialogs->EndDialog();
  ASSERT_TRUE(Until([&] { return galley->CurrentStoryEvent() == Galley::kDoInspection; }));
  EXPECT_FALSE(Shown("MovieBoarders")) << "the talk's end gives the view back";

  // The round: the clock is set, the spots come alive after 1 s, the clock runs after 3 s, the
  // opening chatter comes after 4 s.
  EXPECT_FLOAT_EQ(TimeLeft(), InspectionRun::kSeconds);
  EXPECT_FALSE(timer->IsRunning());
  Seconds(1.05f);
  EXPECT_EQ(hint->Body(), "text of WhatToDoInInspectionGame");
  for (Spot* spot : Counted()) EXPECT_TRUE(Clickable(*spot)) << spot->Owner().Name();
  EXPECT_FALSE(timer->IsRunning());
  Seconds(2.0f);
  EXPECT_TRUE(timer->IsRunning());
  EXPECT_EQ(Actions(), std::vector<std::string>{InspectionRun::kShowHint});
  Seconds(1.0f);
  ASSERT_NE(chatter->DialogToPlay(), nullptr);
  EXPECT_EQ(chatter->DialogToPlay()->Name, "GetStarted");
  // Its end during the round is no step.
  SendDialogEnd("GetStarted");
  Frames(2);
  EXPECT_EQ(galley->CurrentStoryEvent(), Galley::kDoInspection);

  for (Spot* spot : Counted()) {
    SCOPED_TRACE(spot->Owner().Name());
    EXPECT_EQ(galley->CurrentStoryEvent(), Galley::kDoInspection);
    Discuss(spot);
  }
  // All handled: the round is over on that frame, the distraction left dark.
  EXPECT_EQ(galley->CurrentStoryEvent(), Galley::kDoEndDialog);
  EXPECT_FALSE(Tagged(InspectionRun::kTimeWaste));
  EXPECT_FALSE(Clickable(*radio));
  EXPECT_TRUE(Actions().empty()) << "the hint button goes with the rest";
  EXPECT_TRUE(player->HasTag("GalleySmoke")) << "the fan's talk never cleaned it";
  // The opening chatter outlasting the round does not skip the closing talk.
  SendDialogEnd("GetStarted");
  Frames(2);
  EXPECT_EQ(galley->CurrentStoryEvent(), Galley::kDoEndDialog);
  Seconds(1.1f);
  ASSERT_TRUE(dialogs->IsInDialog());

  dialogs->EndDialog();
  ASSERT_TRUE(Until([&] { return galley->CurrentStoryEvent() == Galley::kCoWalkOut; }));
  EXPECT_TRUE(SameXZ(PlayerAt(), Node("PlayerWaitForWalkOut")));
  Seconds(4.4f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.2f);
  EXPECT_EQ(galley->CurrentStoryEvent(), Galley::kWalkOut);
  EXPECT_EQ(Actions(), std::vector<std::string>{Galley::kLeaveRoom});
  EXPECT_FALSE(Shown("MovieBoarders"));

  PressAction(Galley::kLeaveRoom);
  EXPECT_TRUE(Shown("BlackOut"));
  Seconds(0.5f);
  EXPECT_EQ(fadeText->Body(), "text of 02_Shipfront_before_WorkshopInspection");
  Seconds(9.3f);
  EXPECT_FALSE(WorkshopRuns());
  ASSERT_TRUE(Until([&] { return WorkshopRuns(); }, 30));
}

// The clock run out ends the round with "TimeWaste", and the organizer still records what was
// left: the detector and the fire door unfixed set the ship on fire.
TEST_F(GalleyInspectionTest, TheClockRunOutEndsTheRoundWithTimeWasteAndTheResults) {
  ToTheRound();
  Ignore(extinguisher);
  Seconds(InspectionRun::kSeconds - 5);
  EXPECT_EQ(galley->CurrentStoryEvent(), Galley::kDoInspection);
  Seconds(6);
  EXPECT_EQ(galley->CurrentStoryEvent(), Galley::kDoEndDialog);
  EXPECT_TRUE(Tagged(InspectionRun::kTimeWaste));
  EXPECT_TRUE(player->HasTag("ShipIsBurning"));
  EXPECT_TRUE(log.Contains(InspectionRun::kTimeOutLine));
  EXPECT_FALSE(Clickable(*detector)) << "the spots go dark";
  EXPECT_FALSE(timerPanel->IsShownOrInShowTransision());
}

// A distraction's penalty: 200 s off the clock a second later, counted down fast; the panel goes
// back to its running place, with its sound, only while it is still shown.
struct PenaltyCase {
  const char* what;
  bool hideFirst;
  int endPosition;
  bool fades;
};
class GalleyPenaltyTest : public GalleyInspectionTest,
                          public testing::WithParamInterface<PenaltyCase> {};

TEST_P(GalleyPenaltyTest, APenaltyTakes200SecondsAndMovesThePanelBackOnlyWhileShown) {
  const PenaltyCase& c = GetParam();
  ToTheRound();
  Seconds(1);
  const float before = TimeLeft();
  galley->ActionReceived(InspectionRun::kPenalty);
  Frames(1);
  EXPECT_EQ(timerPanel->MovingToPosition(), 0);
  if (c.hideFirst) timerPanel->Hide();
  Seconds(1.9f);
  EXPECT_NEAR(TimeLeft(), before - InspectionRun::kPenaltySeconds - 2, 1.0f);
  Seconds(0.6f);
  EXPECT_EQ(Plays("timerfade"), c.fades);
  Seconds(1);
  EXPECT_EQ(timerPanel->MovingToPosition() == 1 || timerPanel->CurrentPosition() == 1,
            c.endPosition == 1);
  EXPECT_EQ(galley->CurrentStoryEvent(), Galley::kDoInspection);
}

INSTANTIATE_TEST_SUITE_P(Panel, GalleyPenaltyTest,
                         testing::Values(PenaltyCase{"shown", false, 1, true},
                                         PenaltyCase{"hidden", true, 0, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// A penalty in the last 200 s takes the clock to 0 and ends the round with "TimeWaste".
TEST_F(GalleyInspectionTest, APenaltyInTheLast200SecondsEndsTheRound) {
  ToTheRound();
  Seconds(InspectionRun::kSeconds - 150);
  galley->ActionReceived(InspectionRun::kPenalty);
  Seconds(0.9f);
  EXPECT_EQ(galley->CurrentStoryEvent(), Galley::kDoInspection);
  Seconds(1.5f);
  EXPECT_EQ(galley->CurrentStoryEvent(), Galley::kDoEndDialog);
  EXPECT_TRUE(Tagged(InspectionRun::kTimeWaste));
}

// The hint may be asked for again and again: each time it is posted, and hidden 7 s later.
TEST_F(GalleyInspectionTest, TheHintRepeatsAndHidesSevenSecondsAfterEachUse) {
  ToTheRound();
  Seconds(8);
  ASSERT_FALSE(Shown("FadeTextPanelInGame"));
  for (int use = 0; use < 2; ++use) {
    SCOPED_TRACE(use);
    hint->SetMessage(Core::Gui::PanelMessageData(), true);
    PressAction(InspectionRun::kShowHint);
    EXPECT_EQ(hint->Body(), "text of WhatToDoInInspectionGame");
    EXPECT_TRUE(Shown("FadeTextPanelInGame"));
    Seconds(6.8f);
    EXPECT_TRUE(Shown("FadeTextPanelInGame"));
    Seconds(0.5f);
    EXPECT_FALSE(Shown("FadeTextPanelInGame"));
  }
  EXPECT_EQ(Actions(), std::vector<std::string>{InspectionRun::kShowHint}) << "the button stays";
}

// A distraction taken up plays the next part of the escalating dialog, and its end costs time.
TEST_F(GalleyInspectionTest, ADistractionTakenUpCostsTime) {
  ToTheRound();
  const float before = TimeLeft();
  Discuss(radio);
  Seconds(3);
  EXPECT_LT(TimeLeft(), before - InspectionRun::kPenaltySeconds);
  EXPECT_GT(TimeLeft(), before - InspectionRun::kPenaltySeconds - 8);
  EXPECT_EQ(galley->CurrentStoryEvent(), Galley::kDoInspection);
}

// An organizer below the scenario comes before the one of the location scene, and the location's
// spots stay as they are.
TEST_F(GalleyInspectionTest, AnOrganizerBelowTheScenarioComesBeforeTheLocationScenes) {
  InspectionOrganizer* located = organizer;
  OrganizerBelow(galley->Owner());
  ASSERT_TRUE(Start(ScenarioType::SaftyInspectionGalley));
  EXPECT_EQ(galley->inspectionOrganizer.Get(), organizer);
  EXPECT_NE(organizer, located);
  EXPECT_EQ(detector->FireState(), Fire::fireCorrect);
}

// Without any organizer the galley says so and runs on; the round lasts the clock.
TEST_F(GalleyInspectionTest, WithoutAnOrganizerTheRoundIsLoggedAndLastsTheClock) {
  galley->sceneToLoad = SceneNames::None;
  ToTheRound();
  EXPECT_TRUE(log.Contains("No inspection organizer"));
  Seconds(InspectionRun::kSeconds + 2);
  EXPECT_EQ(galley->CurrentStoryEvent(), Galley::kDoEndDialog);
  EXPECT_TRUE(Tagged(InspectionRun::kTimeWaste));
}

}  // namespace
