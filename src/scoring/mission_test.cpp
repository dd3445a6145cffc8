/*
 * Runs missions from Begin to End and checks what they announce, when their phases change and what
 * a copy carries over. Bus messages are queued and arrive when the bus is pumped, while the hub's
 * storyline is called directly, so the tests differ in whether they pump. Phase changes and time
 * limits advance in Update, which is why most steps go through Tick: one engine frame, one mission
 * update, one pump. Several tests read a journal of message names to check order and number, and
 * it records from the moment it is constructed.
 */
#include "scoring/mission.h"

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
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/mission_fixture.h"
#include "tests/support/player_mission_doubles.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::MessageData;

class MissionTest : public testsupport::EngineTest {};

TEST_F(MissionTest, BeginAndEndAnnounceTheMissionOnTheBus) {
  std::vector<std::pair<Message::Type, MessageData>> received;
  auto& bus = DataCarrier::Instance().MessageBus();
  for (Message::Type type : {Message::Type::MISSION_START, Message::Type::MISSION_END}) {
    // The handler stores the type along with the payload, because the payload alone does not tell
    // a start from an end.
    bus.Register(type,
                 [&received, type](const MessageData& data) { received.emplace_back(type, data); });
  }
  auto mission = std::make_shared<Mission>("Close the doors");
  mission->Begin();
  mission->Update();
  mission->End();
  // Both announcements are still queued up to this point; a single pump delivers them in the order
  // they were sent.
  bus.Update();

  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].first, Message::Type::MISSION_START);
  EXPECT_EQ(received[1].first, Message::Type::MISSION_END);
  for (const auto& [type, data] : received) {
    // The cast needs exactly a shared pointer to Mission in the payload and throws on another
    // type. Comparing with mission shows that the same object is sent, not a copy.
    EXPECT_EQ(std::any_cast<std::shared_ptr<Mission>>(data), mission);
  }
}

TEST_F(MissionTest, TheHubsStorylineIsToldOfEveryStepInTheSameCall) {
  engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
  auto* storyline =
      engine::SceneObject::Create("Story")->AddComponent<testsupport::HookJournalStoryline>();
  auto mission = std::make_shared<Mission>("Seal the bulkhead");
  mission->Begin();
  // Checked without pumping the bus, so the call must have happened inside Begin itself.
  EXPECT_EQ(storyline->calls, (std::vector<std::string>{"MissionBegin Seal the bulkhead"}));
  mission->Update();
  mission->Update();
  mission->End();
  EXPECT_EQ(storyline->calls,
            (std::vector<std::string>{
                "MissionBegin Seal the bulkhead", "MissionUpdate Seal the bulkhead",
                "MissionUpdate Seal the bulkhead", "MissionEnd Seal the bulkhead"}));
}

TEST_F(MissionTest, NamesAreTrimmedAndACopyStartsAfresh) {
  struct Case {
    const char* given;
    const char* stored;
  };
  // Trimming touches the ends and leaves inner blanks alone, so "Two  words " keeps its double
  // blank. A name made of white space becomes empty.
  const Case cases[] = {
      {"  Muster\t", "Muster"}, {"Muster", "Muster"}, {" \r\n", ""}, {"Two  words ", "Two  words"}};
  for (const Case& c : cases) EXPECT_EQ(Mission(c.given).Name, c.stored) << c.given;

  auto giver = engine::SceneObject::Create("Captain")->AddComponent<Character>();
  Mission original("Muster", "script text");
  // These two fields are run state and are set so that the copy can be seen to drop them, while
  // the name and the raw text come along.
  original.IsDone = true;
  original.MissionGiver = giver;
  std::shared_ptr<Mission> copy = original.Copy();
  EXPECT_EQ(copy->Name, "Muster");
  EXPECT_EQ(copy->Raw, "script text");
  EXPECT_FALSE(copy->IsDone);
  EXPECT_FALSE(copy->MissionGiver);
}

