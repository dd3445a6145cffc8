/*
 * Drives the objective types on their own, outside a running mission, by putting messages on the
 * bus and reading back status, count, tags and display text. The fixture builds a hub, a storyline
 * and a mission; a test then creates an objective, fills its fields, calls Begin so that it
 * listens, and delivers the events it should count or ignore. Time-limited text is checked by
 * stepping the engine clock by hand, and a limit takes effect when the objective is updated.
 */
#include "scoring/mission_objective.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "characters/character.h"
#include "dialogs/storyline.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "scoring/mission.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/mission_fixture.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::ObjectArray;

class MissionObjectiveTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    storyline = engine::SceneObject::Create("Story")->AddComponent<Storyline>();
    mission = std::make_shared<Mission>("Galley");
    phase = &mission->AddPhase();
  }

  // The one string serves as both object name and archetype, and registration with the storyline
  // is what lets a later Begin find the character by that archetype.
  Character* MakeCharacter(const std::string& archetype) {
    auto character = engine::SceneObject::Create(archetype)->AddComponent<Character>();
    character->SetArchetype(archetype);
    storyline->RegisterCharacter(character);
    return character;
  }

  // The character who talked travels as the third element of the payload; the first two stay empty
  // because these tests do not depend on them.
  static void DialogEndsWith(Character* character) {
    testsupport::Deliver(Message::Type::DIALOG_END,
                         ObjectArray{std::any(), std::any(), std::any(character)});
  }

  Storyline* storyline = nullptr;
  std::shared_ptr<Mission> mission;
  // Taken from the reference that AddPhase returns, so the mission has to stay alive while this
  // pointer is used.
  MissionPhase* phase = nullptr;
};

TEST_F(MissionObjectiveTest, TalkToCountsConversationsByArchetype) {
  struct Case {
    const char* label;
    std::optional<std::vector<std::string>> valid;
    std::optional<std::vector<std::string>> invalid;
    int count;
    std::vector<const char*> talks;
    int expectedCount;
    ObjectiveStatus expectedStatus;
  };
  // Names are given with and without the dollar to show that both forms match. In the first row
  // the two talks with the Captain are excluded, so three talks give a count of 1 out of 2 and the
  // objective stays open. A required count of 0 is met by a single matching talk.
  const std::vector<Case> cases = {
      {"anyone but the captain",
       std::nullopt,
       std::vector<std::string>{"$Captain"},
       2,
       {"Captain", "Cook", "Captain"},
       1,
       ObjectiveStatus::InProgress},
      {"anyone but the captain, twice",
       std::nullopt,
       std::vector<std::string>{"Captain"},
       2,
       {"Cook", "Bosun"},
       2,
       ObjectiveStatus::Success},
      {"either of two, count 0",
       std::vector<std::string>{"$Cook", "Bosun"},
       std::nullopt,
       0,
       {"Bosun"},
       1,
       ObjectiveStatus::Success},
      {"someone not listed",
       std::vector<std::string>{"Cook"},
       std::nullopt,
       0,
       {"Bosun"},
       0,
       ObjectiveStatus::InProgress},
      {"mission giver means anyone",
       std::vector<std::string>{"MissionGiver"},
       std::nullopt,
       2,
       {"Bosun", "Cook"},
       2,
       ObjectiveStatus::Success},
  };
  Character* captain = MakeCharacter("Captain");
  Character* cook = MakeCharacter("Cook");
  Character* bosun = MakeCharacter("Bosun");
  auto byName = [&](const std::string& name) {
    return name == "Captain" ? captain : name == "Cook" ? cook : bosun;
  };
  for (const Case& c : cases) {
    auto objective = std::make_shared<TalkToObjective>();
    objective->mission = mission.get();
    objective->Valid = c.valid;
    objective->Invalid = c.invalid;
    objective->Count = c.count;
    objective->Begin();
    for (const char* talk : c.talks) DialogEndsWith(byName(talk));
    EXPECT_EQ(objective->CurrentCount(), c.expectedCount) << c.label;
    EXPECT_EQ(objective->Status, c.expectedStatus) << c.label;
    // An objective still in progress would go on listening, and the next row's conversations could
    // reach it too.
    if (objective->Status == ObjectiveStatus::InProgress) objective->End();
    // Messages queued by this row are delivered here, before the next objective begins.
    DataCarrier::Instance().MessageBus().Update();
  }
}

TEST_F(MissionObjectiveTest, TalkToMarksItsCharactersAndIgnoresDialogsWithoutOne) {
  Character* cook = MakeCharacter("Cook");
  // Begin takes away the first three tags, which belong to other mission states, and keeps "chef",
  // which is the character's own.
  cook->Tags = {"before_mission", "HadTalk", "wait", "chef"};
  auto objective = std::make_shared<TalkToObjective>();
  objective->mission = mission.get();
  // The blanks and the dollar are dropped before the lookup, so " $Cook " finds the cook. A name
  // without a registered character is logged and does not stop the rest of the list.
  objective->Valid = std::vector<std::string>{" $Cook ", "$Ghost"};
  objective->Begin();
  EXPECT_TRUE(log.Contains("TalkObjective did not find 'Ghost'"));
  EXPECT_EQ(cook->Tags, (std::vector<std::string>{"chef", "in_mission", "WantToTalk"}));
  EXPECT_EQ(mission->MissionGiver.Get(), cook);

  // Neither an array with an empty third element nor a payload of another type may count as a
  // conversation or throw.
  testsupport::Deliver(Message::Type::DIALOG_END, ObjectArray{std::any(), std::any(), std::any()});
  testsupport::Deliver(Message::Type::DIALOG_END, std::string("not an array"));
  EXPECT_EQ(objective->Status, ObjectiveStatus::InProgress);

  DialogEndsWith(cook);
  EXPECT_EQ(objective->Status, ObjectiveStatus::Success);
  // Success swaps the two tags set by Begin for "after_mission" and again leaves "chef" in place.
  EXPECT_EQ(cook->Tags, (std::vector<std::string>{"chef", "after_mission"}));
}

