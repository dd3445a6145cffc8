/*
 * Runs HeadController on a small scene body and compares its targets, blend and look-at weights
 * with the expected ranges. The random draws are seeded, yet the tests check bounds instead of
 * exact draws. Most of them run one frame first so that Start has found the components and begun
 * looking around, then give an order and step time past or short of the controller's intervals.
 * The eyelid formula is checked both directly and through the face's blend shapes.
 */
#include "characters/head_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "characters/character.h"
#include "characters/character_setup.h"
#include "characters/expressions.h"
#include "characters/lipsync_manager.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// A standing bosun facing +z with his head bone 1.7 m up.
class HeadControllerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Random::InitState(7);
    bosun = engine::SceneObject::Create("Bosun");
    animator = bosun->AddComponent<engine::Animator>();
    engine::SceneObject* bone = engine::SceneObject::Create("Head");
    bone->SetParent(bosun, false);
    // The controller's own `head` reference stays unset, so this height reaches it through the
    // animator's head bone.
    bone->GetTransform().SetLocalPosition({0, 1.7f, 0});
    character = bosun->AddComponent<Character>();
    head = bosun->AddComponent<HeadController>();
  }
  // The look-at the animator had in this frame's pass.
  engine::Animator::LookAtState PassLookAt() {
    engine::Animator::LookAtState seen{};
    // Callers have already run a frame, so the controller's own listener exists when this one is
    // added. It captures a local and is therefore removed again before returning.
    const int id = animator->AddIKPassListener([&](int) { seen = animator->LookAt(); });
    Frames(1);
    animator->RemoveIKPassListener(id);
    return seen;
  }
  engine::SceneObject* bosun = nullptr;
  engine::Animator* animator = nullptr;
  Character* character = nullptr;
  HeadController* head = nullptr;
};

TEST_F(HeadControllerTest, EyelidOffsetFollowsTheHeightOfTheGaze) {
  struct Case {
    float degrees;  // positive up
    float offset;
  } cases[] = {{0, 5},  {9, 5},   {-9, 5},   {11, 4},   {-11, 1},
               {15, 0}, {20, -5}, {-20, 10}, {-30, 20}, {40, -25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // Turns the angle into a height 10 m away: 20 degrees up is 1.7 + 3.64 = 5.34, for an offset
    // of -5. No case uses exactly 10 degrees, where rounding could select either branch.
    const float height = 1.7f + 10.0f * std::tan(glm::radians(c.degrees));
    EXPECT_NEAR(HeadController::EyelidOffsetFor(height, 1.7f, 10.0f), c.offset, 1e-3f);
  }
}

TEST_F(HeadControllerTest, TheFacesEyelidsTakeTheOffsetOfTheGazeAndEachFrameReplacesTheLast) {
  auto* mesh =
      engine::SceneObject::CreateChild("Face", *bosun)->AddComponent<engine::SkinnedMeshRenderer>();
  // "Smile" takes index 0, so the eyelids are shapes 1 and 2 in the checks below, and shape 0
  // shows that nothing else moves.
  mesh->SetBlendShapes({"Smile", "Blink_Left", "Blink_Right"});
  // The face has to be there before the first frame, because Start looks it up once.
  auto* face = bosun->AddComponent<Expressions>();
  face->meshes = {mesh};
  Frames(1);
  const engine::Vector3 ahead =
      bosun->GetTransform().position() + engine::Vector3(0, 0, 1) * head->focusDistance;
  struct Step {
    float degrees;  // positive up
    // The values fall as well as rise: if the minimum levels piled up, the second step would still
    // read 10 instead of 5.
    float eyelids;
  } steps[] = {{-20, 10}, {0, 5}, {20, -5}, {-30, 20}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.degrees);
    const float lift = head->focusDistance * std::tan(glm::radians(step.degrees));
    // Unseeded, so the height is exact and no wandering interferes; the short turn time lets the
    // gliding point arrive well within the 120 frames.
    head->LookAt(ahead + engine::Vector3(0, 1.7f + lift, 0), false, 0.05f);
    Frames(120);
    EXPECT_NEAR(mesh->GetBlendShapeWeight(1), step.eyelids, 0.2f);
    EXPECT_NEAR(mesh->GetBlendShapeWeight(2), step.eyelids, 0.2f);
    EXPECT_FLOAT_EQ(mesh->GetBlendShapeWeight(0), 0.0f);
  }
}

