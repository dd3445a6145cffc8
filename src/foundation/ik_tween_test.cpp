/*
 * Steps IKTween through whole engine frames and compares the animator's right-hand goal with
 * points worked out on the straight path between rest and destination. The fixture builds a
 * character with the component on a child, a free object to move and two named destinations. The
 * tests cover plain and stoppable runs, the toggle, unknown names, a new run during a pending
 * stop, and curve data. Their frame counts rest on a reach of length 1 and the step kDt.
 */
#include "foundation/ik_tween.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::AvatarIKGoal;
using engine::Vector3;

// Four steps make one reach of length 1, and eight make the wait of 2 x length after Stop.
constexpr float kDt = 0.25f;

bool Close(const Vector3& a, const Vector3& b) { return glm::length(a - b) < 1e-3f; }

class IKTweenTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    character = engine::SceneObject::Create("Captain");
    animator = character->AddComponent<engine::Animator>();
    // A known rest position away from the origin shows that a run starts at the goal and not at
    // the moved object's own place.
    animator->SetIKPosition(AvatarIKGoal::RightHand, kHandRest);
    // The component sits below the animator's object, so Start has to search upwards to find it.
    engine::SceneObject* rig = engine::SceneObject::CreateChild("Gestures", *character);
    ik = rig->AddComponent<IKTween>();
    ik->objectToTween = AvatarIKGoal::RightHand;
    ik->length = 1;
    hand = engine::SceneObject::Create("HandTarget");
    ik->tweeningObject = hand;
    point = engine::SceneObject::Create("Point");
    point->GetTransform().SetPosition(kPoint);
    point->GetTransform().SetEulerAngles({0, 90, 0});
    // A destination that does not match comes first, so taking the first entry without comparing
    // names would fail.
    ik->destinations.push_back(engine::SceneObject::Create("Wave"));
    ik->destinations.push_back(point);
    pointer = engine::SceneObject::Create("Pointer");
    // Starts hidden, so that being shown can only come from a run.
    pointer->SetActive(false);
    ik->objectToShow = pointer;
    Frames(1, kDt);  // start step: the animator is found in the parents
  }
  Vector3 Goal() const { return animator->GetIKPosition(AvatarIKGoal::RightHand); }

  static constexpr Vector3 kHandRest{0.5f, 1, 0};
  static constexpr Vector3 kPoint{0, 1, 2};
  engine::SceneObject* character = nullptr;
  engine::Animator* animator = nullptr;
  IKTween* ik = nullptr;
  engine::SceneObject* hand = nullptr;
  engine::SceneObject* point = nullptr;
  engine::SceneObject* pointer = nullptr;
};

TEST_F(IKTweenTest, RunReachesFromTheCurrentGoalToTheDestinationAndLetsGo) {
  ASSERT_TRUE(ik->GetAnimator());
  ik->Run("Point", false);
  EXPECT_TRUE(ik->IsRunning());
  EXPECT_TRUE(Close(hand->GetTransform().position(), kHandRest));
  Frames(2, kDt);
  EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
  // Two of four steps with the linear default curve: halfway from (0.5, 1, 0) to (0, 1, 2) is
  // (0.25, 1, 1).
  EXPECT_TRUE(Close(Goal(), (kHandRest + kPoint) * 0.5f)) << Goal().x << "," << Goal().z;
  // Only the limb named is driven; the rotation weight is left alone.
  EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
  EXPECT_FLOAT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightHand), 0.0f);
  Frames(1, kDt);
  // Three of four steps give (0.125, 1, 1.5).
  EXPECT_TRUE(Close(Goal(), kHandRest + (kPoint - kHandRest) * 0.75f));
  // The last step clears the run before the IK pass of its frame: the goal
  // keeps the pose of the frame before, and later moves of the object are
  // no longer followed.
  Frames(1, kDt);
  EXPECT_FALSE(ik->IsRunning());
  EXPECT_TRUE(Close(hand->GetTransform().position(), kPoint));
  const engine::Quaternion turned = hand->GetTransform().rotation();
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped.
  EXPECT_NEAR(glm::abs(glm::dot(turned, point->GetTransform().rotation())), 1.0f, 1e-4f);
  hand->GetTransform().SetPosition({5, 5, 5});
  Frames(1, kDt);
  EXPECT_TRUE(Close(Goal(), kHandRest + (kPoint - kHandRest) * 0.75f));
  EXPECT_FALSE(pointer->activeSelf());  // only a stoppable run shows it
}