TEST_F(MissionObjectiveTest, InteractWithAndTriggerCountMatchingNamesOnly) {
  auto interact = std::make_shared<InteractWithObjective>();
  interact->Item = "$Hatch";
  interact->Count = 2;
  auto trigger = std::make_shared<TriggerObjective>();
  trigger->TriggerName = "alarm_test";
  interact->Begin();
  trigger->Begin();
  // TRIGGER carries the item name inside an array, so "Door" fails on the name and the bare string
  // "Hatch" on the payload type. One of the three messages counts, which leaves the objective at 1
  // of 2.
  testsupport::Deliver(Message::Type::TRIGGER, ObjectArray{std::any(std::string("Door"))});
  testsupport::Deliver(Message::Type::TRIGGER, ObjectArray{std::any(std::string("Hatch"))});
  testsupport::Deliver(Message::Type::TRIGGER, std::string("Hatch"));
  testsupport::Deliver(Message::Type::MISSION_OBJECTIVE_TRIGGER, std::string("other"));
  // The trigger objective expects a plain string; an integer payload is ignored like a foreign
  // name.
  testsupport::Deliver(Message::Type::MISSION_OBJECTIVE_TRIGGER, 7);
  EXPECT_EQ(interact->CurrentCount(), 1);
  EXPECT_EQ(interact->Status, ObjectiveStatus::InProgress);
  EXPECT_EQ(trigger->Status, ObjectiveStatus::InProgress);
  testsupport::Deliver(Message::Type::TRIGGER, ObjectArray{std::any(std::string("Hatch"))});
  testsupport::Deliver(Message::Type::MISSION_OBJECTIVE_TRIGGER, std::string("alarm_test"));
  EXPECT_EQ(interact->Status, ObjectiveStatus::Success);
  EXPECT_EQ(trigger->Status, ObjectiveStatus::Success);
}

TEST_F(MissionObjectiveTest, SettingTheCountSendsAnUpdateOnlyOnChange) {
  testsupport::MissionMessageJournal journal;
  auto objective = std::make_shared<PickupObjective>();
  // On a new objective even 0 is a change and sends an update, then 3 sends the second one, and
  // the repeated 3 sends nothing.
  objective->SetCurrentCount(0);
  objective->SetCurrentCount(3);
  objective->SetCurrentCount(3);
  DataCarrier::Instance().MessageBus().Update();
  EXPECT_EQ(journal.entries,
            (std::vector<std::string>{"MISSION_OBJECTIVE_UPDATE", "MISSION_OBJECTIVE_UPDATE"}));
}

TEST_F(MissionObjectiveTest, ObjectiveTextShowsMarkDescriptionCountAndTime) {
  auto talk = std::make_shared<TalkToObjective>();
  talk->Count = 2;
  talk->WithinSeconds = 76;
  talk->DescriptionFromData = "Talk to the crew";
  talk->Begin();
  DialogEndsWith(MakeCharacter("Cook"));
  engine::Engine::Step(0.5f);
  // After half a second 75.5 s remain, shown as 01:15 with the fraction dropped.
  EXPECT_EQ(talk->GetObjectiveText(), "\u2610 Talk to the crew (1 / 2) - 01:15");

  auto place = std::make_shared<PlaceObjective>();
  place->WithinSeconds = 1;
  place->Begin();
  // Without a description the type name stands in, and the count part stays empty, which leaves
  // two blanks before the dash.
  EXPECT_EQ(place->GetObjectiveText(), "\u2610 Core.PlaceObjective  - 00:01");
  for (int i = 0; i < 264; ++i) engine::Engine::Step(0.25f);  // 66 s
  // The limit of 1 s is overrun by 65 s. Minutes and seconds both carry the sign, giving -01:-05,
  // and the box is still the open one because passing time alone does not change the status.
  EXPECT_EQ(place->GetObjectiveText(), "\u2610 Core.PlaceObjective  - -01:-05");
  place->Update();
  EXPECT_EQ(place->Status, ObjectiveStatus::Failed);
  // The mark is one character but three bytes in UTF-8, hence the length of 3.
  EXPECT_EQ(place->GetObjectiveText().substr(0, 3), "\u2612");

  auto pickup = std::make_shared<PickupObjective>();
  // Without a time limit the text ends after the description and its blank.
  pickup->Succeed();
  EXPECT_EQ(pickup->GetObjectiveText(), "\u2611 Core.PickupObjective ");
}

}  // namespace
}  // namespace Core