TEST_F(HeadControllerTest, StartsLookingAheadAndGlidesTheWeightUpWithStandingWeights) {
  Frames(1);
  EXPECT_TRUE(head->IsLookingAround());
  EXPECT_TRUE(head->ShouldReseed());
  float previous = 0;
  engine::Animator::LookAtState seen{};
  for (int frame = 0; frame < 120; ++frame) {
    seen = PassLookAt();
    // The damped weight may only grow on its way to 1; a drop would mean that it overshot or was
    // reset.
    EXPECT_GE(head->animatedBlend, previous);
    previous = head->animatedBlend;
  }
  EXPECT_GT(seen.weight, 0.9f);
  EXPECT_FLOAT_EQ(seen.bodyWeight, 0.0f);
  EXPECT_FLOAT_EQ(seen.headWeight, 0.5f);
  EXPECT_FLOAT_EQ(seen.eyesWeight, 1.0f);
  EXPECT_FLOAT_EQ(seen.clampWeight, 0.75f);
  EXPECT_EQ(seen.position, head->LookPoint());
  // Idle points lie ahead within the seed ranges.
  const engine::Vector3 target = head->RandomLookTarget();
  // With the body at the origin facing +z, the distance ahead is exactly the focus distance; the
  // random offsets act only on x (-5 to 1) and y (-0.3 to 2.2).
  EXPECT_NEAR(target.z, 10.0f, 1e-3f);
  EXPECT_GE(target.x, -5.0f - 1e-3f);
  EXPECT_LE(target.x, 1.0f + 1e-3f);
  EXPECT_GE(target.y, 1.7f - 2.0f - 1e-3f);
  EXPECT_LE(target.y, 1.7f + 0.5f + 1e-3f);

  head->Sitting = true;
  // The posture is read in each pass, so one frame is enough for the sitting weights to apply.
  seen = PassLookAt();
  EXPECT_FLOAT_EQ(seen.headWeight, 1.0f);
  EXPECT_FLOAT_EQ(seen.eyesWeight, 1.0f);
}

TEST_F(HeadControllerTest, SeededLooksWithinTheSeedTimeAreIgnoredUnseededOnesAlwaysHold) {
  Frames(1);
  head->LookAt({3, 1, 3}, true, 0.5f);
  const engine::Vector3 first = head->RandomLookTarget();
  EXPECT_NEAR(first.x, 3.0f, 1e-5f);
  // Only the height is randomised, by at most 0.2 either way.
  EXPECT_NEAR(first.y, 1.0f, 0.2f + 1e-5f);
  // No time has passed since the first look, and the block lasts at least 1 s, so the refusal does
  // not depend on the draw.
  head->LookAt({-3, 1, 3}, true, 0.5f);
  EXPECT_EQ(head->RandomLookTarget(), first);  // within the 1 to 3 s: ignored
  head->LookAt({-3, 1, 3}, false, 0.25f);
  EXPECT_EQ(head->RandomLookTarget(), engine::Vector3(-3, 1, 3));
  EXPECT_FLOAT_EQ(head->turnTime, 0.25f);
  EXPECT_FALSE(head->ShouldReseed());
  // Held for good: no new point however long, and the head reaches it.
  Frames(900, 1.0f / 30.0f);
  EXPECT_EQ(head->RandomLookTarget(), engine::Vector3(-3, 1, 3));
  EXPECT_NEAR(glm::distance(head->LookPoint(), engine::Vector3(-3, 1, 3)), 0.0f, 1e-3f);
  // After more than 3 s a seeded look is taken again.
  head->LookAt({0, 2, 5}, true, 0.5f);
  EXPECT_NEAR(head->RandomLookTarget().x, 0.0f, 1e-5f);
}

TEST_F(HeadControllerTest, LookAroundAgainResumesFromTheHeldPoint) {
  Frames(1);
  head->LookAt({-3, 1, 3}, false, 0.25f);
  head->LookAround(true);  // already looking around: the points stay
  EXPECT_EQ(head->RandomLookTarget(), engine::Vector3(-3, 1, 3));
  EXPECT_TRUE(head->ShouldReseed());
  // Held for the 2 s of the look, then wandering again.
  Frames(30, 1.0f / 30.0f);
  EXPECT_EQ(head->RandomLookTarget(), engine::Vector3(-3, 1, 3));
  // 1 s has passed up to here; these 40 frames bring it to about 2.3 s, just past the hold.
  Frames(40, 1.0f / 30.0f);
  EXPECT_NE(head->RandomLookTarget(), engine::Vector3(-3, 1, 3));
}

