#include "characters/ik_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The Captain at the bridge's rail with a chart in the other hand; nothing resets the goals
// between frames but the animator's own pass.
class IKCtrlTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Build();
  }

  // A fresh Captain with his targets (the ones before stay in the scene, untouched).
  void Build() {
    body = engine::SceneObject::Create("Captain");
    animator = body->AddComponent<engine::Animator>();
    ik = body->AddComponent<IKCtrl>();
    right = engine::SceneObject::Create("Rail");
    right->GetTransform().SetPosition({0.3f, 1, 0.4f});
    right->GetTransform().SetEulerAngles({0, 45, 0});
    left = engine::SceneObject::Create("Chart");
    left->GetTransform().SetPosition({-0.3f, 1, 0.4f});
  }

  // Public for the release steps of the cases below.
 public:
  engine::SceneObject* body = nullptr;
  engine::Animator* animator = nullptr;
  IKCtrl* ik = nullptr;
  engine::SceneObject* right = nullptr;
  engine::SceneObject* left = nullptr;
};

TEST_F(IKCtrlTest, PinsTheHandsToTheirTargetsByTheSwitches) {
  struct Case {
    bool position, rotation;
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << c.rotation);
    for (auto goal : {engine::AvatarIKGoal::LeftHand, engine::AvatarIKGoal::RightHand}) {
      animator->SetIKPositionWeight(goal, 0);
      animator->SetIKRotationWeight(goal, 0);
      animator->SetIKPosition(goal, {0, 0, 0});
    }
    ik->SetRightHandObject(right);
    ik->SetLeftHandObject(left);
    ik->SetPositionOn(c.position);
    ik->SetRotationOn(c.rotation);
    Frames(1);
    const auto& r = animator->Goal(engine::AvatarIKGoal::RightHand);
    const auto& l = animator->Goal(engine::AvatarIKGoal::LeftHand);
    EXPECT_FLOAT_EQ(r.positionWeight, c.position ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(l.positionWeight, c.position ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(r.rotationWeight, c.rotation ? 1.0f : 0.0f);
    if (c.position) {
      EXPECT_EQ(r.position, right->GetTransform().position());
      EXPECT_EQ(l.position, left->GetTransform().position());
    }
    if (c.rotation) {
      EXPECT_GT(std::abs(glm::dot(r.rotation, right->GetTransform().rotation())), 0.9999f);
    }
  }
  // Without a left target only the right hand is pinned; the targets move with their objects.
  ik->SetPositionOn(true);
  ik->SetLeftHandObject(nullptr);
  animator->SetIKPositionWeight(engine::AvatarIKGoal::LeftHand, 0);
  right->GetTransform().SetPosition({0.5f, 1.2f, 0.4f});
  Frames(1);
  EXPECT_FLOAT_EQ(animator->Goal(engine::AvatarIKGoal::LeftHand).positionWeight, 0.0f);
  EXPECT_EQ(animator->Goal(engine::AvatarIKGoal::RightHand).position,
            engine::Vector3(0.5f, 1.2f, 0.4f));
  // A destroyed target is no target.
  engine::DestroyImmediate(right);
  animator->SetIKPositionWeight(engine::AvatarIKGoal::RightHand, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(animator->Goal(engine::AvatarIKGoal::RightHand).positionWeight, 0.0f);
}

TEST_F(IKCtrlTest, WithoutAnAnimatorNothingIsPinned) {
  engine::SceneObject* bare = engine::SceneObject::Create("Bare");
  IKCtrl* lone = bare->AddComponent<IKCtrl>();
  lone->SetRightHandObject(right);
  lone->SetPositionOn(true);
  Frames(1);
  EXPECT_EQ(lone->Animator(), nullptr);
  EXPECT_FLOAT_EQ(animator->Goal(engine::AvatarIKGoal::RightHand).positionWeight, 0.0f);
}

// The same Captain with his animated hands at his sides (the hand bones), to read where each pass
// leaves the hands; the chart is held turned.
class HandGoalTest : public IKCtrlTest {
 protected:
  void SetUp() override {
    IKCtrlTest::SetUp();
    AddHands();
  }
  void AddHands() {
    engine::SceneObject::CreateChild("RightHand", *body)->GetTransform().SetPosition(kRightAtSide);
    engine::SceneObject::CreateChild("LeftHand", *body)->GetTransform().SetPosition(kLeftAtSide);
    left->GetTransform().SetEulerAngles({0, -30, 0});
  }

  engine::Animator::LimbPose Right() const { return animator->SolvedPose(AvatarIKGoal::RightHand); }
  engine::Animator::LimbPose Left() const { return animator->SolvedPose(AvatarIKGoal::LeftHand); }
  float Weight(AvatarIKGoal goal) const { return animator->GetIKPositionWeight(goal); }
  float TurnWeight(AvatarIKGoal goal) const { return animator->GetIKRotationWeight(goal); }

 public:
  static constexpr Vector3 kRightAtSide{0.25f, 0.9f, 0};
  static constexpr Vector3 kLeftAtSide{-0.25f, 0.9f, 0};
};

TEST_F(HandGoalTest, TheSwitchesDecideWhatOfTheTargetsTheHandsTake) {
  ik->SetRightHandObject(right);
  ik->SetLeftHandObject(left);
  Frames(1);  // start
  EXPECT_EQ(ik->Animator(), animator);

  // Only the rotation: the hands turn like their targets and stay where the animation has them.
  ik->SetRotationOn(true);
  Frames(1);
  EXPECT_FLOAT_EQ(Weight(AvatarIKGoal::RightHand), 0.0f);
  EXPECT_FLOAT_EQ(TurnWeight(AvatarIKGoal::RightHand), 1.0f);
  EXPECT_EQ(Right().position, kRightAtSide);
  EXPECT_EQ(Left().position, kLeftAtSide);
  EXPECT_NEAR(YawOf(Right().rotation), 45.0f, 1e-3f);
  EXPECT_NEAR(YawOf(Left().rotation), -30.0f, 1e-3f);

  // Both: the hands are on the targets.
  ik->SetPositionOn(true);
  Frames(1);
  EXPECT_EQ(Right().position, right->GetTransform().position());
  EXPECT_EQ(Left().position, left->GetTransform().position());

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
      {"right target destroyed", [](HandGoalTest& t) { engine::DestroyImmediate(t.right); }, true},
      {"component switched off", [](HandGoalTest& t) { t.ik->SetEnabled(false); }, false},
      {"component destroyed", [](HandGoalTest& t) { engine::DestroyImmediate(t.ik); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Build();
    AddHands();
    ik->SetRightHandObject(right);
    ik->SetLeftHandObject(left);
    ik->SetPositionOn(true);
    ik->SetRotationOn(true);
    Frames(2);
    ASSERT_FLOAT_EQ(Weight(AvatarIKGoal::RightHand), 1.0f);
    ASSERT_EQ(Right().position, right->GetTransform().position());

    c.release(*this);
    Frames(1);
    EXPECT_FLOAT_EQ(Weight(AvatarIKGoal::RightHand), 0.0f);
    EXPECT_FLOAT_EQ(TurnWeight(AvatarIKGoal::RightHand), 0.0f);
    EXPECT_EQ(Right().position, kRightAtSide);
    // A missing right target still lets the left hand be pinned.
    EXPECT_FLOAT_EQ(Weight(AvatarIKGoal::LeftHand), c.leftStillHeld ? 1.0f : 0.0f);
    EXPECT_EQ(Left().position, c.leftStillHeld ? left->GetTransform().position() : kLeftAtSide);
  }
}

TEST_F(HandGoalTest, TheTargetIsFollowedInEveryPassOfEveryLayerThatRunsIt) {
  animator->SetLayerCount(2);
  animator->SetIKPassEnabled(0, false);
  int passes = 0;
  animator->AddIKPassListener([&](int) { ++passes; });
  ik->SetRightHandObject(right);
  ik->SetPositionOn(true);
  Frames(2);
  EXPECT_EQ(passes, 2);  // one layer a frame
  EXPECT_EQ(Right().position, right->GetTransform().position());
  right->GetTransform().SetPosition({0.6f, 1.3f, 0.2f});
  Frames(1);
  EXPECT_EQ(Right().position, Vector3(0.6f, 1.3f, 0.2f));
}

// A scene names the component either way; the game's names switch the same pins.
TEST_F(IKCtrlTest, ScenesBuildItUnderEitherName) {
  engine::Scene& scene = engine::Scenes::CreateScene("Galley");
  ASSERT_TRUE(engine::SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Pot"},
      {"name": "Cook", "components": [
        {"type": "Engine.Animator"},
        {"type": "Core.IKCtrl", "fields": {"rightHandObject": {"ref": "Pot"}, "position": true}}]},
      {"name": "CE", "components": [
        {"type": "Engine.Animator"},
        {"type": "Core.Characters.IKCtrl",
         "fields": {"leftHandObject": {"ref": "Pot"}, "rotationOn": true}}]}]})"),
                                       "galley.json"));
  const IKCtrl* cook = engine::Scenes::Find("Cook")->GetComponent<IKCtrl>();
  const IKCtrl* ce = engine::Scenes::Find("CE")->GetComponent<IKCtrl>();
  ASSERT_NE(cook, nullptr);
  ASSERT_NE(ce, nullptr);
  const engine::SceneObject* pot = engine::Scenes::Find("Pot");
  EXPECT_EQ(cook->RightHandObject(), pot);
  EXPECT_TRUE(cook->PositionOn());
  EXPECT_FALSE(cook->RotationOn());
  EXPECT_EQ(ce->LeftHandObject(), pot);
  EXPECT_TRUE(ce->RotationOn());
  EXPECT_FALSE(ce->PositionOn());
}

}  // namespace
}  // namespace Core::Characters
