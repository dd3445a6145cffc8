/*
 * Checks fault spots inside a running inspection: how drawing, discussing and ignoring change
 * their states, when the inspection pauses and resumes, and what is logged when a trigger, dialog
 * or scenario is absent. Most tests build the five spots of Galley(), click one, choose an option
 * and let simulated time pass, then read the spot, the log and the clickability of the other
 * spots. Waits of 0.6 seconds step over the half second between choosing to discuss and the
 * dialog's start. The last tests load spots from scene data, by field name and from the content's
 * own rooms.
 */
#include "game/scenarios/inspection_action_element.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dialogs/models/dialog_node.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "engine/physics/collider_press.h"
#include "game/scenarios/inspection_organizer.h"
#include "tests/support/inspection_world.h"

namespace {

using engine::LogLevel;
using Spot = InspectionActionElement;
using Kind = Spot::InspectionErrorType;
using Fire = Spot::FireStates;
using FireItem = Spot::FireErrorTypes;
using Injury = Spot::InjuryStates;
using Audit = Spot::AuditStates;

// The spot pointers stay null until Galley() has run; a test that adds its own spots without it
// must not use them.
class InspectionActionElementTest : public testsupport::InspectionWorld {
 protected:
  // The galley with a fire door, an extinguisher, a tag-driven audit point, an injury hazard and
  // a distraction, every one drawn, in a running inspection.
  void Galley() {
    // The order of creation is also the order in which the pressable list is expected further
    // down, so a spot added or moved here changes that test.
    door = AddSpot("FireDoor", Kind::fire, FireItem::fireDoor);
    extinguisher = AddSpot("Extinguisher", Kind::fire, FireItem::fireExtinguisher);
    audit = AddSpot("Logbook", Kind::auditError, FireItem::none, Audit::auditCorrectTagDriven);
    hazard = AddSpot("Cable", Kind::injury);
    distraction = AddSpot("Radio", Kind::distraction);
    UseSpotDialogs();
    RunInspection();
    // A failed ASSERT leaves only this helper, not the test that called it. The spots are then
    // undrawn, and the test's own checks fail after this one.
    ASSERT_TRUE(Until([&] { return scenario->IsRunning(); }));
    DrawAll();
  }
  // Tells a pause by its effect, that no spot can be clicked. This is meaningful only while an
  // undecided spot is left: with every spot examined it would be true without a pause.
  bool Paused() {
    for (Spot* spot : spots)
      if (Clickable(*spot)) return false;
    return true;
  }
  // The penalties the scenario received.
  int Penalties() const {
    // Counts log lines, so a log.Clear() in a test also sets this count back to zero.
    return log.Count(LogLevel::Message,
                     std::string("Received action ") + Spot::kDistractionPenalty);
  }

