/*
 * Checks the organizer in a simulated scene: lookup by room, random thinning, the contents of a
 * draw, pausing and resuming, and the results of both rooms. The usual path is to add spots, let
 * the engine run so that Start collects them, draw, then act and compare states or log lines.
 * Where log lines are counted, the log is cleared shortly before the call under test. The two
 * results tests build a new inspection for each row, but the learner and the tracker are shared
 * between rows and have to be reset by hand.
 */
#include "game/scenarios/inspection_organizer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "tests/support/inspection_world.h"

namespace {

using engine::LogLevel;
using Spot = InspectionActionElement;
using Kind = Spot::InspectionErrorType;
using Fire = Spot::FireStates;
using FireItem = Spot::FireErrorTypes;
using Injury = Spot::InjuryStates;
using Audit = Spot::AuditStates;

// Compares draws as lists of object names, so one comparison covers both the members and their
// order, and a failure prints something readable.
class InspectionOrganizerTest : public testsupport::InspectionWorld {
 protected:
  std::vector<std::string> Names(const std::vector<engine::Ref<Spot>>& list) const {
    std::vector<std::string> names;
    for (const auto& spot : list) names.push_back(spot->Owner().Name());
    return names;
  }
  std::vector<std::string> Drawn() const { return Names(organizer->selectedInpsectionElements); }
  void StartInspection() {
    RunInspection();
    // A fatal assertion in a helper leaves only the helper; the calling test carries on after it.
    ASSERT_TRUE(Until([&] { return scenario->IsRunning(); }));
  }
  // Looks at every spot of the inspection, not just the drawn ones, so a false result also rules
  // out an undrawn spot left open.
  bool AnyClickable() {
    for (Spot* spot : spots)
      if (Clickable(*spot)) return true;
    return false;
  }
};

TEST_F(InspectionOrganizerTest, TheScenarioFindsTheOrganizerOfItsRoomAmongTheLoadedScenes) {
  // NewInspection points `organizer` at a new object, so the first one is kept here. Its room flag
  // is still the default false, which means the workshop.
  InspectionOrganizer* workshop = organizer;
  NewInspection();
  organizer->isGalleyOrganizer = true;
  EXPECT_EQ(InspectionOrganizer::FindLoaded(true), organizer);
  EXPECT_EQ(InspectionOrganizer::FindLoaded(false), workshop);
  // The galley organizer stays loaded, so the null below shows that the lookup does not fall back
  // on the other room.
  engine::Engine::DestroyImmediate(&workshop->Owner());
  log.Clear();
  EXPECT_EQ(InspectionOrganizer::FindLoaded(false), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "no organizer of the workshop"), 1);
}

TEST_F(InspectionOrganizerTest, EachKindIsThinnedToItsCountKeepingHierarchyOrder) {
  // Single-digit suffixes make the alphabetical order equal to the order of creation, which the
  // comparison of neighbours below relies on.
  for (int i = 0; i < 5; ++i) AddSpot("Fire" + std::to_string(i), Kind::fire);
  AddSpot("Audit0", Kind::auditError);
  AddSpot("Distraction0", Kind::distraction);
  Frames(1);
  organizer->SeedDraw(3);
  // The rows cover thinning, a count of zero, a count above the five spots present, a kind without
  // spots, and a negative count, which must empty the list and stop.
  struct Case {
    int count;
    Kind kind;
    std::size_t expected;
  } cases[] = {{2, Kind::fire, 2},       {0, Kind::fire, 0},   {7, Kind::fire, 5},
               {1, Kind::auditError, 1}, {3, Kind::injury, 0}, {-1, Kind::distraction, 0}};
  for (const Case& c : cases) {
    auto drawn = organizer->GetRandomItemsByType(c.count, c.kind);
    EXPECT_EQ(drawn.size(), c.expected) << c.count;
    // Strictly rising names also prove that no spot is drawn twice. Starting at 1 skips lists with
    // fewer than two entries.
    for (std::size_t i = 1; i < drawn.size(); ++i)
      EXPECT_LT(drawn[i - 1]->Owner().Name(), drawn[i]->Owner().Name()) << "hierarchy order";
    for (const auto& spot : drawn) EXPECT_EQ(spot->ErrorType(), c.kind);
  }
}