// Steps one frame of dt, updates the mission and pumps the bus, as the player record's tick does.
void Tick(Mission& mission, float dt = 0.1f) {
  // The clock moves before the update, so the mission sees the new time in the same tick, and the
  // pump comes last to deliver what the update queued.
  engine::Engine::Step(dt);
  mission.Update();
  DataCarrier::Instance().MessageBus().Update();
}

TEST_F(MissionTest, TheNextPhaseBeginsOneSceneSecondAfterThePreviousWasFoundDone) {
  testsupport::MissionMessageJournal journal;
  auto mission = std::make_shared<Mission>("Muster");
  auto first = testsupport::AddObjective<TriggerObjective>(mission->AddPhase());
  first->TriggerName = "alarm";
  auto second = testsupport::AddObjective<PickupObjective>(mission->AddPhase());
  mission->Begin();
  EXPECT_TRUE(mission->IsStarted());
  // Begin marks the mission as started but leaves choosing a phase to the first update.
  EXPECT_EQ(mission->CurrentPhase, nullptr);

  Tick(*mission);  // the first phase begins in the first update after Begin
  ASSERT_EQ(mission->GetCurrentPhaseIndex(), 0);
  EXPECT_EQ(first->Status, ObjectiveStatus::InProgress);
  EXPECT_EQ(second->Status, ObjectiveStatus::None);

  testsupport::Deliver(Message::Type::MISSION_OBJECTIVE_TRIGGER, std::string("alarm"));
  EXPECT_EQ(first->Status, ObjectiveStatus::Success);
  Tick(*mission);  // the phase is found done here
  Tick(*mission);
  EXPECT_EQ(mission->CurrentPhase, nullptr);
  // Measured one tick after the phase found itself done, when the mission has had its chance to
  // notice. In steps of 0.1 s the loop below stops about 0.9 s later, still inside the pause.
  const double doneAt = engine::Time::timeSinceLevelLoad();
  while (engine::Time::timeSinceLevelLoad() < doneAt + 0.85) Tick(*mission);
  EXPECT_EQ(mission->CurrentPhase, nullptr) << "no phase is current in the second between";
  // Two more ticks bring the time to about 1.1 s after doneAt. The second one gives room for
  // rounding in the sum of many 0.1 steps.
  Tick(*mission);
  Tick(*mission);
  EXPECT_EQ(mission->GetCurrentPhaseIndex(), 1);
  EXPECT_EQ(second->Status, ObjectiveStatus::InProgress);

  // Gives the index of the first such entry at or after from, or the journal's size when there is
  // none.
  auto at = [&](const char* entry, std::size_t from = 0) {
    auto it =
        std::find(journal.entries.begin() + static_cast<long>(from), journal.entries.end(), entry);
    return static_cast<std::size_t>(it - journal.entries.begin());
  };
  const std::size_t firstBegin = at("MISSION_PHASE_BEGIN");
  const std::size_t firstEnd = at("MISSION_PHASE_END");
  EXPECT_LT(at("MISSION_START"), firstBegin);
  EXPECT_LT(firstBegin, firstEnd);
  EXPECT_LT(firstEnd, at("MISSION_PHASE_BEGIN", firstBegin + 1));
  // A missing second begin would have the index size() and still pass the comparison above, so
  // this line makes sure that it exists.
  EXPECT_LT(at("MISSION_PHASE_BEGIN", firstBegin + 1), journal.entries.size());
}

TEST_F(MissionTest, AMissionWithoutPhasesIsDoneAtOnceAndAfterTheLastPhaseItIsDone) {
  auto empty = std::make_shared<Mission>("Nothing");
  empty->Begin();
  // With no phase to wait for, Begin finishes the mission without an update.
  EXPECT_TRUE(empty->IsDone);

  auto one = std::make_shared<Mission>("One");
  auto trigger = testsupport::AddObjective<TriggerObjective>(one->AddPhase());
  trigger->TriggerName = "go";
  one->Begin();
  Tick(*one);
  testsupport::Deliver(Message::Type::MISSION_OBJECTIVE_TRIGGER, std::string("go"));
  Tick(*one);  // the phase finds itself done
  // The phase and the mission notice completion in different updates, so the mission needs one
  // tick more than its phase.
  EXPECT_FALSE(one->IsDone);
  Tick(*one);  // the mission finds no phase after it
  EXPECT_TRUE(one->IsDone);
}

