/*
 * Moves a character's gaze by gliding a look point towards a target and handing it to the animator
 * during the IK pass. Update decides by the clock when a new random target is due and sets the
 * eyelids from the height of the gliding point, while IKPass advances the weight and the point.
 * Both work on the same target, turn time and blend goal, which LookAt and LookAround change from
 * outside. Start has to come first, since it looks up the neighbouring components and registers
 * the listener that OnDestroy removes.
 */
#include "characters/head_controller.h"

#include <cmath>
#include <stdexcept>

#include "characters/character.h"
#include "characters/expressions.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/smoothing.h"
#include "engine/render/camera.h"

namespace Core {
namespace {

constexpr float kBlendSmoothTime = 0.5f;
constexpr float kMinimumBlend = 0.1f;
constexpr float kHeldLookTime = 2.0f;
constexpr float kStartDistance = 10.0f;

engine::Vector2 RangeFromScene(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 2)
    throw std::invalid_argument("expected [minimum, maximum], got " + j.dump());
  // An element that is not a number makes get<float>() throw as well.
  return {j[0].get<float>(), j[1].get<float>()};
}

float Draw(const engine::Vector2& range) { return engine::Random::Range(range.x, range.y); }

// The lambda runs once during static initialisation, which registers the type without a call from
// elsewhere. The strings are the keys scene data uses, so renaming one cuts off the scenes that
// set it.
const bool kRegistered = [] {
  using H = HeadController;
  engine::TypeRegistry::Register<H>("Core.HeadController")
      .Field("head",
             [](H& h, const nlohmann::json& j) { h.head = engine::SceneFile::ResolveRef(j); })
      .Field("lookAroundFromStart", &H::lookAroundFromStart)
      .Field("eyelidBlendshapeName_Left", &H::eyelidBlendshapeName_Left)
      .Field("eyelidBlendshapeName_Right", &H::eyelidBlendshapeName_Right)
      .Field("Sitting", &H::Sitting)
      .Field("turnTime", &H::turnTime)
      .Field("turnTimeMin", &H::turnTimeMin)
      .Field("turnTimeMax", &H::turnTimeMax)
      .Field("blendTarget", &H::blendTarget)
      .Field("lookAtSeed", [](H& h, const nlohmann::json& j) { h.lookAtSeed = RangeFromScene(j); })
      .Field("idleSeedVertical",
             [](H& h, const nlohmann::json& j) { h.idleSeedVertical = RangeFromScene(j); })
      .Field("idleSeedHorizontal",
             [](H& h, const nlohmann::json& j) { h.idleSeedHorizontal = RangeFromScene(j); })
      .Field("focusDistance", &H::focusDistance);
  return true;
}();

}  // namespace

// Tries the assigned bone, then the animator's head bone, then the body itself. Until Start has
// run the animator reference is empty, so without an assigned bone the result is the body's
// position.
engine::Vector3 HeadController::HeadPosition() const {
  if (const engine::SceneObject* bone = head.Get()) return bone->GetTransform().position();
  if (const engine::Animator* animator = animator_.Get()) {
    if (const engine::Transform* bone = animator->GetBoneTransform(engine::HumanBodyBones::Head))
      return bone->position();
  }
  return GetTransform().position();
}

void HeadController::Start() {
  engine::SceneObject& self = Owner();
  animator_ = self.GetComponent<engine::Animator>();
  character_ = self.GetComponent<Character>();
  expressions_ = self.GetComponent<Expressions>();
  if (engine::Animator* animator = animator_.Get()) {
    ikListener_ = animator->AddIKPassListener([this](int layer) { IKPass(layer); });
  }
  // Comes last because the first look point is measured from HeadPosition, which may need the
  // animator found above. It also replaces a blendTarget loaded from the scene with 1 or 0.
  LookAround(lookAroundFromStart);
}

void HeadController::OnDestroy() {
  if (engine::Animator* animator = animator_.Get()) animator->RemoveIKPassListener(ikListener_);
  ikListener_ = 0;
}

void HeadController::LookAround(bool enable) {
  if (!enable) {
    isLookingAround_ = false;
    blendTarget = 0;
    shouldReseed_ = false;
    return;
  }
  if (!isLookingAround_) {
    // Both points start together, so the smoothing has nothing to cover and the head does not
    // swing in from the world origin. A head at (0, 1.7, 0) facing +z starts at (0, 1.7, 10).
    lookAt_ = randomLookTarget_ = HeadPosition() + kStartDistance * GetTransform().forward();
    blendTarget = 1;
    isLookingAround_ = true;
  }
  // The due time is left alone, so a point held by LookAt keeps the rest of its 2 s before
  // wandering resumes.
  shouldReseed_ = true;
}

