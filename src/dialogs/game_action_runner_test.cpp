/*
 * Checks what spawn actions do to the scene object they run on. Each test creates an object with
 * or without the component an action needs, fills a container and passes both to
 * GameActionRunner::Run. The results are then read from the component, from the action's Owner or
 * from the error log.
 */
#include "dialogs/game_action_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/ai_agent.h"
#include "dialogs/game_action_container.h"
#include "dialogs/game_action_set_character_portrait_text.h"
#include "dialogs/game_action_set_property.h"
#include "engine/core/scene_object.h"
#include "game/scenarios/activity_character_setup.h"
#include "tests/support/engine_fixture.h"

namespace Core::Dialogs {
namespace {

class GameActionRunnerTest : public testsupport::EngineTest {};

TEST_F(GameActionRunnerTest, APortraitTextReachesTheCharactersSetupAndOwnersAreDroppedOnRevert) {
  engine::SceneObject* cook = engine::SceneObject::Create("Cook");
  auto* setup = cook->AddComponent<ActivityCharacterSetup>();
  GameActionContainer actions;
  auto portrait = std::make_unique<GameActionSetCharacterPortraitText>();
  portrait->Text = "cook_caption";
  actions.push_back(std::move(portrait));

  GameActionRunner::Run(actions, *cook);
  EXPECT_EQ(setup->InfoText(), "cook_caption");  // no text table: the token itself
  EXPECT_EQ(actions[0]->Owner.Get(), cook);
  GameActionRunner::Revert(actions);
  EXPECT_FALSE(actions[0]->Owner);
}

// The crate has no ActivityCharacterSetup, so the runner logs the object's name and stops before
// setting any text.
TEST_F(GameActionRunnerTest, APortraitTextWithoutAReceiverIsReported) {
  engine::SceneObject* crate = engine::SceneObject::Create("Crate");
  GameActionContainer actions;
  actions.push_back(std::make_unique<GameActionSetCharacterPortraitText>());
  GameActionRunner::Run(actions, *crate);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "SetPortraitText has no receiver on Crate"), 1);
}

std::unique_ptr<GameActionSetProperty> SetProperty(const std::string& name,
                                                   const std::string& value) {
  auto action = std::make_unique<GameActionSetProperty>();
  action->PropertyName = name;
  action->Value = value;
  return action;
}

// A value is tried as a whole number, then as a decimal, and is otherwise kept as text; the other
// two getters must still give their defaults. "3000000000" exceeds 2147483647 and so becomes a
// decimal. "1e3" stays text because exponents are not accepted, "nan" and "inf" because they are
// not finite, and "+-1" because its plus sign is not stripped before a minus.
TEST_F(GameActionRunnerTest, APropertyValueGoesToTheMapItReadsAs) {
  struct Case {
    std::string value;
    int whole;
    float decimal;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"3", 3, 0.0f, ""},          {"-12", -12, 0.0f, ""},    {" 4 ", 4, 0.0f, ""},
      {"+2", 2, 0.0f, ""},         {"1.5", 0, 1.5f, ""},      {"-0.25", 0, -0.25f, ""},
      {"3000000000", 0, 3e9f, ""},  // beyond the whole-number range
      {"1,5", 0, 0.0f, "1,5"},      // no decimal comma
      {"1e3", 0, 0.0f, "1e3"},     {"nan", 0, 0.0f, "nan"},   {"inf", 0, 0.0f, "inf"},
      {"+-1", 0, 0.0f, "+-1"},     {"calm", 0, 0.0f, "calm"}, {"", 0, 0.0f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.value + "'");
    // Each row needs a new cook, because a property change adds to the value already stored.
    engine::SceneObject* cook = engine::SceneObject::Create("Cook");
    auto* agent = cook->AddComponent<AIAgent>();
    GameActionContainer actions;
    actions.push_back(SetProperty("mood", c.value));
    GameActionRunner::Run(actions, *cook);
    EXPECT_EQ(agent->Properties().GetInt("mood"), c.whole);
    EXPECT_FLOAT_EQ(agent->Properties().GetFloat("mood"), c.decimal);
    EXPECT_EQ(agent->Properties().GetString("mood"), c.text);
  }
}

// Whole numbers are summed, 2 + 3 = 5, and texts are appended in container order, "ab" then "cd".
TEST_F(GameActionRunnerTest, PropertyActionsAddUpAndNeedAnAgent) {
  engine::SceneObject* cook = engine::SceneObject::Create("Cook");
  auto* agent = cook->AddComponent<AIAgent>();
  GameActionContainer actions;
  actions.push_back(SetProperty("trust", "2"));
  actions.push_back(SetProperty("trust", "3"));
  actions.push_back(SetProperty("note", "ab"));
  actions.push_back(SetProperty("note", "cd"));
  GameActionRunner::Run(actions, *cook);
  EXPECT_EQ(agent->Properties().GetInt("trust"), 5);
  EXPECT_EQ(agent->Properties().GetString("note"), "abcd");

  // Without an agent nothing happens, and nothing is reported.
  engine::SceneObject* crate = engine::SceneObject::Create("Crate");
  // Running the same actions again moves their Owner to the crate. Had they stayed with the cook,
  // his trust would now be 10.
  GameActionRunner::Run(actions, *crate);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0);
  EXPECT_EQ(agent->Properties().GetInt("trust"), 5);
}

}  // namespace
}  // namespace Core::Dialogs