TEST_F(MissionTest, ObjectiveTimeLimitsCountSceneTimeSoAPausedGameStopsThem) {
  // The application clock runs on while the game is paused.
  engine::Time::SetRealClock([] { return engine::Time::unscaledTime(); });
  auto mission = std::make_shared<Mission>("Timed");
  MissionPhase& phase = mission->AddPhase();
  auto timed = testsupport::AddObjective<PickupObjective>(phase, 5);
  // Both objectives get a limit of 5 s. This one succeeds before it runs out, to show that a later
  // timeout does not turn success into failure.
  auto early = testsupport::AddObjective<TriggerObjective>(phase, 5);
  early->TriggerName = "quick";
  mission->Begin();
  Tick(*mission);
  testsupport::Deliver(Message::Type::MISSION_OBJECTIVE_TRIGGER, std::string("quick"));
  ASSERT_EQ(early->Status, ObjectiveStatus::Success);

  engine::Time::SetTimeScale(0);
  for (int i = 0; i < 100; ++i) Tick(*mission);  // ten real seconds, no scene time
  // Ten seconds on the real clock would have used up the limit of 5; still being in progress shows
  // that the limit follows scene time.
  EXPECT_EQ(timed->Status, ObjectiveStatus::InProgress);
  EXPECT_EQ(timed->RemainingSeconds(), 5);

  engine::Time::SetTimeScale(1);
  // Created after the early success was announced, so the journal holds a single objective end,
  // that of the timed one.
  testsupport::MissionMessageJournal journal;
  // Seven scene seconds, well past the limit of 5.
  for (int i = 0; i < 70; ++i) Tick(*mission);
  EXPECT_EQ(timed->Status, ObjectiveStatus::Failed);
  EXPECT_EQ(early->Status, ObjectiveStatus::Success) << "a success stays when its limit passes";
  EXPECT_EQ(std::count(journal.entries.begin(), journal.entries.end(), "MISSION_OBJECTIVE_END"), 1);
  EXPECT_NE(std::find(journal.entries.begin(), journal.entries.end(), "MISSION_PHASE_END"),
            journal.entries.end())
      << "the phase completes with its failed objective";
}

TEST_F(MissionTest, EndStopsTheRunningObjectivesThePhaseAndItsOwnListener) {
  auto cook = engine::SceneObject::Create("Cook")->AddComponent<Character>();
  cook->SetArchetype("Cook");
  testsupport::MissionMessageJournal journal;
  auto mission = std::make_shared<Mission>("Galley");
  MissionPhase& phase = mission->AddPhase();
  auto talk = testsupport::AddObjective<TalkToObjective>(phase);
  talk->Valid = std::vector<std::string>{"$Cook"};
  auto trigger = testsupport::AddObjective<TriggerObjective>(phase);
  trigger->TriggerName = "alarm";
  // Taken after the journal has registered and before the mission begins, so the difference at the
  // end is down to the mission alone.
  std::vector<std::pair<Message::Type, std::size_t>> listenersBefore;
  for (Message::Type type : {Message::Type::DIALOG_END, Message::Type::MISSION_OBJECTIVE_TRIGGER,
                             Message::Type::MISSION_OBJECTIVE_END}) {
    listenersBefore.emplace_back(
        type, DataCarrier::Instance().MessageBus().Listeners().ListenerCount(type));
  }
  mission->Begin();
  Tick(*mission);
  mission->End();
  DataCarrier::Instance().MessageBus().Update();

  // Neither objective was completed, yet ending the mission ends both, then the phase, and
  // announces the mission's own end last.
  EXPECT_EQ(std::count(journal.entries.begin(), journal.entries.end(), "MISSION_OBJECTIVE_END"), 2);
  EXPECT_NE(std::find(journal.entries.begin(), journal.entries.end(), "MISSION_PHASE_END"),
            journal.entries.end());
  EXPECT_EQ(journal.entries.back(), "MISSION_END");

  // Nothing of the ended mission reacts to the world any more.
  cook->Tags.clear();
  // The cook's tags were emptied first, so an "after_mission" tag could come from this late dialog
  // alone.
  testsupport::Deliver(Message::Type::DIALOG_END,
                       MessageSystem::ObjectArray{std::any(), std::any(), std::any(cook)});
  testsupport::Deliver(Message::Type::MISSION_OBJECTIVE_TRIGGER, std::string("alarm"));
  EXPECT_FALSE(cook->HasTag("after_mission"));
  EXPECT_EQ(talk->CurrentCount(), 0);
  EXPECT_EQ(trigger->CurrentCount(), 0);
  const auto& listeners = DataCarrier::Instance().MessageBus().Listeners();
  for (const auto& [type, before] : listenersBefore) {
    // Compared per type, so a listener left behind under one message cannot be hidden by another.
    // The label prints the type's number.
    EXPECT_EQ(listeners.ListenerCount(type), before) << static_cast<int>(type);
  }
}