TEST_F(InspectionOrganizerTest, TheDrawIsUniformAndFixedByTheSeed) {
  for (int i = 0; i < 5; ++i) AddSpot("Fire" + std::to_string(i), Kind::fire);
  Frames(1);
  organizer->SeedDraw(11);
  std::map<std::string, int> chosen;
  constexpr int kDraws = 4000;
  for (int i = 0; i < kDraws; ++i)
    for (const auto& spot : organizer->GetRandomItemsByType(2, Kind::fire))
      ++chosen[spot->Owner().Name()];
  ASSERT_EQ(chosen.size(), 5u);
  // Keeping 2 of 5 gives each spot a chance of 0.4. Over 4000 draws the standard deviation is
  // about 0.008, so a tolerance of 0.04 is some five deviations wide.
  for (const auto& [name, n] : chosen)
    EXPECT_NEAR(n / double(kDraws), 0.4, 0.04) << name << " is chosen in 2 of 5 draws";

  auto drawWith = [&](std::uint32_t seed) {
    // Seeding again restarts the sequence, so the thousands of draws made above have no influence
    // on the result.
    organizer->SeedDraw(seed);
    return Names(organizer->GetRandomItemsByType(2, Kind::fire));
  };
  EXPECT_EQ(drawWith(5), drawWith(5));
  std::set<std::vector<std::string>> draws;
  // Two of five spots can form 10 different lists; 40 seeds have to reach more than half of them.
  for (std::uint32_t seed = 0; seed < 40; ++seed) draws.insert(drawWith(seed));
  EXPECT_GT(draws.size(), 5u) << "different seeds draw differently";
}

TEST_F(InspectionOrganizerTest, TheAppSeedFixesTheDrawWhateverRandomnessWasUsedBefore) {
  for (int i = 0; i < 6; ++i) AddSpot("Fire" + std::to_string(i), Kind::fire);
  Frames(1);
  auto firstDraw = [&](int usedBefore) {
    engine::Random::SetGlobalSeed(2024);
    // Uses up shared random numbers before the draw. They must not matter, because the organizer
    // derives its seed from the global seed and its object name only.
    for (int i = 0; i < usedBefore; ++i) engine::Random::Range(0, 100);
    // A fresh organizer, as every run of the app has.
    auto* fresh = organizer->Owner().AddComponent<InspectionOrganizer>();
    // The list is handed over directly, so the draw does not depend on Start having run on the new
    // component.
    fresh->inpsectionElements = organizer->inpsectionElements;
    auto names = Names(fresh->GetRandomItemsByType(3, Kind::fire));
    // Removed again so that each round begins with an organizer that has not been seeded yet.
    engine::Engine::DestroyImmediate(fresh);
    return names;
  };
  const auto reference = firstDraw(0);
  EXPECT_EQ(firstDraw(17), reference);
  EXPECT_EQ(firstDraw(1000), reference);
}

TEST_F(InspectionOrganizerTest, TheThinningStopsAfterItsHundredAndFirstRemoval) {
  for (int i = 0; i < 105; ++i) AddSpot("Fire" + std::to_string(i), Kind::fire);
  Frames(1);
  // Reaching 0 would take 105 removals, but the loop ends after 101 and leaves 4.
  EXPECT_EQ(organizer->GetRandomItemsByType(0, Kind::fire).size(), 4u);
  // A count of 3 needs 102 removals, one too many, so 4 remain here as well. The count of 10 below
  // needs only 95 and is met exactly.
  EXPECT_EQ(organizer->GetRandomItemsByType(3, Kind::fire).size(), 4u);
  EXPECT_EQ(organizer->GetRandomItemsByType(10, Kind::fire).size(), 10u);
}