  Spot* door = nullptr;
  Spot* extinguisher = nullptr;
  Spot* audit = nullptr;
  Spot* hazard = nullptr;
  Spot* distraction = nullptr;
};

TEST_F(InspectionActionElementTest, DrawingSwitchesEveryFaultStateOnceAndUndrawingOnlyTheObjects) {
  // One row holds the three states before drawing and the three expected after it. Both directions
  // are listed for the plain states, since drawing toggles them: a spot set up as fireError comes
  // out as fireCorrect. The tag-driven error state is the exception and stays as it is.
  struct Case {
    Kind kind;
    Fire fire;
    Injury injury;
    Audit audit;
    Fire fireAfter;
    Injury injuryAfter;
    Audit auditAfter;
  } cases[] = {
      {Kind::fire, Fire::fireCorrect, Injury::none, Audit::none, Fire::fireError, Injury::none,
       Audit::none},
      {Kind::fire, Fire::fireError, Injury::none, Audit::none, Fire::fireCorrect, Injury::none,
       Audit::none},
      {Kind::injury, Fire::none, Injury::injuryCorrect, Audit::none, Fire::none,
       Injury::injuryError, Audit::none},
      {Kind::injury, Fire::none, Injury::injuryError, Audit::none, Fire::none,
       Injury::injuryCorrect, Audit::none},
      {Kind::auditError, Fire::none, Injury::none, Audit::auditCorrect, Fire::none, Injury::none,
       Audit::auditError},
      {Kind::auditError, Fire::none, Injury::none, Audit::auditError, Fire::none, Injury::none,
       Audit::auditCorrect},
      {Kind::auditError, Fire::none, Injury::none, Audit::auditCorrectTagDriven, Fire::none,
       Injury::none, Audit::auditErrorTagDriven},
      {Kind::auditError, Fire::none, Injury::none, Audit::auditErrorTagDriven, Fire::none,
       Injury::none, Audit::auditErrorTagDriven},
      // The three fields switch independently.
      {Kind::fire, Fire::fireCorrect, Injury::injuryCorrect, Audit::auditCorrect, Fire::fireError,
       Injury::injuryError, Audit::auditError},
      {Kind::distraction, Fire::none, Injury::none, Audit::none, Fire::none, Injury::none,
       Audit::none},
  };
  int i = 0;
  for (const Case& c : cases) {
    // The counter is raised while the name is built, so the number in a failure message is one
    // above the name's: the first row makes "Spot0" and reports as 1.
    Spot* spot = AddSpot("Spot" + std::to_string(i++), c.kind, FireItem::none, Audit::none, true);
    spot->fireState = c.fire;
    spot->injuryState = c.injury;
    spot->auditState = c.audit;
    // Undrawing comes first, to show that it leaves the states alone; the one call with true below
    // then starts from exactly the row's values.
    spot->SetState(false);
    EXPECT_EQ(spot->FireState(), c.fire) << i << ": undrawn keeps its states";
    EXPECT_FALSE(spot->Owner().activeSelf()) << i << ": hidden while not faulty";
    EXPECT_TRUE(spot->correctSceneObject->activeSelf()) << i;
    spot->SetState(true);
    EXPECT_EQ(spot->FireState(), c.fireAfter) << i;
    EXPECT_EQ(spot->InjuryState(), c.injuryAfter) << i;
    EXPECT_EQ(spot->AuditState(), c.auditAfter) << i;
    EXPECT_TRUE(spot->Owner().activeSelf()) << i << ": the faulty version is shown";
    EXPECT_FALSE(spot->correctSceneObject->activeSelf()) << i;
  }
}

TEST_F(InspectionActionElementTest, DiscussingFixesAFireFaultAndIgnoringLeavesIt) {
  Galley();
  // Confirms that drawing made both spots faulty. Without it, the check for a fixed door would
  // also pass on a door that had never been at fault.
  ASSERT_EQ(door->FireState(), Fire::fireError);
  ASSERT_EQ(extinguisher->FireState(), Fire::fireError);

  Examine(*door, Spot::kDiscuss);
  EXPECT_EQ(door->FireState(), Fire::fireCorrect);
  EXPECT_TRUE(door->IsDone());
  EXPECT_FALSE(door->IsRunning());
  EXPECT_FALSE(Clickable(*door)) << "a spot examined is never clickable again";
  EXPECT_TRUE(Clickable(*extinguisher)) << "the inspection goes on";

  Examine(*extinguisher, Spot::kIgnore);
  EXPECT_EQ(extinguisher->FireState(), Fire::fireError);
  EXPECT_TRUE(extinguisher->IsDone());
  EXPECT_FALSE(extinguisher->IsRunning());
  EXPECT_FALSE(Clickable(*extinguisher));
  // The hazard is still undecided, so its being clickable shows that ignoring a spot releases the
  // pause just as discussing one does.
  EXPECT_TRUE(Clickable(*hazard));
}

TEST_F(InspectionActionElementTest, OpeningPausesTheInspectionAndOffersDiscussOrIgnore) {
  Galley();
  Click(*hazard);
  EXPECT_TRUE(hazard->IsRunning());
  EXPECT_TRUE(hazard->IsDone()) << "done as soon as its options open";
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(Offered(Spot::kDiscuss));
  EXPECT_TRUE(Offered(Spot::kIgnore));
  EXPECT_EQ(inspectText->Title(), "Cable title");
  EXPECT_EQ(inspectText->Body(), "Cable explanation");
  hazard->AnOptionHasBeenClicked("Pry");  // not a spot's option: only the wheel closes
  EXPECT_TRUE(hazard->IsRunning());
  EXPECT_EQ(hazard->InjuryState(), Injury::injuryError);
}

TEST_F(InspectionActionElementTest, AClickDuringAPauseDoesNothingButSayWhy) {
  Galley();
  Click(*door);
  // Cleared so that the single error counted below can come only from the click on the
  // extinguisher.
  log.Clear();
  Click(*extinguisher);
  EXPECT_FALSE(extinguisher->IsRunning());
  EXPECT_FALSE(extinguisher->IsDone());
  EXPECT_TRUE(door->IsRunning());
  EXPECT_EQ(log.Count(LogLevel::Error, std::string(WorldActionTrigger::kNotClickable) + "False"),
            1);
}

TEST_F(InspectionActionElementTest, TheTagDrivenAuditPointIsFixedOnlyByItsDialogTag) {
  Galley();
  ASSERT_EQ(audit->AuditState(), Audit::auditErrorTagDriven);
  // The spot starts listening to tags when discussing is chosen, so this one passes it by although
  // its text matches.
  SendTag("removeauditerror");  // before its discussion: not listened to
  EXPECT_EQ(audit->AuditState(), Audit::auditErrorTagDriven);

  Click(*audit);
  Choose(Spot::kDiscuss);
  EXPECT_EQ(audit->AuditState(), Audit::auditErrorTagDriven) << "discussing alone leaves it";
  // Past the half-second delay, so the dialog has been started when the tags arrive.
  Seconds(0.6f);
  SendTag("some other tag");
  EXPECT_EQ(audit->AuditState(), Audit::auditErrorTagDriven);
  // Mixed case on purpose: the handler lowers the text to "removeauditerror" before comparing.
  SendTag("RemoveAuditError");
  EXPECT_EQ(audit->AuditState(), Audit::auditCorrectTagDriven) << "any letter case";
  EXPECT_TRUE(log.Contains("Removing audit errror for Logbook title"));
}

TEST_F(InspectionActionElementTest, TheFanTagMarksTheFanCleanedOnTheOrganizer) {
  Galley();
  // An injury spot, not an audit point: the fan tag works in the discussion of any kind of spot,
  // because the mark is kept on the organizer.
  Click(*hazard);
  Choose(Spot::kDiscuss);
  Seconds(0.6f);
  EXPECT_FALSE(organizer->FanCleaned());
  SendTag("CleanFanImmediately");
  EXPECT_TRUE(organizer->FanCleaned());
  EXPECT_TRUE(log.Contains("Cleaning fan"));
}

TEST_F(InspectionActionElementTest, TheOpeningChatterEndingDoesNotEndADiscussion) {
  Galley();
  Click(*door);
  Choose(Spot::kDiscuss);
  Seconds(0.6f);
  // Sent while the door's own discussion runs. The handler returns on this name before it looks at
  // anything else, so the pause must survive it.
  SendDialogEnd(Spot::kOpeningChatter);
  Frames(1);
  EXPECT_TRUE(door->IsRunning());
  EXPECT_TRUE(Paused());
  SendDialogEnd("FireDoor");
  Frames(1);
  EXPECT_FALSE(door->IsRunning());
  EXPECT_FALSE(Paused());
}

TEST_F(InspectionActionElementTest, ADistractionPlaysTheNextEscalationAndCostsTimeOnce) {
  // Added before Galley() so that it is part of the inspection and drawn with the others.
  Spot* second = AddSpot("Phone", Kind::distraction);
  Galley();
  Click(*distraction);
  Choose(Spot::kDiscuss);
  // The penalty is sent by the handler of the dialog's end, not by the choice on the wheel.
  EXPECT_EQ(Penalties(), 0) << "taking it up costs nothing before its conversation ends";
  // The escalation's line has no voice here, so its conversation ends within the half second.
  Seconds(0.6f);
  ASSERT_TRUE(conversation->NodeToPlay());
  EXPECT_EQ(conversation->DialogToPlay()->Name, kEscalating);
  EXPECT_EQ(conversation->NodeToPlay()->Id, 0);
  EXPECT_EQ(Penalties(), 1);
  EXPECT_FALSE(distraction->IsRunning());
  // The spot is no longer running and has stopped listening, so neither end may add to the one
  // penalty counted above.
  SendDialogEnd(kEscalating);
  SendDialogEnd("FireDoor");
  Frames(1);
  EXPECT_EQ(Penalties(), 1) << "later dialog ends cost nothing";

  Click(*second);
  Choose(Spot::kDiscuss);
  Seconds(0.6f);
  // The organizer moves on one node for each distraction taken up: the first played node 0, this
  // one plays node 1, and the penalties go from 1 to 2.
  EXPECT_EQ(conversation->NodeToPlay()->Id, 1) << "the next distraction escalates";
  EXPECT_EQ(Penalties(), 2);
}

TEST_F(InspectionActionElementTest, AnIgnoredSpotIgnoresEveryLaterDialogEnd) {
  Galley();
  Examine(*hazard, Spot::kIgnore);
  // Another spot's discussion runs; a dialog end that is not its own must not be taken by the
  // ignored spot as the end of its examination, which would resume the inspection too early.
  Click(*door);
  Choose(Spot::kDiscuss);
  Seconds(0.6f);
  SendDialogEnd(Spot::kOpeningChatter);
  Frames(1);
  // The door's discussion is still going on, so the pause seen here is the door's and nothing has
  // released it.
  EXPECT_TRUE(Paused());
  EXPECT_FALSE(hazard->IsRunning());
  EXPECT_EQ(hazard->InjuryState(), Injury::injuryError);
}

TEST_F(InspectionActionElementTest, AClickableSpotBlinksAndIsListedAsPressableUntilPaused) {
  Galley();
  Frames(1);  // the triggers start
  // Collects the names afresh on each call, so the same lambda shows the list before and during an
  // examination.
  auto pressable = [] {
    std::vector<std::string> names;
    for (engine::SceneObject* object : engine::ColliderPresses::Armed())
      names.push_back(object->Name());
    return names;
  };
  EXPECT_EQ(pressable(),
            (std::vector<std::string>{"FireDoorTrigger", "ExtinguisherTrigger", "LogbookTrigger",
                                      "CableTrigger", "RadioTrigger"}));
  EXPECT_TRUE(door->IsBlinking());
  // Two seconds is kBlinkSeconds. The blink heads for BlinkColor, whose red is 0.5, so a value
  // under 0.6 shows that it has come close.
  Seconds(2);
  EXPECT_LT(GlowOf(*door).r, 0.6f) << "blinks towards grey";
  Click(*door);
  EXPECT_TRUE(pressable().empty()) << "nothing pressable while a spot is examined";
  // The two stop in different ways: the clicked spot stops its own blink in ShowOptions, the
  // extinguisher is stopped by the organizer's pause.
  EXPECT_FALSE(door->IsBlinking());
  EXPECT_FALSE(extinguisher->IsBlinking());
  EXPECT_FLOAT_EQ(GlowOf(*door).r, Glow().r) << "its own glow is back";
  EXPECT_FLOAT_EQ(GlowOf(*extinguisher).g, Glow().g);
}

TEST_F(InspectionActionElementTest, ADecidedSpotOpenedAgainPausesNothing) {
  Galley();
  Examine(*door, Spot::kIgnore);
  ASSERT_TRUE(Clickable(*extinguisher));
  // Called directly, because a click would be turned away by the trigger, which is no longer
  // clickable, and would not reach the check for a decided spot.
  door->ShowOptions(nullptr);  // as a world button bound to it would
  EXPECT_FALSE(door->IsRunning());
  EXPECT_TRUE(Clickable(*extinguisher)) << "a pause nothing would end";
  // The text may still be waiting or already be on display, so both lists are added up; exactly
  // one text in total is expected.
  EXPECT_EQ(Core::FloatingTextSpawner::Instance().PendingTexts().size() +
                Core::FloatingTextSpawner::Instance().ActiveTexts().size(),
            1u)
      << "it answers \"Already decided\"";
}

TEST_F(InspectionActionElementTest, ASpotWithoutTriggerSaysSoOnEveryEnableAndStaysUnclickable) {
  Spot* spot = AddSpot("Bare", Kind::fire);
  // Destroyed at once and not at the end of the frame, so the search for a trigger in EnableClick
  // already finds none.
  engine::Engine::DestroyImmediate(&TriggerOf(*spot)->Owner());
  log.Clear();
  spot->EnableClick(true);
  spot->EnableClick(false);
  // One line for each of the two calls: the trigger is looked for before the argument is read, so
  // switching off reports it as well.
  EXPECT_EQ(log.Count(LogLevel::Error, Spot::kNoTrigger), 2);
  EXPECT_FALSE(spot->IsBlinking());
}

TEST_F(InspectionActionElementTest, ADiscussionWhoseDialogCannotStartEndsTheExamination) {
  Galley();
  // Changed after Galley() has set up the dialogs, so the name points to none of them and the
  // start fails.
  door->dialogName = "404_Missing";
  Click(*door);
  Choose(Spot::kDiscuss);
  Seconds(0.6f);
  EXPECT_FALSE(door->IsRunning());
  EXPECT_FALSE(Paused()) << "the inspection is not left paused until the clock runs out";
  // The state was switched when the option was chosen, half a second before the start failed, and
  // the failure does not take it back.
  EXPECT_EQ(door->FireState(), Fire::fireCorrect);
}

TEST_F(InspectionActionElementTest, WithoutARunningScenarioADistractionIsLoggedAndSkipped) {
  Galley();
  Click(*distraction);
  Choose(Spot::kDiscuss);
  // Ended inside the half-second delay: the choice was made in a running scenario, but the
  // discussion starts without one.
  master->EndCurrentScenario();
  Seconds(0.6f);
  EXPECT_FALSE(distraction->IsRunning());
  EXPECT_FALSE(Paused()) << "the examination ends instead of waiting for a dialog";
  // This is not the spot's own line, which says that the discussion did not start; the text looked
  // for belongs to the attempt to play the escalation.
  EXPECT_GE(log.Count(LogLevel::Error, "escalating dialog"), 1);
}

TEST_F(InspectionActionElementTest, APenaltyAfterItsScenarioEndedIsLoggedAndDropped) {
  Galley();
  Click(*distraction);
  Choose(Spot::kDiscuss);
  master->EndCurrentScenario();
  // Sent before the delay has passed. The spot has been running since its options opened, so the
  // end is handled: no scenario is found to take the penalty, and the examination still ends.
  SendDialogEnd(kEscalating);
  Frames(1);
  EXPECT_EQ(Penalties(), 0);
  EXPECT_FALSE(distraction->IsRunning());
  EXPECT_GE(log.Count(LogLevel::Warning, Spot::kDistractionPenalty), 1);
}

TEST_F(InspectionActionElementTest, ALocationSceneSetsUpTheOrganizerAndItsSpotsByFieldName) {
  engine::Scene& scene = engine::Scenes::CreateScene("Workshop");
  // The three spots give errorType in three ways: by name, "injury"; by number, 2, which is
  // auditError; and by "flood", which is no value at all. Permit and Broken have no trigger below
  // them, so only the grinder's is looked up.
  const auto document = nlohmann::json::parse(R"({"objects": [
    {"name": "Inspection", "components": [
      {"type": "InspectionOrganizer", "fields": {"isGalleyOrganizer": false,
        "numberOfInjuryItems": 1, "numberOfAuditErrors": 2, "escalatingDialogName": "Esc"}}],
     "children": [
      {"name": "Grinder", "components": [{"type": "InspectionActionElement", "fields": {
         "errorType": "injury", "injuryState": "injuryCorrect", "dialogName": "3_Grinder",
         "localizedInjuryText": "The fitter lost a finger.",
         "correctSceneObject": {"ref": "Inspection/GrinderSafe"},
         "disableSceneObjectOnDeactivate": true, "charactersLookOnlyOnPlayer": true}}],
       "children": [{"name": "GrinderTrigger", "components": [{"type": "WorldActionTrigger"}]}]},
      {"name": "GrinderSafe"},
      {"name": "Permit", "components": [{"type": "InspectionActionElement", "fields": {
         "errorType": 2, "auditState": "auditCorrectTagDriven", "fireErrorType": "fireDoor"}}]},
      {"name": "Broken", "components": [{"type": "InspectionActionElement", "fields": {
         "errorType": "flood"}}]}]}]})");
  // Expected to succeed in spite of "flood": one bad field costs that field, not the scene or the
  // element.
  ASSERT_TRUE(engine::SceneFile::Build(scene, document, "workshop.json"));
  // Lets the components start, which is when the trigger looks up the spot above it.
  Frames(1);
  engine::SceneObject* root = scene.GetRootObjects().front();
  auto* loaded = root->GetComponent<InspectionOrganizer>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->numberOfAuditErrors, 2);
  EXPECT_EQ(loaded->escalatingDialogName, "Esc");
  ASSERT_EQ(loaded->inpsectionElements.size(), 3u) << "collected in hierarchy order";
  Spot* grinder = loaded->inpsectionElements[0].Get();
  EXPECT_EQ(grinder->ErrorType(), Kind::injury);
  EXPECT_EQ(grinder->InjuryState(), Injury::injuryCorrect);
  EXPECT_EQ(grinder->dialogName, "3_Grinder");
  EXPECT_EQ(grinder->LocalizedInjuryText(), "The fitter lost a finger.");
  EXPECT_EQ(grinder->correctSceneObject->Name(), "GrinderSafe");
  EXPECT_TRUE(grinder->disableSceneObjectOnDeactivate);
  EXPECT_TRUE(grinder->charactersLookOnlyOnPlayer);
  ASSERT_NE(grinder->FindTrigger(), nullptr);
  // Checks both directions of the link: the spot finds its trigger below, and the trigger has
  // found the same spot above.
  EXPECT_EQ(grinder->FindTrigger()->worldActionElement.Get(), grinder);
  Spot* permit = loaded->inpsectionElements[1].Get();
  EXPECT_EQ(permit->ErrorType(), Kind::auditError);
  EXPECT_EQ(permit->AuditState(), Audit::auditCorrectTagDriven);
  EXPECT_EQ(permit->FireErrorType(), FireItem::fireDoor);
  // Fire is the member's initial value, which stays in place because the conversion throws before
  // it assigns.
  EXPECT_EQ(loaded->inpsectionElements[2]->ErrorType(), Kind::fire) << "a bad value is not taken";
  EXPECT_GE(log.Count(LogLevel::Error, "errorType"), 1) << "and is reported";
}

}  // namespace