TEST_F(IKTweenTest, StoppableRunHoldsUntilStoppedAndReturnsAlongItsTweens) {
  ik->Run("Point", true);
  EXPECT_TRUE(pointer->activeSelf());
  Frames(8, kDt);  // well past its length: held at the destination
  EXPECT_TRUE(ik->IsRunning());
  EXPECT_TRUE(Close(Goal(), kPoint));
  // The tween finished a second ago and is still there, because a stoppable run turns off
  // auto-kill.
  ASSERT_TRUE(ik->PositionTween());

  ik->Stop();
  Frames(2, kDt);
  // Two steps back from the end pass the same midpoint as on the way out.
  EXPECT_TRUE(Close(Goal(), (kHandRest + kPoint) * 0.5f));
  Frames(2, kDt);
  EXPECT_TRUE(Close(Goal(), kHandRest));
  EXPECT_TRUE(ik->IsRunning());  // still running until 2 x length after the stop
  EXPECT_TRUE(pointer->activeSelf());
  // With the four steps above this makes eight since Stop, 2 seconds, when the let-go is due.
  Frames(4, kDt);
  EXPECT_FALSE(ik->IsRunning());
  EXPECT_FALSE(pointer->activeSelf());
}

TEST_F(IKTweenTest, TestTogglesBetweenPointingAndStopping) {
  ik->Test();
  EXPECT_TRUE(ik->IsRunning());
  EXPECT_TRUE(pointer->activeSelf());
  ik->Test();
  // One step more than the eight of the wait, so the result does not hang on the exact frame of
  // the let-go.
  Frames(9, kDt);
  EXPECT_FALSE(ik->IsRunning());
}

TEST_F(IKTweenTest, UnknownDestinationLeavesItIdle) {
  ik->Run("Wave at nobody", true);
  EXPECT_FALSE(ik->IsRunning());
  EXPECT_FALSE(pointer->activeSelf());
  Frames(2, kDt);
  EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
  // Stop without kept tweens only lets go later.
  ik->Stop();
  Frames(9, kDt);
  EXPECT_FALSE(ik->IsRunning());
}

TEST_F(IKTweenTest, NewReachCancelsTheLetGoOfTheOneBefore) {
  ik->Run("Point", true);
  Frames(4, kDt);
  ik->Stop();
  // Only half of the 2-second wait has passed, so the let-go is still pending.
  Frames(4, kDt);
  ik->Run("Point", true);  // before the earlier let-go was due
  // Now 2 seconds after Stop: without the cancel, the old let-go would clear the flag and hide the
  // pointer here.
  Frames(4, kDt);
  EXPECT_TRUE(ik->IsRunning());
  EXPECT_TRUE(Close(Goal(), kPoint));
  EXPECT_TRUE(pointer->activeSelf());
}

TEST_F(IKTweenTest, EaseCurveComesFromSceneKeysAndBadDataKeepsTheCurve) {
  const engine::TypeInfo* info = engine::TypeRegistry::Find(typeid(IKTween));
  ASSERT_NE(info, nullptr);
  const engine::FieldInfo* field = info->FindField("easeing");
  ASSERT_NE(field, nullptr);
  // Mixes both key forms in one list. The object form leaves its tangents out, which read as 0.
  field->setter(ik, nlohmann::json::parse(R"([[0, 0, 0, 0], {"time": 1, "value": 1}])"));
  EXPECT_FLOAT_EQ(ik->easeing.Evaluate(1), 1.0f);
  EXPECT_LT(ik->easeing.Evaluate(0.25f), 0.25f);  // flat tangents: a slow start
  for (const char* bad : {R"("fast")", R"([[0]])", R"([])"}) {
    field->setter(ik, nlohmann::json::parse(bad));
    // A fallback to the linear default would give exactly 0.25 and fail, so this shows that the
    // earlier curve is kept.
    EXPECT_LT(ik->easeing.Evaluate(0.25f), 0.25f) << bad;
  }
  // One warning for each of the three bad values, and none for the good list.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "IKTween.easeing"), 3);
}

}  // namespace
