/*
 * Checks the base scenario through a recording script placed in a small test world. The tests
 * start and end scenarios, step the world by frames and then compare scene objects, the event
 * names in `performed`, and the captured log. Together they cover dressing, cast placement, the
 * event chain, deferred steps, dialog messages, missing names and the door tween. The fixture
 * supplies the master, cast, log and frame stepping that the cases share.
 */
#include "game/scenarios/scenario_base.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "tests/support/scenario_world.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::ObjectArray;
using testsupport::RecordingScenario;

class ScenarioBaseTest : public testsupport::ScenarioWorld {
 protected:
  void SetUp() override {
    ScenarioWorld::SetUp();
    Registry();
  }
  engine::SceneObject* Dressing(const char* name) {
    auto* object = engine::SceneObject::Create(name, game);
    return object;
  }
};

// Runs both skies against the same master and the same objects, so the second case also has to
// undo what the first switched on. Row two, {true, false, false, true}, expects default lights
// off, birds off and alternative lights on.
TEST_F(ScenarioBaseTest, StartingDressesTheWorldForItsSky) {
  struct Case {
    bool alternateSky;
    bool defaultLights, birds, alternativeLights;
  };
  const Case cases[] = {{false, true, true, false}, {true, false, false, true}};
  // Two separate materials are needed because the skybox check below compares which one was set.
  master->defaultSkybox = std::make_shared<engine::Material>("Day", "Skybox");
  master->alternativeSkybox = std::make_shared<engine::Material>("Storm", "Skybox");
  master->defualtDirectionals = engine::Ref<engine::SceneObject>(Dressing("DayLights"));
  master->alternativeDirectionals = engine::Ref<engine::SceneObject>(Dressing("StormLights"));
  master->birdsParticle = engine::Ref<engine::SceneObject>(Dressing("Birds"));
  master->skyLine = engine::Ref<engine::SceneObject>(Dressing("SkyLine"));
  master->simpleWater = engine::Ref<engine::SceneObject>(Dressing("Water"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alternateSky);
    RecordingScenario* scenario = AddScenario(ScenarioType::Mess, SceneNames::None);
    scenario->useAlternateSkybox = c.alternateSky;
    scenario->StartScenario();
    EXPECT_EQ(engine::RenderSettings::skybox(),
              c.alternateSky ? master->alternativeSkybox : master->defaultSkybox);
    EXPECT_EQ(master->defualtDirectionals->activeSelf(), c.defaultLights);
    EXPECT_EQ(master->birdsParticle->activeSelf(), c.birds);
    EXPECT_EQ(master->alternativeDirectionals->activeSelf(), c.alternativeLights);
    // The defaults: sky line off, simple water on.
    EXPECT_FALSE(master->skyLine->activeSelf());
    // Holds in both cases, since the water flags don't depend on the sky.
    EXPECT_TRUE(master->simpleWater->activeSelf());
    scenario->EndScenario();
  }
}

// Covers a character with a start node and one without. The distinct x values tell the outcomes
// apart: the Captain must take 4 from his node, while the CO must keep -1.
TEST_F(ScenarioBaseTest, OnlyTheScenariosCastIsActiveAndStandsOnItsStartNodes) {
  RecordingScenario* scenario = AddScenario(ScenarioType::MorningMeeting, SceneNames::None,
                                            {Cast::Captain, Cast::CO}, {"CaptainStart"});
  // "CaptainStart" is the sole node requested, so it sits at index 0. Its position has to be set
  // before the start, which is when the cast is placed.
  scenario->navNodes[0]->GetTransform().SetPosition({4, 0, 2});
  cast[1]->GetTransform().SetPosition({-1, 0, -1});
  scenario->StartScenario();
  EXPECT_TRUE(cast[0]->activeSelf());
  EXPECT_TRUE(cast[1]->activeSelf());
  EXPECT_FALSE(cast[2]->activeSelf());
  EXPECT_FLOAT_EQ(cast[0]->GetTransform().position().x, 4.0f);
  // No "COStart": reported, and the CO stays where it was.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Could not find node COStart"), 1);
  EXPECT_FLOAT_EQ(cast[1]->GetTransform().position().x, -1.0f);
  EXPECT_TRUE(scenario->IsRunning());
  // Starting performs exactly one event; the chain waits until something asks for the next.
  EXPECT_EQ(scenario->performed, std::vector<std::string>{"FirstScenarioEvent"});

  // The first scenario is not ended, so its Captain and CO are still active here. An empty cast
  // must therefore switch everybody off, not merely activate nobody.
  RecordingScenario* empty = AddScenario(ScenarioType::Menu, SceneNames::None);
  empty->StartScenario();
  for (auto& person : cast) EXPECT_FALSE(person->activeSelf()) << person->Name();
}

