#include "characters/ik_ctrl.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace Core::Characters {
namespace {

using engine::AvatarIKGoal;
using engine::Vector3;

float YawOf(const engine::Quaternion& q) { return glm::degrees(glm::eulerAngles(q).y); }

// The cook at the counter: his animated hands hang at his sides, a rail and a ladle are the
// targets; nothing resets the goals between frames but the animator's own pass.
class HandGoalTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Build();
  }

  // A fresh cook with his targets (the ones before stay in the scene, untouched).
  void Build() {
    body = engine::SceneObject::Create("ChCook");
    animator = body->AddComponent<engine::Animator>();
    rightHand = engine::SceneObject::CreateChild("RightHand", *body);
    rightHand->GetTransform().SetPosition(kRightAtSide);
    leftHand = engine::SceneObject::CreateChild("LeftHand", *body);
    leftHand->GetTransform().SetPosition(kLeftAtSide);
    ik = body->AddComponent<IKCtrl>();
    rail = engine::SceneObject::Create("Rail");
    rail->GetTransform().SetPosition({0.5f, 1.1f, 0.6f});
    rail->GetTransform().SetEulerAngles({0, 40, 0});
    ladle = engine::SceneObject::Create("Ladle");
    ladle->GetTransform().SetPosition({-0.4f, 1.0f, 0.5f});
    ladle->GetTransform().SetEulerAngles({0, -30, 0});
  }

  engine::Animator::LimbPose Right() const { return animator->SolvedPose(AvatarIKGoal::RightHand); }
  engine::Animator::LimbPose Left() const { return animator->SolvedPose(AvatarIKGoal::LeftHand); }
  float Weight(AvatarIKGoal goal) const { return animator->GetIKPositionWeight(goal); }
  float TurnWeight(AvatarIKGoal goal) const { return animator->GetIKRotationWeight(goal); }

  // Public for the cases' release steps.
 public:
  static constexpr Vector3 kRightAtSide{0.25f, 0.9f, 0};
  static constexpr Vector3 kLeftAtSide{-0.25f, 0.9f, 0};
  engine::SceneObject* body = nullptr;
  engine::Animator* animator = nullptr;
  engine::SceneObject* rightHand = nullptr;
  engine::SceneObject* leftHand = nullptr;
  IKCtrl* ik = nullptr;
  engine::SceneObject* rail = nullptr;
  engine::SceneObject* ladle = nullptr;
};

TEST_F(HandGoalTest, TheSwitchesDecideWhatOfTheTargetsTheHandsTake) {
  ik->SetRightHandObject(rail);
  ik->SetLeftHandObject(ladle);
  Frames(1);  // start
  EXPECT_EQ(ik->Animator(), animator);

  // Only the rotation: the hands turn like their targets and stay where the animation has them.
  ik->SetRotationOn(true);
  Frames(1);
  EXPECT_FLOAT_EQ(Weight(AvatarIKGoal::RightHand), 0.0f);
  EXPECT_FLOAT_EQ(TurnWeight(AvatarIKGoal::RightHand), 1.0f);
  EXPECT_EQ(Right().position, kRightAtSide);
  EXPECT_EQ(Left().position, kLeftAtSide);
  EXPECT_NEAR(YawOf(Right().rotation), 40.0f, 1e-3f);
  EXPECT_NEAR(YawOf(Left().rotation), -30.0f, 1e-3f);

  // Both: the hands are on the targets.
  ik->SetPositionOn(true);
  Frames(1);
  EXPECT_EQ(Right().position, rail->GetTransform().position());
  EXPECT_EQ(Left().position, ladle->GetTransform().position());

  // Both off: nothing is set, so the pass leaves the hands to the animation.
  ik->SetPositionOn(false);
  ik->SetRotationOn(false);
  Frames(1);
  for (AvatarIKGoal goal : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand}) {
    EXPECT_FLOAT_EQ(Weight(goal), 0.0f);
    EXPECT_FLOAT_EQ(TurnWeight(goal), 0.0f);
  }
  EXPECT_EQ(Right().position, kRightAtSide);
  EXPECT_NEAR(YawOf(Right().rotation), 0.0f, 1e-3f);
}

