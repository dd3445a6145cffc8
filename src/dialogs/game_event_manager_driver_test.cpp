#include "dialogs/game_event_manager_driver.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/settings.h"
#include "dialogs/game_event.h"
#include "dialogs/game_event_csv_parser.h"
#include "dialogs/game_event_manager.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::LogLevel;
using GameEventPtr = GameEventManagerDriver::GameEventPtr;
using MessageSystem::Message;
using Names = std::vector<std::string>;

// A game scene with the hub and the driver on the hub's object, and a recorder of every
// GAME_EVENT the bus delivers.
class GameEventManagerDriverTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Scene& scene = engine::Scenes::CreateScene("Game");
    engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim", &scene);
    hub = hubObject->AddComponent<BrisdalSim>();
    driver = hubObject->AddComponent<GameEventManagerDriver>();
    Settings::Instance().SpawnGameEventInterval = 1;
    DataCarrier::Instance().MessageBus().Register(
        Message::Type::GAME_EVENT, [this](const MessageSystem::MessageData& data) {
          const auto* event = std::any_cast<GameEventPtr>(&data);
          received.push_back(event ? *event : nullptr);
        });
  }

  void Load(const std::vector<std::string>& lines) {
    events = GameEventCSVParser::ParseGameEvents(lines);
    driver->SetEventManager(std::make_shared<GameEventManager>(events));
  }

  // Steps frames and delivers whatever the bus still holds, so each check sees every message
  // sent so far.
  void Step(int frames, float dt) {
    Frames(frames, dt);
    DataCarrier::Instance().MessageBus().Update();
  }

  Names ReceivedNames() const {
    Names names;
    for (const GameEventPtr& event : received) names.push_back(event ? event->Name : "<null>");
    return names;
  }

  BrisdalSim* hub = nullptr;
  GameEventManagerDriver* driver = nullptr;
  std::vector<GameEventPtr> events;
  std::vector<GameEventPtr> received;
};

TEST_F(GameEventManagerDriverTest, RegistersOnTheHubAndIsFoundThroughIt) {
  EXPECT_EQ(hub->GameEventManager().Get(), driver);
  EXPECT_EQ(GameEventManagerDriver::Instance(), driver);
  EXPECT_TRUE(engine::TypeRegistry::FindByName("Core.GameEventManagerDriver") != nullptr);

  // With the cached driver gone, the one on the hub's object is found.
  engine::Scene& other = engine::Scenes::CreateScene("Other");
  GameEventManagerDriver* stray =
      engine::SceneObject::Create("Stray", &other)->AddComponent<GameEventManagerDriver>();
  EXPECT_EQ(GameEventManagerDriver::Instance(), stray);
  engine::DestroyImmediate(&stray->Owner());
  EXPECT_EQ(GameEventManagerDriver::Instance(), driver);
  engine::DestroyImmediate(&driver->Owner());
  EXPECT_EQ(GameEventManagerDriver::Instance(), nullptr);
}

TEST_F(GameEventManagerDriverTest, FirstSpawnOnTheFirstFrameWithTheEventAsPayload) {
  Load({"1;Intro;#0", "2;A;#0"});
  Step(1, 0.1f);
  ASSERT_EQ(ReceivedNames(), (Names{"Intro"}));
  EXPECT_EQ(received[0], events[0]);  // the shared event itself, not a copy
  EXPECT_EQ(driver->LastGameEvent(), events[0]);
  EXPECT_TRUE(events[0]->Active);
  EXPECT_DOUBLE_EQ(events[0]->lastSpawn, engine::Time::time());
}

TEST_F(GameEventManagerDriverTest, TriesOncePerIntervalAndARefusedTryWaitsAnotherInterval) {
  Load({"1;Intro;#0", "2;A;#0", "3;B;#0"});
  Step(1, 0.25f);  // t = 0.25: Intro
  ASSERT_EQ(ReceivedNames(), (Names{"Intro"}));
  events[0]->Active = false;  // its mission ends at once
  Step(4, 0.25f);             // t = 1.25: exactly one interval later, not more
  EXPECT_EQ(ReceivedNames(), (Names{"Intro"}));
  Step(1, 0.25f);  // t = 1.5: A
  EXPECT_EQ(ReceivedNames(), (Names{"Intro", "A"}));

  // A is still running at the next try (t = 2.75), so that try is refused ...
  Step(5, 0.25f);
  EXPECT_EQ(ReceivedNames(), (Names{"Intro", "A"}));
  events[1]->Active = false;
  // ... and the one after it comes a full interval after the refused try.
  Step(4, 0.25f);  // t = 3.75
  EXPECT_EQ(ReceivedNames(), (Names{"Intro", "A"}));
  Step(1, 0.25f);  // t = 4.0
  EXPECT_EQ(ReceivedNames(), (Names{"Intro", "A", "B"}));
}

