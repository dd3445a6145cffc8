#include "scoring/achievement_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "engine/core/scene_object.h"
#include "scoring/achievement.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

class AchievementManagerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim");
    hub_ = hubObject->AddComponent<BrisdalSim>();
    manager_ = engine::SceneObject::Create("Achievements")->AddComponent<AchievementManager>();
  }
  void TearDown() override {
    if (DataCarrier::Exists()) DataCarrier::Instance().ClearData();
    EngineTest::TearDown();
  }
  // Two valid levels with targets 10 and 20.
  std::shared_ptr<Achievement> Add(const std::string& systemName, const std::string& firstTitle,
                                   const std::string& secondTitle) {
    auto achievement = Achievement::Factory::New()
                           .SetSystemName(systemName)
                           .SetTitles({firstTitle, secondTitle, ""})
                           .SetDescriptions({"d", "d", ""})
                           .SetTargetScores({10, 20, 0})
                           .Create();
    manager_->AddAchievement(achievement);
    return achievement;
  }

  BrisdalSim* hub_ = nullptr;
  AchievementManager* manager_ = nullptr;
};

TEST_F(AchievementManagerTest, RegistersOnTheHubWhenItWakesAndEnablesWhenItStarts) {
  EXPECT_EQ(hub_->AchievementManager().Get(), manager_);
  EXPECT_FALSE(manager_->Enabled());
  Frames(1);
  EXPECT_TRUE(manager_->Enabled());
}

TEST_F(AchievementManagerTest, AchievementsAddedBeforeTheStartAreKeptInOrder) {
  auto first = Add("a", "A1", "A2");
  auto second = Add("b", "B1", "B2");
  manager_->AddAchievement(nullptr);
  Frames(1);
  EXPECT_EQ(manager_->GetAchievements(),
            (std::vector<std::shared_ptr<Achievement>>{first, second}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "AddAchievement"), 1);
}

TEST_F(AchievementManagerTest, LookupsMatchExactlyAndTakeTheFirst) {
  auto first = Add("greeter", "Friendly", "Very friendly");
  auto twin = Add("greeter", "Polite", "Very polite");
  auto other = Add("safety", "Careful", "Very careful");
  struct Case {
    const char* label;
    std::shared_ptr<Achievement> found;
    std::shared_ptr<Achievement> expected;
  };
  const std::vector<Case> cases = {
      {"key, first of two", manager_->GetAchievementBySystemName("greeter"), first},
      {"key of the other", manager_->GetAchievementBySystemName("safety"), other},
      {"key is case-sensitive", manager_->GetAchievementBySystemName("Greeter"), nullptr},
      {"title of the current level", manager_->GetAchievementByTitle("Polite"), twin},
      {"a later level's title is not current yet", manager_->GetAchievementByTitle("Very careful"),
       nullptr},
      {"title is case-sensitive", manager_->GetAchievementByTitle("careful"), nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.label;

  other->SetScoreValue(12);  // level two is current now
  EXPECT_EQ(manager_->GetAchievementByTitle("Very careful"), other);
  EXPECT_EQ(manager_->GetAchievementByTitle("Careful"), nullptr);
}

TEST_F(AchievementManagerTest, EveryFrameRunsTheUpdateHandlersInListOrder) {
  std::vector<std::string> order;
  for (const char* name : {"first", "second"}) {
    manager_->AddAchievement(
        Achievement::Factory::New()
            .SetSystemName(name)
            .SetUpdateHandler([&](Achievement& a) { order.push_back(a.SystemName()); })
            .Create());
  }
  Frames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first", "second"}));
}

}  // namespace
}  // namespace Core