TEST_F(HeadControllerTest, LookAroundOffLetsTheHeadGoAndChoosesNoPoints) {
  Frames(60);
  ASSERT_GT(head->animatedBlend, 0.1f);
  head->LookAround(false);
  EXPECT_FALSE(head->IsLookingAround());
  EXPECT_FLOAT_EQ(head->blendTarget, 0.0f);
  const engine::Vector3 held = head->RandomLookTarget();
  engine::Animator::LookAtState seen = PassLookAt();
  // The weight fades gradually, so the loop waits for it to cross the threshold; the 300 frames
  // are only a limit in case it does not.
  for (int frame = 0; frame < 300 && head->animatedBlend > 0.1f; ++frame) seen = PassLookAt();
  // One more pass samples a frame that both starts and ends under the threshold.
  seen = PassLookAt();
  EXPECT_LE(head->animatedBlend, 0.1f);
  EXPECT_FLOAT_EQ(seen.weight, 0.0f);  // below 0.1 the head is its animation's again
  Frames(600, 1.0f / 30.0f);
  EXPECT_EQ(head->RandomLookTarget(), held);
  // A target weight of 0 alone also stops new points.
  head->LookAround(true);
  // LookAround(true) has just set the goal to 1 and allowed new points, so this leaves the blend
  // goal as the one condition that holds them back.
  head->blendTarget = 0;
  const engine::Vector3 ahead = head->RandomLookTarget();
  Frames(600, 1.0f / 30.0f);
  EXPECT_EQ(head->RandomLookTarget(), ahead);
}

TEST_F(HeadControllerTest, ATalkingCharacterLooksAroundTheCamera) {
  engine::SceneObject* eyes = engine::SceneObject::Create("Eyes");
  eyes->SetTag("MainCamera");
  eyes->AddComponent<engine::Camera>();
  eyes->GetTransform().SetPosition({0, 1.6f, 4});
  // Talking held on: no voice for the lip-sync to follow, so it does not run.
  auto* lips = bosun->AddComponent<LipsyncManager>();
  lips->SetIsTalking(true);
  lips->SetEnabled(false);
  ASSERT_TRUE(character->IsTalking());
  for (int look = 0; look < 5; ++look) {
    Frames(330, 1.0f / 30.0f);  // beyond the longest interval between points
    const engine::Vector3 target = head->RandomLookTarget();
    // The offsets run along the body's right (x) and up (y), so the depth stays that of the
    // camera.
    EXPECT_NEAR(target.z, 4.0f, 1e-3f);
    EXPECT_LE(std::abs(target.x), 0.2f + 1e-3f);
    // The height lies between 1.4 and 1.6, at or below the camera.
    EXPECT_GE(target.y, 1.6f - 0.2f - 1e-3f);
    EXPECT_LE(target.y, 1.6f + 1e-3f);
    EXPECT_GE(head->turnTime, 0.25f);
    EXPECT_LE(head->turnTime, 2.0f);
  }
}

TEST_F(HeadControllerTest, TalkingWithNoCameraLooksAhead) {
  auto* lips = bosun->AddComponent<LipsyncManager>();
  lips->SetIsTalking(true);
  lips->SetEnabled(false);
  // 11 s, so at least one point has been drawn while talking; a depth of 10 shows it came from the
  // idle branch.
  Frames(330, 1.0f / 30.0f);
  EXPECT_NEAR(head->RandomLookTarget().z, 10.0f, 1e-3f);
}

TEST_F(HeadControllerTest, TheRigsLookOrdersTurnTheHead) {
  CharacterSetup* rig = bosun->AddComponent<CharacterSetup>();
  Frames(1);
  rig->SetLookAt({2, 1.5f, 2});
  EXPECT_EQ(head->RandomLookTarget(), engine::Vector3(2, 1.5f, 2));
  // The rig asks for a turn time of 0.25 and an unseeded look, which is why the exact point is
  // stored and held.
  EXPECT_FLOAT_EQ(head->turnTime, 0.25f);
  EXPECT_FALSE(head->ShouldReseed());
  // Given without a pause after the first order: unseeded looks are not subject to the seed time,
  // so the new point takes over at once.
  rig->OverrideLookAt(engine::Vector3(-2, 1.5f, 2));
  EXPECT_TRUE(rig->LookOverride);
  EXPECT_EQ(head->RandomLookTarget(), engine::Vector3(-2, 1.5f, 2));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no head controller"), 0);
}

}  // namespace
}  // namespace Core