TEST_F(GameEventManagerDriverTest, NothingHappensWithoutAManagerOrWhileDisabled) {
  Step(10, 0.5f);
  EXPECT_TRUE(received.empty());
  driver->SpawnNext();
  driver->ForceNext();
  driver->ForceEvent("Intro");
  Step(1, 0.5f);
  EXPECT_TRUE(received.empty());

  Load({"1;Intro;#0"});
  driver->SetIsEnabled(false);
  Step(10, 0.5f);
  EXPECT_TRUE(received.empty());
  // Enabling waits a full interval before the next try.
  driver->SetIsEnabled(true);
  Step(2, 0.5f);
  EXPECT_TRUE(received.empty());
  Step(1, 0.5f);
  EXPECT_EQ(ReceivedNames(), (Names{"Intro"}));
}

TEST_F(GameEventManagerDriverTest, EventWithTwoRepeatsIsSpawnedThreeTimes) {
  Load({"1;Drill;#2", "2;After;#0"});
  for (int frame = 0; frame < 40; ++frame) {
    Step(1, 0.6f);
    for (const GameEventPtr& event : events) event->Active = false;
  }
  EXPECT_EQ(ReceivedNames(), (Names{"Drill", "Drill", "Drill", "After"}));
  EXPECT_EQ(events[0]->Iterations, 0);
}

TEST_F(GameEventManagerDriverTest, IntroThenTheMiddleGroupInRandomOrderThenSlutt) {
  std::set<Names> orders;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    engine::Random::SetGlobalSeed(seed);
    received.clear();
    Load({"1;Intro;#0", "2;A;#0", "2;B;#0", "3;Slutt;#0"});
    driver->SetIsEnabled(true);
    // Each mission takes a few seconds; the storyline clears Active at its end.
    double missionEnds = -1;
    for (int frame = 0; frame < 200 && received.size() < 4; ++frame) {
      std::size_t before = received.size();
      Step(1, 0.5f);
      if (received.size() > before) missionEnds = engine::Time::time() + 3;
      if (missionEnds >= 0 && engine::Time::time() >= missionEnds) {
        driver->LastGameEvent()->Active = false;
        missionEnds = -1;
      }
    }
    Names names = ReceivedNames();
    ASSERT_EQ(names.size(), 4u) << seed;
    EXPECT_EQ(names.front(), "Intro");
    EXPECT_EQ(std::set<std::string>(names.begin() + 1, names.end() - 1),
              (std::set<std::string>{"A", "B"}));
    EXPECT_EQ(names.back(), "Slutt");
    EXPECT_TRUE(driver->EventManager()->IsLastEvent(received.back()));
    orders.insert(names);
  }
  EXPECT_EQ(orders.size(), 2u);  // both orders of A and B occur
}

TEST_F(GameEventManagerDriverTest, ForceNextRetiresTheRunningEventAndSpawnsTheNext) {
  Load({"1;Intro;#0", "2;A;#0"});
  Step(1, 0.1f);
  ASSERT_TRUE(events[0]->Active);
  driver->ForceNext();
  Step(1, 0.1f);
  EXPECT_EQ(log.Count(LogLevel::Message, "FORCE NEXT"), 1);
  EXPECT_EQ(ReceivedNames(), (Names{"Intro", "A"}));
  EXPECT_FALSE(events[0]->Active);
  EXPECT_TRUE(events[1]->Active);

  driver->debug = false;
  driver->ForceNext();  // nothing left to spawn
  Step(1, 0.1f);
  EXPECT_EQ(log.Count(LogLevel::Message, "FORCE NEXT"), 1);
  EXPECT_EQ(ReceivedNames(), (Names{"Intro", "A"}));
  EXPECT_FALSE(events[1]->Active);
}

TEST_F(GameEventManagerDriverTest, ForceEventSpawnsByNameAndSendsNothingForAnUnknownName) {
  Load({"1;Intro;#0", "2;A;#1", "3;Slutt;#0"});
  Step(1, 0.1f);
  const double forcedAt = engine::Time::time();
  driver->ForceEvent("Slutt");
  Step(1, 0.1f);
  EXPECT_EQ(ReceivedNames(), (Names{"Intro", "Slutt"}));
  EXPECT_FALSE(events[0]->Active);
  EXPECT_TRUE(events[2]->Active);
  EXPECT_EQ(driver->LastGameEvent(), events[2]);
  EXPECT_DOUBLE_EQ(events[2]->lastSpawn, forcedAt);

  driver->ForceEvent("A");
  EXPECT_EQ(events[1]->Iterations, 0);  // the spawn used up its repeat
  driver->ForceEvent("Nobody");
  Step(1, 0.1f);
  EXPECT_EQ(ReceivedNames(), (Names{"Intro", "Slutt", "A"}));
  EXPECT_EQ(driver->LastGameEvent(), events[1]);
  EXPECT_FALSE(events[1]->Active);  // retired by the failed force
}

}  // namespace
}  // namespace Core
