#include "game/scenarios/sc_bridge_storm.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "game/scenarios/universal_timer.h"
#include "game/scenarios/world_action_element.h"
#include "tests/support/engine_fixture.h"

namespace {

using Storm = ScPartOneBridgeStress;

// --- the storm as a scene file sets it up

class StormFieldsTest : public testsupport::EngineTest {
 protected:
  static constexpr const char* kSceneName = "StormFields";
  static void Load(const nlohmann::json& document) {
    engine::Scenes::RegisterBuilder(kSceneName, [document](engine::Scene& scene) {
      EXPECT_TRUE(engine::SceneFile::Build(scene, document, "storm.json"));
    });
    ASSERT_TRUE(engine::Scenes::LoadScene(kSceneName, engine::LoadSceneMode::Additive));
  }
  static engine::SceneObject* Object(const std::string& path) { return engine::Scenes::Find(path); }
  static Storm* StormAt(const std::string& path) {
    engine::SceneObject* object = Object(path);
    return object ? object->GetComponent<Storm>() : nullptr;
  }
};

constexpr const char* kStormScene = R"({"objects": [
  {"name": "Bridge", "children": [
    {"name": "Bosun", "components": [{"type": "WorldActionElement"}]},
    {"name": "Lookout", "components": [{"type": "WorldActionElement"}]},
    {"name": "PhoneCook", "components": [{"type": "WorldActionElement"}]},
    {"name": "PhoneCaptain", "components": [{"type": "WorldActionElement"}]},
    {"name": "Vhf", "components": [{"type": "WorldActionElement"}]},
    {"name": "Uhf", "components": [{"type": "WorldActionElement"}]},
    {"name": "ChannelSix", "active": false},
    {"name": "Countdown", "components": [{"type": "UniversalTimer"}]}]},
  {"name": "BridgeStress", "components": [{"type": "ScPartOneBridgeStress", "fields": {
    "scenarioType": "BridgeStress", "belongsToChapter": "SignOn", "sceneToLoad": "Bridge",
    "scenarioCharacters": ["Bosun", "Lookout", "Captain"],
    "bosun": {"ref": "Bridge/Bosun"}, "lookOut": {"ref": "Bridge/Lookout"},
    "phoneCook": {"ref": "Bridge/PhoneCook"}, "phoneCaptain": {"ref": "Bridge/PhoneCaptain"},
    "vhf": {"ref": "Bridge/Vhf"}, "uhf": {"ref": "Bridge/Uhf"},
    "channelSixObject": {"ref": "Bridge/ChannelSix"},
    "universalTimer": {"ref": "Bridge/Countdown"}}}]}]})";

TEST_F(StormFieldsTest, EveryFieldReachesItsMemberAndTheBaseFieldsComeFromTheScenario) {
  Load(nlohmann::json::parse(kStormScene));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  Storm* storm = StormAt("BridgeStress");
  ASSERT_NE(storm, nullptr);
  EXPECT_EQ(storm->GetScenarioType(), ScenarioMaster::ScenarioType::BridgeStress);
  EXPECT_EQ(storm->BelongsToChapter(), ScenarioMaster::Chapters::SignOn);
  EXPECT_EQ(storm->SceneToLoad(), ScenarioMaster::SceneNames::Bridge);
  EXPECT_EQ(storm->scenarioCharacters.size(), 3u);

  const struct {
    const char* field;
    WorldActionElement* value;
    const char* object;
  } elements[] = {
      {"bosun", storm->bosun.Get(), "Bridge/Bosun"},
      {"lookOut", storm->lookOut.Get(), "Bridge/Lookout"},
      {"phoneCook", storm->phoneCook.Get(), "Bridge/PhoneCook"},
      {"phoneCaptain", storm->phoneCaptain.Get(), "Bridge/PhoneCaptain"},
      {"vhf", storm->vhf.Get(), "Bridge/Vhf"},
      {"uhf", storm->uhf.Get(), "Bridge/Uhf"},
  };
  for (const auto& element : elements) {
    ASSERT_NE(element.value, nullptr) << element.field;
    EXPECT_EQ(element.value, Object(element.object)->GetComponent<WorldActionElement>())
        << element.field;
  }
  ASSERT_NE(storm->channelSixObject.Get(), nullptr);
  EXPECT_EQ(storm->channelSixObject->Name(), "ChannelSix");
  EXPECT_FALSE(storm->channelSixObject->activeSelf()) << "an inactive object is linked as it is";
  EXPECT_EQ(storm->universalTimer.Get(),
            Object("Bridge/Countdown")->GetComponent<UniversalTimer>());
}

// One bad link at a time: the loader names the field and the member stays empty.
TEST_F(StormFieldsTest, ABadLinkIsLoggedWithItsFieldAndTheMemberStaysEmpty) {
  const struct {
    const char* field;
    const char* ref;
  } cases[] = {
      {"bosun", "Plain"},
      {"lookOut", "Nowhere"},
      {"phoneCook", "Countdown"},
      {"phoneCaptain", "Nowhere"},
      {"vhf", "Plain"},
      {"uhf", "Countdown"},
      {"channelSixObject", "Nowhere"},
      {"universalTimer", "Plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " -> " + c.ref);
    log.Clear();
    const nlohmann::json scene = {
        {"objects",
         {{{"name", "Plain"}},
          {{"name", "Countdown"}, {"components", {{{"type", "UniversalTimer"}}}}},
          {{"name", "Target"},
           {"components",
            {{{"type", "ScPartOneBridgeStress"}, {"fields", {{c.field, {{"ref", c.ref}}}}}}}}}}}};
    Load(scene);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string("field '") + c.field + "'"), 1);
    Storm* storm = StormAt("Target");
    ASSERT_NE(storm, nullptr);
    EXPECT_TRUE(storm->bosun.IsNull() && storm->lookOut.IsNull() && storm->phoneCook.IsNull() &&
                storm->phoneCaptain.IsNull() && storm->vhf.IsNull() && storm->uhf.IsNull() &&
                storm->channelSixObject.IsNull() && storm->universalTimer.IsNull());
    engine::Scenes::UnloadScene(kSceneName);
  }
}

}  // namespace
