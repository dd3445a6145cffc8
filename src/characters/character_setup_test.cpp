#include "characters/character_setup.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "characters/character.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

class CharacterSetupTest : public testsupport::EngineTest {
 protected:
  // Loads a scene of one object with these components, in this order.
  engine::SceneObject* LoadRig(const nlohmann::json& components) {
    const nlohmann::json document = {
        {"objects", nlohmann::json::array({{{"name", "Bosun"}, {"components", components}}})}};
    engine::Scenes::RegisterBuilder("Rig", [document](engine::Scene& scene) {
      ASSERT_TRUE(engine::SceneFile::Build(scene, document, "rig"));
    });
    EXPECT_TRUE(engine::Scenes::LoadScene("Rig"));
    return engine::Scenes::Find("Bosun");
  }
};

TEST_F(CharacterSetupTest, ACharacterWakesWithTheRigOnItsObject) {
  auto* object = engine::SceneObject::Create("Bosun");
  auto* character = object->AddComponent<Character>();
  character->SetArchetype("Bosun");
  ASSERT_NE(character->Setup(), nullptr);
  EXPECT_EQ(object->GetComponent<CharacterSetup>(), character->Setup());
  EXPECT_FALSE(character->Setup()->UseAnyDialogFromSameGender);

  // A rig that was there first is kept, not doubled.
  auto* other = engine::SceneObject::Create("Cook");
  auto* rig = other->AddComponent<CharacterSetup>();
  auto* cook = other->AddComponent<Character>();
  EXPECT_EQ(cook->Setup(), rig);
  EXPECT_EQ(other->GetComponents<CharacterSetup>().size(), 1u);
}

TEST_F(CharacterSetupTest, TheRigAnswersForItsCharacterInEitherSceneOrder) {
  for (bool rigFirst : {true, false}) {
    SCOPED_TRACE(rigFirst ? "rig first" : "character first");
    const nlohmann::json rig = {{"type", "Core.CharacterSetup"},
                                {"fields", {{"UseAnyDialogFromSameGender", true}}}};
    const nlohmann::json character = {{"type", "Core.Character"},
                                      {"fields", {{"archetypeName", "Bosun"}}}};
    engine::SceneObject* object = LoadRig(rigFirst ? nlohmann::json::array({rig, character})
                                                   : nlohmann::json::array({character, rig}));
    ASSERT_NE(object, nullptr);
    auto* setup = object->GetComponent<CharacterSetup>();
    auto* bosun = object->GetComponent<Character>();
    ASSERT_NE(setup, nullptr);
    ASSERT_NE(bosun, nullptr);
    EXPECT_EQ(object->GetComponents<CharacterSetup>().size(), 1u);
    EXPECT_TRUE(setup->UseAnyDialogFromSameGender);  // the scene setting survives waking
    EXPECT_EQ(bosun->Setup(), setup);
    EXPECT_EQ(setup->GetCharacter(), bosun);
    EXPECT_EQ(setup->InteractableCharacter(), static_cast<IInteractable*>(bosun));
    EXPECT_EQ(setup->GetName(), "Bosun");
    EXPECT_EQ(setup->GetTypeName(), "Bosun");
    IInteractable* asInteractable = bosun;
    EXPECT_EQ(asInteractable->GetCharacter(), bosun);
    EXPECT_EQ(asInteractable->GetTypeName(), "Bosun");
  }
}

TEST_F(CharacterSetupTest, TheLookTargetIsKeptUntilStoppedOrGone) {
  auto* setup = engine::SceneObject::Create("Bosun")->AddComponent<CharacterSetup>();
  EXPECT_EQ(setup->CurrentLookAtTransform(), nullptr);
  engine::SceneObject* learner = engine::SceneObject::Create("Learner");
  setup->StartLookAt(&learner->GetTransform());
  EXPECT_EQ(setup->CurrentLookAtTransform(), &learner->GetTransform());
  setup->StopLookAt();
  EXPECT_EQ(setup->CurrentLookAtTransform(), nullptr);

  setup->StartLookAt(&learner->GetTransform());
  engine::DestroyImmediate(learner);
  EXPECT_EQ(setup->CurrentLookAtTransform(), nullptr);
  setup->StartLookAt(nullptr);
  EXPECT_EQ(setup->CurrentLookAtTransform(), nullptr);
}


TEST_F(CharacterSetupTest, StoppingMarksTheNavigationStoppedAndSaysThereIsNoAgentToStop) {
  auto* rig = engine::SceneObject::Create("Bosun")->AddComponent<CharacterSetup>();
  EXPECT_FALSE(rig->IsNavigationStopped());
  rig->StopMoving();
  EXPECT_TRUE(rig->IsNavigationStopped());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No NavmeshAgent!"), 1);
  rig->StopMoving();
  EXPECT_TRUE(rig->IsNavigationStopped());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No NavmeshAgent!"), 2) << "said for every order";
}

}  // namespace
}  // namespace Core
