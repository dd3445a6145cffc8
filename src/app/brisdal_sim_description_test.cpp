/*
 * Feeds descriptions to a hub as text, as lists and as nothing, then reads the effects back from
 * the storyline's clock, the driver's events and the interaction manager's dialogs. The fixture
 * puts hub and driver on one object and the storyline on another, and no test registers them by
 * hand. The dialog cache and the session context are static, so both are restored after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/js_mediator.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/game_event.h"
#include "dialogs/game_event_manager.h"
#include "dialogs/game_event_manager_driver.h"
#include "dialogs/game_interaction_manager.h"
#include "dialogs/models/dialog.h"
#include "dialogs/sim_description.h"
#include "dialogs/storyline.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// Counts how often the offline configuration is reached, the end of the path from the hub's Start
// through ConfigureGameDescription.
class OfflineStoryline : public Storyline {
 public:
  int configured = 0;
  void ConfigureForOfflineBuild() override { ++configured; }
};

// A hub with a storyline and a game-event driver, over the content's dialog library.
class HubDescriptionTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    JSMediator::ResetToDefaults();
    engine::SceneObject* object = engine::SceneObject::Create("BrisdalSim");
    hub = object->AddComponent<BrisdalSim>();
    driver = object->AddComponent<GameEventManagerDriver>();
    // Disabled, the driver still accepts an event manager, which is what these tests read.
    driver->SetIsEnabled(false);
    story = engine::SceneObject::Create("Story")->AddComponent<OfflineStoryline>();
    // This lookup also ensures that the hub has its interaction manager, which Registered() relies
    // on.
    ASSERT_EQ(BrisdalSim::Instance(), hub);
  }
  void TearDown() override {
    Dialogs::DialogCache::AllDialogs.clear();
    JSMediator::ResetToDefaults();
    EngineTest::TearDown();
  }

  std::vector<std::pair<std::string, int>> Registered() const {
    std::vector<std::pair<std::string, int>> registered;
    for (const auto& dialog : hub->GameInteractionManager()->GetDialogs()) {
      registered.emplace_back(dialog->Name, dialog->BaseWeight);
    }
    return registered;
  }
  // No event manager and an empty one both give an empty list here, so a test that must tell them
  // apart asks the driver itself.
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    if (!driver->EventManager()) return names;
    for (const auto& event : driver->EventManager()->AllGameEvents()) names.push_back(event->Name);
    return names;
  }

  BrisdalSim* hub = nullptr;
  GameEventManagerDriver* driver = nullptr;
  OfflineStoryline* story = nullptr;
};

TEST_F(HubDescriptionTest, StartAsksTheStorylineToConfigureTheSession) {
  // The hub's Start needs a frame to run.
  Frames(1);
  EXPECT_EQ(story->configured, 1);
}

TEST_F(HubDescriptionTest, ACompleteDescriptionSetsClockEventsAndDialogs) {
  // Mixes spaced and bare "==" and both line endings, so the parser must accept each.
  // "110_GalleyCheck" has no weight and gets 0.
  hub->SetGameDescription(
      "PlayTimeInSeconds == 600\n"
      "GameEvents==[\n"
      "1;Intro;#0\n"
      "2;Galley;5min\n"
      "3;Slutt;#0\n"
      "]\n"
      "AvailableDialogs==[\r\n"
      "109_DepartureBriefing;3\r\n"
      "110_GalleyCheck\r\n"
      "]\r\n");
  EXPECT_EQ(story->SecondsRemaining(), 600);
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"Intro", "Galley", "Slutt"}));
  EXPECT_TRUE(log.Contains("Parsed 3 game events"));
  // Names come from the loaded dialogs, not from the entries: "109_DepartureBriefing" is
  // registered as "DepartureBriefing".
  EXPECT_EQ(Registered(), (std::vector<std::pair<std::string, int>>{{"DepartureBriefing", 3},
                                                                    {"GalleyCheck", 0}}));
}

TEST_F(HubDescriptionTest, DialogEntriesWithoutAWholeWeightAreNamesOfTheirOwn) {
  // "heavy" is no number, so the second entry is looked up whole, semicolon included, is not found
  // and is left out.
  const std::vector<std::string> dialogs = {"109_DepartureBriefing;5", "110_GalleyCheck;heavy"};
  hub->SetGameDescription(nullptr, &dialogs);
  EXPECT_EQ(Registered(), (std::vector<std::pair<std::string, int>>{{"DepartureBriefing", 5}}));
  EXPECT_TRUE(log.Contains("110_GalleyCheck;heavy is not found in your Resources folder"));
  EXPECT_TRUE(EventNames().empty());
}

TEST_F(HubDescriptionTest, ListsAloneOrNothingAtAll) {
  hub->SetGameDescription(nullptr, nullptr);
  EXPECT_FALSE(driver->EventManager());
  EXPECT_TRUE(Registered().empty());
  const std::vector<std::string> events = {"1;Intro;#0"};
  hub->SetGameDescription(&events, nullptr);
  EXPECT_EQ(EventNames(), std::vector<std::string>{"Intro"});
  EXPECT_TRUE(Registered().empty());
}

TEST_F(HubDescriptionTest, ABadSessionLengthOrADuplicateKeyAppliesNothingMore) {
  // The first text parses but stops at "ten", before its events; the second fails in the parser
  // over its repeated key. Either way one error is logged.
  const std::vector<std::string> broken = {
      "PlayTimeInSeconds==ten\nGameEvents==[\n1;Intro;#0\n]",
      "PlayTimeInSeconds==60\nPlayTimeInSeconds==90\nGameEvents==[\n1;Intro;#0\n]",
  };
  for (const std::string& text : broken) {
    log.Clear();
    hub->SetGameDescription(text);
    EXPECT_TRUE(EventNames().empty()) << text;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << text;
  }
  // The first of the two repeated values must not have reached the clock either.
  EXPECT_NE(story->SecondsRemaining(), 60);
}

TEST_F(HubDescriptionTest, AnEmptyTextTakesTheSessionsDescription) {
  JSMediator::SetGameDescription(std::string("PlayTimeInSeconds==42"));
  hub->SetGameDescription(std::string());
  EXPECT_EQ(story->SecondsRemaining(), 42);
  EXPECT_TRUE(log.Contains("START GAMEDESCRIPTION LOAD"));
}

TEST_F(HubDescriptionTest, WithNoDescriptionAnywhereTheSessionRunsAsAnEmptyOne) {
  hub->SetGameDescription(std::string());
  EXPECT_TRUE(log.Contains("LOADED GameDescription False"));
  // Both error lines of the description code contain this phrase, so a count of 0 covers a failed
  // parse and a bad run time.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "game description"), 0);
  EXPECT_TRUE(EventNames().empty());
}

}  // namespace
}  // namespace Core