TEST_F(MissionTest, ACopyHasUnbegunCopiesOfThePhasesAndObjectives) {
  auto original = std::make_shared<Mission>("Drill");
  auto trigger = testsupport::AddObjective<TriggerObjective>(original->AddPhase(), 30);
  trigger->TriggerName = "bell";
  // An empty slot in the second phase checks that copying keeps null entries at their place
  // instead of following or dropping them.
  original->AddPhase().Objectives.push_back(nullptr);
  original->Begin();
  Tick(*original);
  ASSERT_EQ(trigger->Status, ObjectiveStatus::InProgress);

  std::shared_ptr<Mission> copy = original->Copy();
  ASSERT_EQ(copy->Phases().size(), 2u);
  ASSERT_EQ(copy->Phases()[0]->Objectives.size(), 1u);
  // The cast proves that the copy has the concrete type and not just the base class.
  auto* copied = dynamic_cast<TriggerObjective*>(copy->Phases()[0]->Objectives[0].get());
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, trigger.get());
  EXPECT_EQ(copied->TriggerName, "bell");
  EXPECT_EQ(copied->WithinSeconds, 30);
  EXPECT_EQ(copied->Status, ObjectiveStatus::None);
  // The back pointers must lead to the copy; left on the original, the copied objectives would act
  // on the wrong mission.
  EXPECT_EQ(copied->mission, copy.get());
  EXPECT_EQ(copy->Phases()[1]->Objectives,
            (std::vector<std::shared_ptr<MissionObjective>>{nullptr}));
  EXPECT_EQ(copy->Phases()[0]->mission, copy.get());
}

TEST_F(MissionTest, AllObjectivesHiddenMakesTheMissionInvisibleUntilOneIsShown) {
  auto mission = std::make_shared<Mission>("Quiet");
  MissionPhase& phase = mission->AddPhase();
  auto hidden = testsupport::AddObjective<PickupObjective>(phase);
  hidden->DescriptionFromData = "HIDE";
  mission->Begin();
  Tick(*mission);
  EXPECT_FALSE(mission->Visible);
  // Added while the phase is running and begun without a tick. It has no "HIDE" description, so
  // one objective can now be shown.
  phase.AddObjective(std::make_shared<PickupObjective>());
  EXPECT_EQ(phase.Objectives.back()->Status, ObjectiveStatus::InProgress)
      << "an objective added to a begun phase begins at once";
  // No tick follows the addition, so visibility is recomputed by hand.
  mission->UpdateVisibility();
  EXPECT_TRUE(mission->Visible);
  // The switch outweighs a visible objective.
  mission->ShowInGUI = false;
  mission->UpdateVisibility();
  EXPECT_FALSE(mission->Visible);
}

}  // namespace
}  // namespace Core