TEST_F(InspectionOrganizerTest, TheDrawListsTheKindsInOrderAndGivesEachTheTwoOptions) {
  // The spots are added in the reverse of the expected order, so the result can only come from the
  // order of the kinds, not from the hierarchy.
  AddSpot("Distraction0", Kind::distraction);
  AddSpot("Audit0", Kind::auditError);
  AddSpot("Injury0", Kind::injury);
  AddSpot("Fire0", Kind::fire, FireItem::fireDoor, Audit::none, true);
  Spot* undrawn = AddSpot("Fire1", Kind::fire, FireItem::fireDetector, Audit::none, true);
  Frames(1);
  StartInspection();
  organizer->numberOfFireItems = 1;
  organizer->numberOfInjuryItems = organizer->numberOfAuditErrors =
      organizer->numberOfDistractions = 1;
  organizer->SeedDraw(1);
  organizer->SelectInspectionErrors();
  const auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 4u);
  // The first entry is not compared by name, because either of the two fire spots may be drawn.
  EXPECT_EQ(drawn[1], "Injury0");
  EXPECT_EQ(drawn[2], "Audit0");
  EXPECT_EQ(drawn[3], "Distraction0");
  for (const auto& spot : organizer->selectedInpsectionElements) {
    ASSERT_EQ(spot->wheelItems.size(), 2u);
    EXPECT_EQ(spot->wheelItems[0]->Name(), Spot::kDiscuss);
    EXPECT_EQ(spot->wheelItems[1]->Name(), Spot::kIgnore);
  }
  organizer->SwitchObjectsForSelected();
  Spot* fireDrawn = organizer->selectedInpsectionElements[0].Get();
  // Fire0 was the fourth spot added, hence index 3; it is the one left over when Fire1 was drawn.
  Spot* fireLeft = fireDrawn == undrawn ? spots[3] : undrawn;
  EXPECT_EQ(fireDrawn->FireState(), Fire::fireError);
  EXPECT_EQ(fireLeft->FireState(), Fire::fireCorrect) << "an undrawn spot stays correct";
  EXPECT_FALSE(fireLeft->Owner().activeSelf()) << "and shows its correct version";
  EXPECT_TRUE(fireLeft->correctSceneObject->activeSelf());
  EXPECT_FALSE(AnyClickable()) << "drawn faults are inert until activated";
  organizer->ActivateTriggersSelectedElements();
  EXPECT_TRUE(Clickable(*fireDrawn));
  EXPECT_FALSE(Clickable(*fireLeft));
}

TEST_F(InspectionOrganizerTest, PauseStopsEverySpotAndResumingReopensTheUndoneFaults) {
  Spot* a = AddSpot("FireA", Kind::fire);
  Spot* b = AddSpot("FireB", Kind::fire);
  Spot* extra = AddSpot("Undrawn", Kind::injury);
  UseSpotDialogs();
  StartInspection();
  // Both fire spots are asked for, so chance plays no part and the injury spot stays undrawn.
  Draw(2, 0, 0, 0);
  extra->EnableClick(true);  // clickable by some other means: the pause covers it too
  organizer->PauseAndCount();
  EXPECT_FALSE(AnyClickable());
  EXPECT_FALSE(extra->IsBlinking());
  // Nothing has been examined yet, so resuming must reopen the faults and leave the inspection
  // unfinished.
  organizer->UnPauseAndCheckIfFinished();
  EXPECT_TRUE(Clickable(*a));
  EXPECT_FALSE(organizer->AllAreFinished());

  Examine(*a, Spot::kDiscuss);
  EXPECT_FALSE(Clickable(*a));
  EXPECT_TRUE(Clickable(*b));
  EXPECT_FALSE(organizer->AllAreFinished());
  // With the second fault done, no open fault is left to reopen, and the flag is set on resuming.
  Examine(*b, Spot::kIgnore);
  EXPECT_TRUE(organizer->AllAreFinished()) << "an ignored fault counts as done";
  EXPECT_EQ(b->FireState(), Fire::fireError) << "but stays unfixed";
}

