#include "scoring/mission.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "characters/character.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"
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
    bus.Register(type,
                 [&received, type](const MessageData& data) { received.emplace_back(type, data); });
  }
  auto mission = std::make_shared<Mission>("Close the doors");
  mission->Begin();
  mission->Update();
  mission->End();
  bus.Update();

  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].first, Message::Type::MISSION_START);
  EXPECT_EQ(received[1].first, Message::Type::MISSION_END);
  for (const auto& [type, data] : received) {
    EXPECT_EQ(std::any_cast<std::shared_ptr<Mission>>(data), mission);
  }
}

TEST_F(MissionTest, TheHubsStorylineIsToldOfEveryStepInTheSameCall) {
  engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
  auto* storyline =
      engine::SceneObject::Create("Story")->AddComponent<testsupport::HookJournalStoryline>();
  auto mission = std::make_shared<Mission>("Seal the bulkhead");
  mission->Begin();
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
  const Case cases[] = {
      {"  Muster\t", "Muster"}, {"Muster", "Muster"}, {" \r\n", ""}, {"Two  words ", "Two  words"}};
  for (const Case& c : cases) EXPECT_EQ(Mission(c.given).Name, c.stored) << c.given;

  auto giver = engine::SceneObject::Create("Captain")->AddComponent<Character>();
  Mission original("Muster", "script text");
  original.IsDone = true;
  original.MissionGiver = giver;
  std::shared_ptr<Mission> copy = original.Copy();
  EXPECT_EQ(copy->Name, "Muster");
  EXPECT_EQ(copy->Raw, "script text");
  EXPECT_FALSE(copy->IsDone);
  EXPECT_FALSE(copy->MissionGiver);
}

}  // namespace
}  // namespace Core