// The content's inspection rooms: after a spot is looked at and ignored, the learner stands
// where the camera looked from, inside the room's door and facing into it, so every other spot
// is ahead and can be pressed next.
class InspectionRoomTest : public InspectionActionElementTest,
                           public testing::WithParamInterface<const char*> {};

// Uses the fixture's world but not Galley(): the spots come from the room's scene file, named by
// the parameter.
TEST_P(InspectionRoomTest, AfterIgnoringASpotEveryOtherSpotIsAheadOfTheLearner) {
  const std::string room = GetParam();
  engine::Scene& scene = engine::Scenes::CreateScene(room + "Room");
  ASSERT_TRUE(engine::SceneFile::BuildFromFile(
      scene, std::string(SIM_CONTENT_DIR) + "/scenes/locations/" + room + ".json"));
  Frames(1);
  InspectionOrganizer* loaded = nullptr;
  engine::SceneObject* doorway = nullptr;
  // Only root objects are looked at, so the room file has to keep both the organizer and the
  // "Doorway" object at the top level.
  for (engine::SceneObject* root : scene.GetRootObjects()) {
    if (!loaded) loaded = root->GetComponent<InspectionOrganizer>();
    if (root->Name() == "Doorway") doorway = root;
  }
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(doorway, nullptr);
  const engine::Vector3 door = doorway->GetTransform().position();
  // The round's draw, as the inspection makes it: the drawn spots blink and offer the wheel.
  loaded->SelectInspectionErrors();
  // Works on the selection made by the call before: first the spots are chosen, then shown as
  // faulty, then made clickable.
  loaded->SwitchObjectsForSelected();
  loaded->ActivateTriggersSelectedElements();
  std::vector<Spot*> all;
  for (const auto& ref : loaded->selectedInpsectionElements) all.push_back(ref.Get());
  // With a single drawn spot the inner loop below would compare nothing and the test would pass
  // without checking anything.
  ASSERT_GE(all.size(), 2u);

  for (Spot* looked : all) {
    // The last fault decided ends the round; a distraction left then stays unclickable.
    if (looked->ErrorType() == Kind::distraction) continue;
    SCOPED_TRACE(looked->Owner().Name());
    ASSERT_TRUE(Clickable(*looked));
    Click(*looked);
    // The learner is put where the camera stands when ignoring is chosen, so the camera's way to
    // the spot has to be finished first; the 0.2 seconds are a margin.
    Seconds(WorldActionElement::kCameraBlendSeconds + 0.2f);
    Choose(Spot::kIgnore);
    // Waits 1.2 seconds in all: the blend back of 1.0 and the same margin.
    Seconds(Spot::kIgnoreBlendSeconds + 0.2f);
    EXPECT_FALSE(camera->IsCustomCameraActive()) << "the view is the learner's again";
    const engine::Transform& body = player->Owner().GetTransform();
    const engine::Vector3 at = body.position();
    // Measured on the floor plane only, since the learner keeps the height it had and does not
    // take the camera's.
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(door.x, door.z)), 1.5f)
        << "the learner is at (" << at.x << ", " << at.z << ")";
    const engine::Vector3 ahead = body.forward();
    for (Spot* other : all) {
      if (other == looked) continue;
      engine::Vector3 to = other->Owner().GetTransform().position() - at;
      to.y = 0;
      EXPECT_LT(glm::length(to), 8.0f) << other->Owner().Name();
      // Both directions are flattened and brought to length 1, so the product is the cosine of the
      // angle between them, and 0.5 means 60 degrees to either side. A spot 45 degrees off gives
      // about 0.71 and passes, one 70 degrees off gives about 0.34 and fails.
      EXPECT_GT(glm::dot(glm::normalize(to), glm::normalize(glm::vec3(ahead.x, 0, ahead.z))), 0.5f)
          << other->Owner().Name() << " is not ahead";
    }
  }
}

// Each value is used twice, for the scene's name and for the file: "Galley" makes the scene
// "GalleyRoom" and loads Galley.json from the content's locations folder.
INSTANTIATE_TEST_SUITE_P(Content, InspectionRoomTest, testing::Values("Galley", "Workshop"));