void HeadController::LookAt(const engine::Vector3& pos, bool seedPosition, float newTurnTime) {
  const double now = engine::Time::timeSinceLevelLoad();
  if (seedPosition && now < nextSeedTime_) return;
  // This raises the weight even after LookAround(false). isLookingAround_ stays false then, so a
  // later LookAround(true) starts again from straight ahead.
  blendTarget = 1;
  nextLookChange_ = now + kHeldLookTime;
  const float lift = seedPosition ? Draw(lookAtSeed) : 0.0f;
  randomLookTarget_ = pos + engine::Vector3(0, 1, 0) * lift;
  turnTime = newTurnTime;
  nextSeedTime_ = now + engine::Random::Range(1.0f, 3.0f);
  // An unseeded look holds its point instead of wandering off.
  shouldReseed_ = seedPosition;
}

void HeadController::SetSeedSizes(const engine::Vector2& horizontal,
                                  const engine::Vector2& vertical, const engine::Vector2& seed) {
  idleSeedHorizontal = horizontal;
  idleSeedVertical = vertical;
  lookAtSeed = seed;
}

float HeadController::EyelidOffsetFor(float lookHeight, float headHeight, float distance) {
  const float angle =
      glm::degrees(std::atan(std::abs(lookHeight - headHeight) / std::max(distance, 1e-4f)));
  if (angle < 10.0f) return 5.0f;
  // Upwards the value continues from 5 (11 degrees gives 4, 20 gives -5); downwards it drops from
  // 5 to 0 at 10 degrees and climbs from there (11 gives 1, 20 gives 10).
  return lookHeight > headHeight ? 5.0f - (angle - 10.0f) : angle - 10.0f;
}

void HeadController::ChooseLookPoint(double now) {
  nextLookChange_ = now + engine::Random::Range(1.0f, 10.0f);
  const engine::Transform& body = GetTransform();
  const engine::Vector3 up(0, 1, 0);
  const Character* character = character_.Get();
  const engine::Camera* camera = engine::Camera::main();
  if (character && character->IsTalking() && camera) {
    // The vertical draw ends at 0, so with the default range the point lies between 0.2 m below
    // the camera and level with it.
    randomLookTarget_ = camera->GetTransform().position() + body.right() * Draw(lookAtSeed) +
                        up * engine::Random::Range(lookAtSeed.x, 0.0f);
  } else {
    // Idle, or talking with no camera to look at: a spot ahead.
    randomLookTarget_ = HeadPosition() + body.forward() * focusDistance +
                        body.right() * Draw(idleSeedHorizontal) + up * Draw(idleSeedVertical);
  }
  // Replaces a turn time set by an earlier LookAt.
  turnTime = engine::Random::Range(turnTimeMin, turnTimeMax);
}

void HeadController::Update() {
  const double now = engine::Time::timeSinceLevelLoad();
  if (shouldReseed_ && blendTarget > kMinimumBlend && now >= nextLookChange_) ChooseLookPoint(now);
  // Uses the gliding point, not its target, so the lids move along with the head.
  eyelidOffset_ = EyelidOffsetFor(lookAt_.y, HeadPosition().y, focusDistance);
  // The offset is a minimum level, so each frame's replaces the last one's on the face.
  if (Expressions* face = expressions_.Get()) {
    face->SetBlendShapeMinimumLevel(eyelidBlendshapeName_Left, eyelidOffset_);
    face->SetBlendShapeMinimumLevel(eyelidBlendshapeName_Right, eyelidOffset_);
  }
}

void HeadController::IKPass(int layer) {
  // One head: the base layer's pass places it, so extra layers do not speed the glide up.
  if (layer != 0) return;
  engine::Animator* animator = animator_.Get();
  if (!animator) return;
  const float dt = engine::Time::deltaTime();
  animatedBlend = engine::SmoothDamp(animatedBlend, blendTarget, blendSpeed_, kBlendSmoothTime, dt);
  // Under the threshold the look point is not advanced either, so a returning weight picks the
  // glide up where it stopped.
  if (animatedBlend <= kMinimumBlend) return;
  if (Sitting) {
    animator->SetLookAtWeight(animatedBlend, 0, 1, 1);
  } else {
    animator->SetLookAtWeight(animatedBlend, 0, 0.5f, 1, 0.75f);
  }
  lookAt_ = engine::SmoothDamp(lookAt_, randomLookTarget_, headVelocity_, turnTime, dt);
  animator->SetLookAtPosition(lookAt_);
}

}  // namespace Core