TEST_F(InspectionOrganizerTest, DistractionsNeverKeepAnInspectionOpen) {
  struct Case {
    const char* name;
    bool withFault;
  } cases[] = {{"only distractions", false}, {"a fault and a distraction", true}};
  StartInspection();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewInspection();
    // In the row without a fault, examining one distraction is enough to finish, since no
    // remaining spot counts.
    Spot* fault = c.withFault ? AddSpot("Door", Kind::fire, FireItem::fireDoor) : nullptr;
    Spot* first = AddSpot("Radio", Kind::distraction);
    Spot* second = AddSpot("Phone", Kind::distraction);
    Frames(1);
    DrawAll();
    Examine(fault ? *fault : *first, Spot::kIgnore);
    EXPECT_TRUE(organizer->AllAreFinished());
    // Picks a distraction that was not examined in this row: the first one if the fault was
    // examined, otherwise the second.
    Spot* untouched = fault ? first : second;
    EXPECT_FALSE(Clickable(*untouched)) << "an untouched distraction goes dark";
    EXPECT_FALSE(untouched->IsBlinking());
  }
}

TEST_F(InspectionOrganizerTest, WithNothingDrawnNothingIsClickableAndItNeverFinishes) {
  AddSpot("Door", Kind::fire);
  StartInspection();
  organizer->SelectInspectionErrors();  // every count 0
  organizer->SwitchObjectsForSelected();
  organizer->ActivateTriggersSelectedElements();
  EXPECT_TRUE(organizer->selectedInpsectionElements.empty());
  EXPECT_FALSE(AnyClickable());
  // The finished flag is set only when an examination is resumed, and with nothing clickable none
  // can start, so passing time alone must not set it.
  Seconds(5);
  EXPECT_FALSE(organizer->AllAreFinished()) << "the clock decides";
}

TEST_F(InspectionOrganizerTest, TheGalleyResultFollowsTheFanAndTheUnfixedFireItems) {
  struct Case {
    const char* name;
    bool fanCleaned;
    std::vector<FireItem> unfixed;
    const char* learnerTag;  // null: none
  } cases[] = {
      {"fan cleaned, fire faults left",
       true,
       {FireItem::fireDoor, FireItem::fireDetector},
       nullptr},
      {"fan left, every fire fault fixed", false, {}, "GalleySmoke"},
      {"fan left, a door", false, {FireItem::fireDoor}, "GalleySmoke"},
      {"fan left, a detector", false, {FireItem::fireDetector}, "GalleyBurning"},
      {"fan left, an extinguisher", false, {FireItem::fireExtinguisher}, "GalleyBurning"},
      {"fan left, a door and an extinguisher",
       false,
       {FireItem::fireDoor, FireItem::fireExtinguisher},
       "ShipIsBurning"},
  };
  const char* all[] = {"GalleySmoke", "GalleyBurning", "ShipIsBurning"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewInspection();
    // Tags from the previous row would otherwise still be there and satisfy or break the checks
    // below.
    for (const char* tag : all) player->RemoveTag(tag);
    tracker->recordedGameTags.clear();
    organizer->isGalleyOrganizer = true;
    Spot* door = AddSpot("Door", Kind::fire, FireItem::fireDoor);
    Spot* detector = AddSpot("Detector", Kind::fire, FireItem::fireDetector);
    Spot* extinguisher = AddSpot("Extinguisher", Kind::fire, FireItem::fireExtinguisher);
    Spot* logbook =
        AddSpot("Logbook", Kind::auditError, FireItem::none, Audit::auditCorrectTagDriven);
    Spot* permit = AddSpot("Permit", Kind::auditError);
    Frames(1);
    DrawAll();
    // The draw made all three faulty, so the ones the row does not list as unfixed are switched
    // back.
    for (Spot* spot : {door, detector, extinguisher}) {
      bool left = false;
      for (FireItem item : c.unfixed) left = left || item == spot->FireErrorType();
      if (!left) spot->SwitchErrorState();  // fixed by its discussion
    }
    organizer->SetFanCleaned(c.fanCleaned);
    log.Clear();
    organizer->GenerateResults();
    for (const char* tag : all)
      EXPECT_EQ(player->HasTag(tag), c.learnerTag && std::string(c.learnerTag) == tag) << tag;
    EXPECT_EQ(tracker->HasGameTag("FanFixed"), c.fanCleaned);
    if (c.learnerTag) {
      // The message for a missing learner contains the tag too, so a count of exactly 1 also shows
      // that it was not written.
      EXPECT_EQ(log.Count(LogLevel::Error, c.learnerTag), 1);
    }
    EXPECT_EQ(log.Count(LogLevel::Error, logbook->Owner().Name()), 1) << "unfixed audit points";
    EXPECT_EQ(log.Count(LogLevel::Error, permit->Owner().Name()), 1);
  }
}

