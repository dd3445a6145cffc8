#include "game/scenarios/sc_bridge_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dialogs/dialog_parser.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "game/scenarios/funny_item.h"
#include "game/scenarios/world_action_element.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/nav_floor.h"
#include "tests/support/story_world.h"
#include "tests/support/vector_expect.h"
#include "ui/widgets/dialog_panel.h"

namespace {

using Bridge = ScPartOneBridgeNormal;

// The watch as a scene file places it: below the driver, with the coffee machine and the
// telephone as world action elements elsewhere in the scene.
class BridgeWatchFieldsTest : public testsupport::EngineTest {
 protected:
  static constexpr const char* kSceneName = "BridgeWatchFields";
  static void Load(const nlohmann::json& document) {
    engine::Scenes::RegisterBuilder(kSceneName, [document](engine::Scene& scene) {
      EXPECT_TRUE(engine::SceneFile::Build(scene, document, "bridge.json"));
    });
    ASSERT_TRUE(engine::Scenes::LoadScene(kSceneName, engine::LoadSceneMode::Additive));
  }
  static Bridge* Placed() {
    engine::SceneObject* object = engine::Scenes::Find("ScenarioMaster/BridgeWatch");
    return object ? object->GetComponent<Bridge>() : nullptr;
  }
};

TEST_F(BridgeWatchFieldsTest, EveryFieldReachesItsMember) {
  Load(nlohmann::json::parse(R"({"objects": [
    {"name": "CoffeeMachine", "components": [{"type": "WorldActionElement"}]},
    {"name": "Telephone", "components": [{"type": "WorldActionElement"}]},
    {"name": "ScenarioMaster", "children": [
      {"name": "BridgeWatch", "components": [{"type": "ScPartOneBridgeNormal", "fields": {
        "scenarioType": "BridgeRadar", "belongsToChapter": "SignOn", "sceneToLoad": "Bridge",
        "scenarioCharacters": ["Captain", "Lookout"],
        "coffeMaker": {"ref": "CoffeeMachine"}, "phoneCaptain": {"ref": "Telephone"},
        "captainHasLeft": true, "coffeeSpawned": true, "coffeeDone": true,
        "trustTalkButtonSpawned": true, "noneCoffeeDialogsDone": true}}]}]}]})"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  Bridge* bridge = Placed();
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bridge->GetScenarioType(), ScenarioMaster::ScenarioType::BridgeRadar);
  EXPECT_EQ(bridge->BelongsToChapter(), ScenarioMaster::Chapters::SignOn);
  EXPECT_EQ(bridge->SceneToLoad(), ScenarioMaster::SceneNames::Bridge);
  ASSERT_NE(bridge->coffeMaker.Get(), nullptr);
  EXPECT_EQ(bridge->coffeMaker->Owner().Name(), "CoffeeMachine");
  ASSERT_NE(bridge->phoneCaptain.Get(), nullptr);
  EXPECT_EQ(bridge->phoneCaptain->Owner().Name(), "Telephone");
  const struct {
    const char* field;
    bool value;
  } flags[] = {
      {"captainHasLeft", bridge->captainHasLeft},
      {"coffeeSpawned", bridge->coffeeSpawned},
      {"coffeeDone", bridge->coffeeDone},
      {"trustTalkButtonSpawned", bridge->trustTalkButtonSpawned},
      {"noneCoffeeDialogsDone", bridge->noneCoffeeDialogsDone},
  };
  for (const auto& flag : flags) EXPECT_TRUE(flag.value) << flag.field;
}

// An element link that names no element is logged with its field and stays empty; the flags of a
// new component are all false.
TEST_F(BridgeWatchFieldsTest, ALinkWithoutAnElementIsLoggedAndStaysEmpty) {
  Load(nlohmann::json::parse(R"({"objects": [
    {"name": "Plain"},
    {"name": "ScenarioMaster", "children": [
      {"name": "BridgeWatch", "components": [{"type": "ScPartOneBridgeNormal", "fields": {
        "coffeMaker": {"ref": "Plain"}, "phoneCaptain": {"ref": "Nowhere"}}}]}]}]})"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "field 'coffeMaker'"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "field 'phoneCaptain'"), 1);
  Bridge* bridge = Placed();
  ASSERT_NE(bridge, nullptr);
  EXPECT_TRUE(bridge->coffeMaker.IsNull());
  EXPECT_TRUE(bridge->phoneCaptain.IsNull());
  EXPECT_FALSE(bridge->captainHasLeft || bridge->coffeeSpawned || bridge->coffeeDone ||
               bridge->trustTalkButtonSpawned || bridge->noneCoffeeDialogsDone);
}

}  // namespace
