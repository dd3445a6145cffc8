#include "player/custom_camera_control.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "characters/character.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "player/player_control.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::Vector3;

class CustomCameraControlTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    learner = engine::SceneObject::Create("Learner");
    control = learner->AddComponent<PlayerControl>();
    eyes = engine::SceneObject::CreateChild("Camera", *learner);
    eyes->GetTransform().SetPosition(Vector3(0, 1.7f, 0));
    cameras = learner->AddComponent<CustomCameraControl>();
    npc = engine::SceneObject::Create("Captain")->AddComponent<Character>();
    engine::SceneObject* rig = engine::SceneObject::CreateChild("Rig", npc->Owner());
    angle = engine::SceneObject::CreateChild("CloseUp", *rig);
    angle->GetTransform().SetPosition(Vector3(4, 1.5f, 2));
    angle->SetActive(false);  // presets are found even when inactive
    Frames(1);
  }
  engine::Transform& Camera() { return *cameras->GetCustomCamera(); }
  float DistanceToAngle() {
    return glm::length(Camera().position() - angle->GetTransform().position());
  }

  engine::SceneObject* learner = nullptr;
  engine::SceneObject* eyes = nullptr;
  engine::SceneObject* angle = nullptr;
  PlayerControl* control = nullptr;
  CustomCameraControl* cameras = nullptr;
  Character* npc = nullptr;
};

TEST_F(CustomCameraControlTest, StartsInactiveWithACameraOfItsOwn) {
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  ASSERT_NE(cameras->GetCustomCamera(), nullptr);
  EXPECT_EQ(Camera().Owner().Name(), "CustomCamera");
  EXPECT_EQ(cameras->PlayerCamera(), &eyes->GetTransform());
}

TEST_F(CustomCameraControlTest, APresetFollowFramesTheCharacterAndFreezesTheLearner) {
  ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 0.4f, true));
  EXPECT_TRUE(cameras->IsCustomCameraActive());
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::FREEZE);
  EXPECT_TRUE(cameras->InFollowMode());
  EXPECT_FALSE(cameras->InPanningMode());
  EXPECT_EQ(cameras->FollowTransform(), &angle->GetTransform());
  EXPECT_FLOAT_EQ(cameras->CameraSmoothTime(), 0.4f);
  // The shot starts from the learner's eyes and closes in on the preset.
  EXPECT_NEAR(Camera().position().y, 1.7f, 1e-4f);
  const float before = DistanceToAngle();
  Frames(10);
  const float after = DistanceToAngle();
  EXPECT_LT(after, before);
  Frames(240);
  EXPECT_LT(DistanceToAngle(), 0.01f);
  // A viewpoint that moves keeps being followed.
  angle->GetTransform().SetPosition(Vector3(-3, 1.5f, 2));
  Frames(240);
  EXPECT_LT(DistanceToAngle(), 0.01f);
}

TEST_F(CustomCameraControlTest, BlendsTakeTheirTimeAndAZeroBlendCuts) {
  struct Case {
    float blend;
    int framesToArrive;  // at 60 frames a second
  };
  for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 32}}) {
    SCOPED_TRACE(c.blend);
    cameras->DisableCustomCamera();
    ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, c.blend, false));
    EXPECT_TRUE(cameras->InPanningMode());
    EXPECT_FALSE(cameras->InFollowMode());
    if (c.framesToArrive == 0) {
      EXPECT_LT(DistanceToAngle(), 1e-4f);
      continue;
    }
    EXPECT_GT(DistanceToAngle(), 1.0f);
    EXPECT_FLOAT_EQ(cameras->BlendDuration(), c.blend);
    Frames(c.framesToArrive / 2);
    EXPECT_GT(DistanceToAngle(), 1e-3f);
    Frames(c.framesToArrive);
    EXPECT_LT(DistanceToAngle(), 1e-4f);
    EXPECT_FLOAT_EQ(cameras->BlendDuration(), 0.0f);
    // A blend that does not hand back leaves the camera on.
    EXPECT_TRUE(cameras->IsCustomCameraActive());
  }
}

TEST_F(CustomCameraControlTest, HandingBackToTheLearnerEndsTheShot) {
  ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 0.0f, false));
  cameras->MoveToPlayer(0.25f);
  EXPECT_TRUE(cameras->IsCustomCameraActive());
  Frames(30);
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  EXPECT_FALSE(cameras->InPanningMode());
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
  EXPECT_NEAR(glm::length(Camera().position() - eyes->GetTransform().position()), 0.0f, 1e-4f);
}

TEST_F(CustomCameraControlTest, AMissingPresetOrCharacterMovesNothing) {
  const Vector3 before = Camera().position();
  EXPECT_FALSE(cameras->SetCustomCamera("Wide", npc, 0.4f, true));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Child not found"), 1);
  EXPECT_FALSE(cameras->SetCustomCamera("CloseUp", nullptr, 0.4f, true));
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
  EXPECT_EQ(Camera().position(), before);
}

TEST_F(CustomCameraControlTest, ABlendRunningWhenTheControlIsDestroyedStopsWhereItIs) {
  ASSERT_TRUE(cameras->SetCustomCamera("CloseUp", npc, 1.0f, false));
  Frames(10);
  ASSERT_GT(DistanceToAngle(), 0.1f) << "still on its way";
  // The camera is an object of its own and stays; only the blend that drove it goes.
  engine::Ref<engine::SceneObject> camera = &Camera().Owner();
  const Vector3 stoppedAt = camera->GetTransform().position();
  engine::DestroyImmediate(learner);
  EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
  Frames(90);  // past the blend's end: its completion must not reach the destroyed control
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->GetTransform().position(), stoppedAt) << "nothing moves it any more";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

}  // namespace
}  // namespace Core