TEST_F(InspectionOrganizerTest, TheWorkshopInjuresTheFitterOnceWithTheFirstHazardsText) {
  struct Case {
    const char* name;
    int unfixed;  // of the three hazards, the first n in drawn order stay faulty
    bool alreadyInjured;
    int relation;
    const char* text;
  } cases[] = {
      {"every hazard fixed", 0, false, 0, "Injury_Key"},
      {"one hazard left", 1, false, -20, "Cut hand"},
      {"two hazards left: once, the first one's text", 2, false, -20, "Cut hand"},
      {"already injured in an earlier run", 1, true, 0, "Injury_Key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewInspection();
    tracker->recordedGameTags.clear();
    // Starting from 0 makes the expected value the plain change: a deduction for each hazard would
    // show as -40 in the row with two left.
    for (const char* officer : {"Captain", "CO"}) tracker->SetCharacterRelation(officer, 0);
    // A marker text that stays in place unless the organizer writes an injury text over it.
    endScreen->endScreen2.front().Description = "Injury_Key";
    organizer->isGalleyOrganizer = false;
    const char* texts[] = {"Cut hand", "Burnt arm", "Crushed foot"};
    std::vector<Spot*> hazards;
    for (int i = 0; i < 3; ++i) {
      hazards.push_back(AddSpot("Hazard" + std::to_string(i), Kind::injury));
      hazards.back()->localizedInjuryText = texts[i];
    }
    Spot* permit = AddSpot("Permit", Kind::auditError);
    Spot* logbook =
        AddSpot("Logbook", Kind::auditError, FireItem::none, Audit::auditCorrectTagDriven);
    Frames(1);
    // Set after the reset and before the results, as if an earlier run had injured the fitter. The
    // open hazard must then change neither the relations nor the text.
    if (c.alreadyInjured) tracker->SetGameTag("FitterInjured");
    DrawAll();
    // Fixes the hazards from index `unfixed` onward. With 1, the second and third are fixed and
    // Hazard0 stays open, which is why "Cut hand" is expected.
    for (int i = c.unfixed; i < 3; ++i) hazards[i]->SwitchErrorState();
    log.Clear();
    organizer->GenerateResults();
    EXPECT_EQ(tracker->HasGameTag("FitterInjured"), c.unfixed > 0 || c.alreadyInjured);
    EXPECT_EQ(tracker->GetCharacterRelation("Captain"), c.relation);
    EXPECT_EQ(tracker->GetCharacterRelation("CO"), c.relation);
    EXPECT_EQ(endScreen->endScreen2.front().Description, c.text);
    EXPECT_EQ(log.Count(LogLevel::Error, permit->Owner().Name()), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, logbook->Owner().Name()), 0)
        << "the workshop lists plain audit errors only";
    // GalleySmoke is what the galley gives when the fan is left and no fire fault is open, so its
    // absence shows that the workshop path ran alone.
    EXPECT_FALSE(player->HasTag("GalleySmoke"));
  }
}

}  // namespace