// Follows the names through all three ways of changing the current event: the shift, the direct
// setter and the jump to an end event. After each, the previous name must be the one just
// replaced: "FirstScenarioEvent", then "_Enter", then "Talk".
TEST_F(ScenarioBaseTest, StoryEventsShiftAndTheNextOneIsLogged) {
  RecordingScenario* scenario = AddScenario(ScenarioType::Mess, SceneNames::None);
  scenario->StartScenario();
  scenario->SetNextStoryEvent("_Enter");
  EXPECT_TRUE(log.Contains("Setting nextStoryEvent to _Enter"));
  scenario->DoNextStoryEvent();
  EXPECT_EQ(scenario->PreviousStoryEvent(), "FirstScenarioEvent");
  EXPECT_EQ(scenario->CurrentStoryEvent(), "_Enter");
  scenario->SetCurrentStoryEvent("Talk");
  EXPECT_EQ(scenario->PreviousStoryEvent(), "_Enter");
  scenario->GoEndStoryEvent("End");
  EXPECT_EQ(scenario->PreviousStoryEvent(), "Talk");
  EXPECT_EQ(scenario->CurrentStoryEvent(), "End");
}

// Steps that a scenario put off must not run after it ended: they would drive a parked scenario.
TEST_F(ScenarioBaseTest, DelayedAndWaitingStepsEndWithTheirScenario) {
  struct Case {
    const char* name;
    bool endFirst;
    std::size_t eventsAfter;
  };
  // The counts include the event performed by the start: 2 is "FirstScenarioEvent" plus "Later", 1
  // is the first event alone.
  const Case cases[] = {{"kept while running", false, 2}, {"dropped at the end", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingScenario* scenario = AddScenario(ScenarioType::Mess, SceneNames::None);
    scenario->StartScenario();
    scenario->SetNextStoryEvent("Later");
    scenario->DoNextStoryEventAfter(1.0f);
    EXPECT_EQ(scenario->PendingSteps(), 1u);
    if (c.endFirst) scenario->EndScenario();
    // The frames have to outlast the one-second delay, or the dropped case would pass without
    // proving anything; the kept case shows that they do.
    Frames(90);
    EXPECT_EQ(scenario->performed.size(), c.eventsAfter);
    // Zero in both cases for different reasons: the step either ran and was pruned, or was
    // cancelled by EndScenario.
    EXPECT_EQ(scenario->PendingSteps(), 0u);
    scenario->EndScenario();
  }
}

// The parked scenario is started and ended first, so it has been activated and is still subscribed
// when the message goes out. It must then stay at its single event while the running one moves on
// to "AfterTalk".
TEST_F(ScenarioBaseTest, DialogEndsReachOnlyTheRunningScenario) {
  RecordingScenario* parked = AddScenario(ScenarioType::Mess, SceneNames::None);
  RecordingScenario* running = AddScenario(ScenarioType::Introduction, SceneNames::None);
  parked->StartScenario();
  parked->EndScenario();
  running->StartScenario();
  running->SetNextStoryEvent("AfterTalk");
  auto& bus = Core::DataCarrier::Instance().MessageBus();
  bus.SendMessage(Message::Type::DIALOG_END, ObjectArray{std::string("Talk"), {}, {}});
  // Leaves room for an advance that is put off to a later frame.
  Frames(2);
  EXPECT_EQ(running->performed.back(), "AfterTalk");
  EXPECT_EQ(parked->performed, std::vector<std::string>{"FirstScenarioEvent"});
}

// A scene that lacks a named object must not stop the script: the lookup reports the miss and
// the step goes on without what it needed.
TEST_F(ScenarioBaseTest, TheLookupLayerSkipsWhatIsMissing) {
  // "Door" is the one node requested, so the four names in the table miss while the checks after
  // the loop have something to find.
  RecordingScenario* scenario = AddScenario(ScenarioType::Mess, SceneNames::None, {}, {"Door"});
  struct Case {
    const char* name;
    // Gives the four lookups one shape, so a single loop can check them. The level column matters,
    // as a missing button position is an error and the rest are warnings.
    std::function<bool(const std::function<void(engine::Transform&)>&)> lookup;
    engine::LogLevel level;
    const char* line;
  };
  const Case cases[] = {
      {"node", [&](const auto& use) { return scenario->WithNavNode("Hatch", use); },
       engine::LogLevel::Warning, "Could not find node Hatch"},
      {"camera position", [&](const auto& use) { return scenario->WithCamPos("Wide", use); },
       engine::LogLevel::Warning, "Could not find campos Wide"},
      {"look-at", [&](const auto& use) { return scenario->WithLookAt("Sea", use); },
       engine::LogLevel::Warning, "Could not find lookAt Sea"},
      {"button position",
       [&](const auto& use) { return scenario->WithButtonPosition("Phone", use); },
       engine::LogLevel::Error, "Could not find button position Phone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int used = 0;
    EXPECT_FALSE(c.lookup([&](engine::Transform&) { ++used; }));
    EXPECT_EQ(used, 0);
    // Exactly one line per miss: the With... layer must not log again what its lookup has
    // reported.
    EXPECT_EQ(log.Count(c.level, c.line), 1);
  }
  int used = 0;
  EXPECT_TRUE(scenario->WithNavNode("Door", [&](engine::Transform&) { ++used; }));
  EXPECT_FALSE(scenario->WithCharacter("Auditor", [&](auto&) { ++used; }));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Charcter Auditor not found"), 1);
  // The CO is found although this scenario's cast list is empty: WithCharacter asks the character
  // registry, not scenarioCharacters. The total of 2 below comes from "Door" and the CO; the
  // Auditor adds nothing.
  EXPECT_TRUE(scenario->WithCharacter("CO", [&](auto&) { ++used; }));
  EXPECT_EQ(used, 2);
}

TEST_F(ScenarioBaseTest, TheDoorTurnsAQuarterWhenPlayedAndBackWhenRewound) {
  RecordingScenario* scenario = AddScenario(ScenarioType::CaptainsOffice, SceneNames::None);
  engine::SceneObject* door = engine::SceneObject::Create("Door", game);
  // The door must be linked before the start, because that is when the tween is built.
  scenario->door = engine::Ref<engine::SceneObject>(door);
  scenario->StartScenario();
  Frames(10);
  EXPECT_NEAR(door->GetTransform().localEulerAngles().y, 0.0f, 0.01f) << "made paused";
  scenario->DoorTween.PlayForward();
  // Has to cover the 1.5 seconds of kDoorSeconds, so the turn is complete when the angle is read.
  Frames(100);
  EXPECT_NEAR(door->GetTransform().localEulerAngles().y, 90.0f, 0.1f);
  // Read without stepping a frame, so Rewind must restore the closed pose at once. It also needs
  // the finished tween to be still alive.
  scenario->DoorTween.Rewind();
  EXPECT_NEAR(door->GetTransform().localEulerAngles().y, 0.0f, 0.1f);
}

}  // namespace
