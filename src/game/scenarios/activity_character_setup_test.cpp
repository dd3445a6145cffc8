#include "game/scenarios/activity_character_setup.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "characters/character.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

class ActivityCharacterSetupTest : public testsupport::EngineTest {
 protected:
  engine::SceneObject* Load(const char* components) {
    const nlohmann::json document = {
        {"objects", nlohmann::json::array(
                        {{{"name", "Cook"}, {"components", nlohmann::json::parse(components)}}})}};
    engine::Scenes::RegisterBuilder("Galley", [document](engine::Scene& scene) {
      ASSERT_TRUE(engine::SceneFile::Build(scene, document, "galley"));
    });
    EXPECT_TRUE(engine::Scenes::LoadScene("Galley"));
    return engine::Scenes::Find("Cook");
  }
};

TEST_F(ActivityCharacterSetupTest, TheActivityRigIsTheCharactersRig) {
  engine::SceneObject* cook = Load(R"([
      {"type": "Core.ActivityCharacterSetup",
       "fields": {"infoText": "cook_caption", "UseAnyDialogFromSameGender": true}},
      {"type": "Core.Character", "fields": {"archetypeName": "Chef"}}])");
  ASSERT_NE(cook, nullptr);
  auto* rig = cook->GetComponent<ActivityCharacterSetup>();
  ASSERT_NE(rig, nullptr);
  // The scene sets the rig's own field and the one it has as a character rig.
  EXPECT_EQ(rig->InfoText(), "cook_caption");
  EXPECT_TRUE(rig->UseAnyDialogFromSameGender);
  // The character takes it as its rig instead of adding another, and the rig answers for it.
  Character* character = cook->GetComponent<Character>();
  ASSERT_NE(character, nullptr);
  EXPECT_EQ(character->Setup(), rig);
  EXPECT_EQ(cook->GetComponents<CharacterSetup>().size(), 1u);
  EXPECT_EQ(rig->GetTypeName(), "Chef");
  EXPECT_EQ(rig->GetCharacter(), character);
  EXPECT_NE(rig->OrientationTarget(), nullptr);
  // Walking orders are the rig's: without an agent they say so.
  rig->MoveToNavigationTarget({1, 0, 1});
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No NavmeshAgent!"), 1);
  rig->SetPortraitText("other");
  EXPECT_EQ(rig->InfoText(), "other");
}

}  // namespace
}  // namespace Core
