#include "characters/fuse_character_setup.h"

#include <gtest/gtest.h>

#include "characters/character.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

class FuseCharacterSetupTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject* cook = engine::SceneObject::Create("Cook");
    rig = cook->AddComponent<FuseCharacterSetup>();
    character = cook->AddComponent<Character>();
    target = engine::SceneObject::Create("Stove");
  }
  FuseCharacterSetup* rig = nullptr;
  Character* character = nullptr;
  engine::SceneObject* target = nullptr;
};

TEST_F(FuseCharacterSetupTest, IsTheCharactersRigAndTurnsItsHeadToTheTarget) {
  EXPECT_EQ(character->Setup(), rig);
  EXPECT_EQ(rig->GetCharacter(), character);
  for (bool eyes : {true, false}) {
    SCOPED_TRACE(eyes);
    rig->LookAtTrans(&target->GetTransform(), eyes);
    EXPECT_TRUE(rig->LookAtSpecificTrans());
    EXPECT_EQ(rig->UseEyeLogic(), eyes);
    EXPECT_EQ(rig->LookTarget(), &target->GetTransform());
  }
  // The head look is the rig's own; the body's look order is untouched.
  EXPECT_EQ(rig->CurrentLookAtTransform(), nullptr);
}

TEST_F(FuseCharacterSetupTest, ATargetThatIsDestroyedIsNoLongerLookedAt) {
  rig->LookAtTrans(&target->GetTransform(), true);
  engine::DestroyImmediate(target);
  EXPECT_EQ(rig->LookTarget(), nullptr);
  rig->LookAtTrans(nullptr, true);
  EXPECT_EQ(rig->LookTarget(), nullptr);
}

}  // namespace
}  // namespace Core
