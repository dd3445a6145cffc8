#include "dialogs/game_action_runner.h"

#include <gtest/gtest.h>

#include "dialogs/game_action_container.h"
#include "dialogs/game_action_set_character_portrait_text.h"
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

TEST_F(GameActionRunnerTest, APortraitTextWithoutAReceiverIsReported) {
  engine::SceneObject* crate = engine::SceneObject::Create("Crate");
  GameActionContainer actions;
  actions.push_back(std::make_unique<GameActionSetCharacterPortraitText>());
  GameActionRunner::Run(actions, *crate);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "SetPortraitText has no receiver on Crate"), 1);
}

}  // namespace
}  // namespace Core::Dialogs