// Every way a hand stops being held gives it back to the animation in the next pass, without
// anyone lowering a weight.
TEST_F(HandGoalTest, AHandIsReleasedOnceNothingHoldsIt) {
  struct Case {
    const char* how;
    void (*release)(HandGoalTest&);
    bool leftStillHeld;
  } cases[] = {
      {"right target cleared", [](HandGoalTest& t) { t.ik->SetRightHandObject(nullptr); }, true},
      {"right target destroyed", [](HandGoalTest& t) { engine::DestroyImmediate(t.rail); }, true},
      {"component switched off", [](HandGoalTest& t) { t.ik->SetEnabled(false); }, false},
      {"component destroyed", [](HandGoalTest& t) { engine::DestroyImmediate(t.ik); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Build();
    ik->SetRightHandObject(rail);
    ik->SetLeftHandObject(ladle);
    ik->SetPositionOn(true);
    ik->SetRotationOn(true);
    Frames(2);
    ASSERT_FLOAT_EQ(Weight(AvatarIKGoal::RightHand), 1.0f);
    ASSERT_EQ(Right().position, rail->GetTransform().position());

    c.release(*this);
    Frames(1);
    EXPECT_FLOAT_EQ(Weight(AvatarIKGoal::RightHand), 0.0f);
    EXPECT_FLOAT_EQ(TurnWeight(AvatarIKGoal::RightHand), 0.0f);
    EXPECT_EQ(Right().position, kRightAtSide);
    // A missing right target still lets the left hand be pinned.
    EXPECT_FLOAT_EQ(Weight(AvatarIKGoal::LeftHand), c.leftStillHeld ? 1.0f : 0.0f);
    EXPECT_EQ(Left().position, c.leftStillHeld ? ladle->GetTransform().position() : kLeftAtSide);
  }
}

TEST_F(HandGoalTest, TheTargetIsFollowedInEveryPassOfEveryLayerThatRunsIt) {
  animator->SetLayerCount(2);
  animator->SetIKPassEnabled(0, false);
  int passes = 0;
  animator->AddIKPassListener([&](int) { ++passes; });
  ik->SetRightHandObject(rail);
  ik->SetPositionOn(true);
  Frames(2);
  EXPECT_EQ(passes, 2);  // one layer a frame
  EXPECT_EQ(Right().position, rail->GetTransform().position());
  rail->GetTransform().SetPosition({0.6f, 1.3f, 0.2f});
  Frames(1);
  EXPECT_EQ(Right().position, Vector3(0.6f, 1.3f, 0.2f));
}

// A scene names the component either way; the game's names switch the same pins.
TEST_F(HandGoalTest, ScenesBuildItUnderEitherName) {
  engine::Scene& scene = engine::Scenes::CreateScene("Galley");
  ASSERT_TRUE(engine::SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Pot"},
      {"name": "Captain", "components": [
        {"type": "Engine.Animator"},
        {"type": "Core.IKCtrl", "fields": {"rightHandObject": {"ref": "Pot"}, "position": true}}]},
      {"name": "CE", "components": [
        {"type": "Engine.Animator"},
        {"type": "Core.Characters.IKCtrl",
         "fields": {"leftHandObject": {"ref": "Pot"}, "rotationOn": true}}]}]})"),
                                       "galley.json"));
  const IKCtrl* captain = engine::Scenes::Find("Captain")->GetComponent<IKCtrl>();
  const IKCtrl* ce = engine::Scenes::Find("CE")->GetComponent<IKCtrl>();
  ASSERT_NE(captain, nullptr);
  ASSERT_NE(ce, nullptr);
  const engine::SceneObject* pot = engine::Scenes::Find("Pot");
  EXPECT_EQ(captain->RightHandObject(), pot);
  EXPECT_TRUE(captain->PositionOn());
  EXPECT_FALSE(captain->RotationOn());
  EXPECT_EQ(ce->LeftHandObject(), pot);
  EXPECT_TRUE(ce->RotationOn());
  EXPECT_FALSE(ce->PositionOn());
}

}  // namespace
}  // namespace Core::Characters
