/*
 * Checks PlayerEntity's lookups with no reference, with a controller's object and with a plain
 * object, then the order in which ChooseReference picks. The lookups go through the shared
 * instance, while the choice is tested on a component placed in a scene rebuilt for each case.
 */
#include "player/player_entity.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "player/player_control.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::LogLevel;

class PlayerEntityTest : public testsupport::EngineTest {};

TEST_F(PlayerEntityTest, WithoutAReferenceThePositionIsZeroAndReported) {
  EXPECT_EQ(PlayerEntity::Reference(), nullptr);
  EXPECT_EQ(PlayerEntity::Controller(), nullptr);
  EXPECT_EQ(PlayerEntity::Position(), engine::Vector3(0, 0, 0));
  // The three lookups share one log, so a count of 1 shows that just Position reports the missing
  // reference.
  EXPECT_EQ(log.Count(LogLevel::Error, "No player reference assigned"), 1);
}

TEST_F(PlayerEntityTest, TheReferenceGivesTheBodysPositionAndController) {
  engine::SceneObject* body = engine::SceneObject::Create("Learner");
  body->GetTransform().SetPosition({3, 1, -4});
  auto* control = body->AddComponent<PlayerControl>();
  PlayerEntity::Instance().playerReference = body;
  EXPECT_EQ(PlayerEntity::Reference(), &body->GetTransform());
  EXPECT_EQ(PlayerEntity::Position(), engine::Vector3(3, 1, -4));
  EXPECT_EQ(PlayerEntity::Controller(), control);

  PlayerEntity::Instance().playerReference = engine::SceneObject::Create("Prop");
  EXPECT_EQ(PlayerEntity::Controller(), nullptr) << "an object without a controller";
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PlayerEntityTest, TheEditorChoiceTakesOwnControllerThenAnyControllerThenTheNamedObject) {
  enum class Scene { OwnController, OtherController, NamedPlayer, Nothing };
  struct Case {
    Scene scene;
    const char* expected;
  };
  const Case cases[] = {
      {Scene::OwnController, "Entity"},
      {Scene::OtherController, "Walker"},
      {Scene::NamedPlayer, "Player"},
      {Scene::Nothing, "Kept"},
  };
  for (const Case& c : cases) {
    // Without the reset, a Walker or Player from the case before would still be found.
    engine::Engine::Reset();
    engine::SceneObject* entityObject = engine::SceneObject::Create("Entity");
    auto* entity = entityObject->AddComponent<PlayerEntity>();
    // The reference starts out set, so the Nothing case can show that a failed search leaves it
    // alone.
    entity->playerReference = engine::SceneObject::Create("Kept");
    if (c.scene == Scene::OwnController) entityObject->AddComponent<PlayerControl>();
    // Player also exists in both controller cases, and Walker in the own-controller case, so the
    // better choice must win against the lesser ones. With OtherController, both Walker and Player
    // are there and Walker is expected.
    if (c.scene != Scene::Nothing) engine::SceneObject::Create("Player");
    if (c.scene == Scene::OwnController || c.scene == Scene::OtherController) {
      engine::SceneObject::Create("Walker")->AddComponent<PlayerControl>();
    }
    entity->ChooseReference();
    ASSERT_TRUE(entity->playerReference);
    EXPECT_EQ(entity->playerReference->Name(), c.expected);
  }
}

}  // namespace
}  // namespace Core
