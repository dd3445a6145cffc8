#include "scoring/mission_manager.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "engine/core/scene_object.h"
#include "player/player.h"
#include "scoring/mission.h"
#include "scoring/mission_objective.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::LogLevel;
using MessageSystem::Message;
using MessageSystem::MessageData;

class MissionManagerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    hub = engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    player = engine::SceneObject::Create("Player")->AddComponent<Player>();
    manager = engine::SceneObject::Create("Missions")->AddComponent<MissionManager>();
    manager->Missions = {
        std::make_shared<Mission>("Fire drill", "raw: first"),
        std::make_shared<Mission>("Lifeboat check", "raw: boats"),
        std::make_shared<Mission>("Fire drill", "raw: second"),
    };
    // One objective that stays open, so a begun copy runs until it is ended.
    for (auto& mission : manager->Missions)
      mission->AddPhase().Objectives.push_back(std::make_shared<PickupObjective>());
  }
  BrisdalSim* hub = nullptr;
  Player* player = nullptr;
  MissionManager* manager = nullptr;
};

TEST_F(MissionManagerTest, WakingRegistersOnTheHubAndShowsObjectives) {
  EXPECT_EQ(hub->MissionManager().Get(), manager);
  EXPECT_TRUE(manager->DisplayObjectives);
}

TEST_F(MissionManagerTest, ATemplateExistsOnlyUnderItsExactName) {
  struct Case {
    const char* name;
    bool exists;
  };
  const Case cases[] = {
      {"Fire drill", true}, {"Lifeboat check", true}, {"fire drill", false}, {"Fire drill ", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(manager->MissionExists(c.name), c.exists) << c.name;
}

TEST_F(MissionManagerTest, SpawningGivesThePlayerAFreshBegunCopyOfTheFirstTemplate) {
  std::vector<MessageData> started;
  DataCarrier::Instance().MessageBus().Register(
      Message::Type::MISSION_START,
      [&started](const MessageData& data) { started.push_back(data); });

  std::shared_ptr<Mission> spawned = manager->SpawnMission("Fire drill");
  ASSERT_NE(spawned, nullptr);
  EXPECT_TRUE(log.Contains("SPAWNING MISSION Fire drill"));
  EXPECT_NE(spawned, manager->Missions[0]) << "a copy, not the template";
  EXPECT_EQ(spawned->Name, "Fire drill");
  EXPECT_EQ(spawned->Raw, "raw: first");
  ASSERT_FALSE(player->Missions().empty());
  EXPECT_EQ(player->Missions().front(), spawned);

  // A second spawn is independent of the first and of the template.
  spawned->IsDone = true;
  std::shared_ptr<Mission> again = manager->SpawnMission("Fire drill");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, spawned);
  EXPECT_TRUE(again->IsStarted());
  EXPECT_FALSE(again->IsDone);
  EXPECT_FALSE(manager->Missions[0]->IsDone);
  EXPECT_EQ(player->Missions().size(), 2u);
  EXPECT_EQ(player->Missions().front(), again);

  DataCarrier::Instance().MessageBus().Update();
  ASSERT_EQ(started.size(), 2u) << "each spawned copy is begun, the templates never";
  EXPECT_EQ(std::any_cast<std::shared_ptr<Mission>>(started[0]), spawned);
  EXPECT_EQ(std::any_cast<std::shared_ptr<Mission>>(started[1]), again);
}

TEST_F(MissionManagerTest, AnUnknownNameWarnsAndSpawnsNothing) {
  EXPECT_EQ(manager->SpawnMission("Abandon ship"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Could not load mission: Abandon ship"), 1);
  EXPECT_TRUE(player->Missions().empty());
}

TEST_F(MissionManagerTest, WithoutAPlayerTheCopyIsReturnedUnbegunWithAWarning) {
  engine::Engine::DestroyImmediate(&player->Owner());
  std::shared_ptr<Mission> spawned = manager->SpawnMission("Lifeboat check");
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "No player to give the mission to: Lifeboat check"), 1);
}

}  // namespace
}  // namespace Core
