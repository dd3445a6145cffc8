#include "player/custom_camera_control.h"

#include <algorithm>
#include <cmath>

#include "characters/character.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "player/player_control.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<CustomCameraControl>("Core.CustomCameraControl");
  return true;
}();

// Critically damped spring towards `target`; the velocity carries over between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = (result - target) / dt;
  }
  return result;
}

float DeltaAngle(float from, float to) {
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return delta;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
  return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, dt);
}

bool AnyNan(const engine::Vector3& v) {
  return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

engine::SceneObject* FindNamed(engine::SceneObject& object, const std::string& name) {
  if (object.Name() == name) return &object;
  for (const auto& child : object.Children()) {
    if (engine::SceneObject* found = FindNamed(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

engine::Transform* CustomCameraControl::GetCustomCamera() const {
  engine::SceneObject* camera = customCamera.Get();
  return camera ? &camera->GetTransform() : nullptr;
}

engine::Transform* CustomCameraControl::PlayerCamera() const {
  engine::SceneObject* camera = playerCamera_.Get();
  return camera ? &camera->GetTransform() : nullptr;
}

engine::Transform* CustomCameraControl::FollowTransform() const {
  engine::SceneObject* followed = followObject_.Get();
  return followed ? &followed->GetTransform() : nullptr;
}

void CustomCameraControl::OnStart() {
  isCustomCameraActive_ = false;
  Prepare();
}

void CustomCameraControl::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  if (PlayerControl* control = Owner().GetComponent<PlayerControl>()) {
    if (engine::Transform* eyes = control->PlayerCamera()) playerCamera_ = &eyes->Owner();
  }
  if (!customCamera) {
    engine::SceneObject* made = engine::SceneObject::Create("CustomCamera");
    if (engine::Transform* eyes = PlayerCamera()) {
      made->GetTransform().SetPosition(eyes->position());
      made->GetTransform().SetRotation(eyes->rotation());
    }
    customCamera = made;
  }
}

// A running blend writes through this component; it must not outlive it.
void CustomCameraControl::OnOnDestroy() { StopTweens(); }

void CustomCameraControl::SetFreeze(bool freeze) {
  PlayerControl* control = Owner().GetComponent<PlayerControl>();
  if (!control) return;
  control->SetState(freeze ? PlayerControl::SmoothMotion::FREEZE
                           : PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
}

void CustomCameraControl::EnableCustomCamera() {
  SetFreeze(true);
  isCustomCameraActive_ = true;
}

void CustomCameraControl::DisableCustomCamera() {
  SetFreeze(false);
  isCustomCameraActive_ = false;
}

bool CustomCameraControl::SetCustomCamera(const std::string& cameraAngleName, Character* npc,
                                          float blendingTime, bool smoothFollow) {
  if (!npc) {
    engine::Debug::LogError("No character to frame with camera angle " + cameraAngleName);
    return false;
  }
  return MoveToNamedChild(npc->Owner(), cameraAngleName, blendingTime, smoothFollow, true);
}

bool CustomCameraControl::MoveToNamedChild(engine::SceneObject& object,
                                           const std::string& childName, float blendingTime,
                                           bool smoothFollow, bool resetVelocity) {
  engine::SceneObject* child = FindNamed(object, childName);
  if (!child) {
    engine::Debug::LogError("Child not found");
    return false;
  }
  MoveTo(child->GetTransform(), blendingTime, smoothFollow, resetVelocity);
  return true;
}

void CustomCameraControl::MoveTo(engine::Transform& destination, float blendTime, bool smoothFollow,
                                 bool resetVelocity) {
  // A shot may be asked for before the scene's start steps have run.
  Prepare();
  engine::Transform* camera = GetCustomCamera();
  if (!camera) return;
  if (!isCustomCameraActive_) {
    // The shot starts from the learner's eyes.
    if (engine::Transform* eyes = PlayerCamera()) {
      camera->SetPosition(eyes->position());
      camera->SetRotation(eyes->rotation());
    }
    EnableCustomCamera();
  }
  if (smoothFollow) {
    MoveToAndSmoothFollow(destination, blendTime, resetVelocity);
  } else {
    TweenTo(destination, blendTime, false);
  }
}

void CustomCameraControl::MoveToPlayer(float blendTime) {
  if (engine::Transform* eyes = PlayerCamera()) {
    TweenTo(*eyes, blendTime, true);
  } else {
    StopTweens();
    inFollowMode_ = false;
    DisableCustomCamera();
  }
}

void CustomCameraControl::MoveToAndSmoothFollow(engine::Transform& followTrans, float smoothTime,
                                                bool resetVelocity) {
  followObject_ = &followTrans.Owner();
  StopTweens();
  if (resetVelocity) ResetVelocity();
  cameraSmoothTime_ = smoothTime;
  inPanningMode_ = false;
  inFollowMode_ = true;
}

void CustomCameraControl::TweenTo(engine::Transform& target, float blendTime, bool disableOnEnd) {
  inPanningMode_ = true;
  inFollowMode_ = false;
  StopTweens();
  engine::Transform* camera = GetCustomCamera();
  if (!camera) return;
  // The end pose is taken now; a target that moves afterwards is not followed.
  const engine::Vector3 endPosition = target.position();
  const engine::Vector3 endAngles = target.eulerAngles();
  if (blendTime <= 0.0f) {
    camera->SetPosition(endPosition);
    camera->SetEulerAngles(endAngles);
    if (disableOnEnd) {
      DisableCustomCamera();
      inPanningMode_ = false;
    }
    return;
  }
  blendDuration_ = blendTime;
  engine::Ref<engine::SceneObject> cameraObject = &camera->Owner();
  auto pose = [cameraObject]() -> engine::Transform* {
    engine::SceneObject* object = cameraObject.Get();
    return object ? &object->GetTransform() : nullptr;
  };
  positionTween_ = engine::Tweens::To<engine::Vector3>(
                       [pose] { return pose() ? pose()->position() : engine::Vector3(0, 0, 0); },
                       [pose](engine::Vector3 p) {
                         if (engine::Transform* t = pose()) t->SetPosition(p);
                       },
                       endPosition, blendTime)
                       .SetEase(engine::Ease::OutSine)
                       .SetTarget(this);
  const engine::Vector3 startAngles = camera->eulerAngles();
  rotationTween_ = engine::Tweens::To<engine::Vector3>(
                       [startAngles] { return startAngles; },
                       [pose](engine::Vector3 e) {
                         if (engine::Transform* t = pose()) t->SetEulerAngles(e);
                       },
                       engine::Tweens::ShortestEulerTarget(startAngles, endAngles), blendTime)
                       .SetEase(engine::Ease::OutSine)
                       .SetTarget(this);
  positionTween_.OnComplete([this, disableOnEnd] {
    blendDuration_ = 0.0f;
    if (disableOnEnd) {
      DisableCustomCamera();
      inPanningMode_ = false;
    }
  });
}

void CustomCameraControl::StopTweens() {
  positionTween_.Kill();
  rotationTween_.Kill();
  blendDuration_ = 0.0f;
}

void CustomCameraControl::ResetVelocity() {
  velocityRot_ = engine::Vector3(0, 0, 0);
  velocityPos_ = engine::Vector3(0, 0, 0);
}

void CustomCameraControl::LateUpdate() {
  if (inFollowMode_ && !positionTween_.IsActive() && engine::Time::timeScale() > 0.0f) {
    FollowStep();
  }
}

void CustomCameraControl::FollowStep() {
  engine::Transform* camera = GetCustomCamera();
  engine::Transform* followed = FollowTransform();
  if (!camera || !followed) return;
  const float dt = engine::Time::deltaTime();
  if (dt <= 0.0f) return;
  const engine::Vector3 current = camera->eulerAngles();
  const engine::Vector3 desired = followed->eulerAngles();
  const engine::Vector3 angles(
      SmoothDampAngle(current.x, desired.x, velocityRot_.x, cameraSmoothTime_, dt),
      SmoothDampAngle(current.y, desired.y, velocityRot_.y, cameraSmoothTime_, dt),
      SmoothDampAngle(current.z, desired.z, velocityRot_.z, cameraSmoothTime_, dt));
  if (!AnyNan(angles)) camera->SetEulerAngles(angles);
  const engine::Vector3 from = camera->position();
  const engine::Vector3 to = followed->position();
  const engine::Vector3 position(SmoothDamp(from.x, to.x, velocityPos_.x, cameraSmoothTime_, dt),
                                 SmoothDamp(from.y, to.y, velocityPos_.y, cameraSmoothTime_, dt),
                                 SmoothDamp(from.z, to.z, velocityPos_.z, cameraSmoothTime_, dt));
  if (!AnyNan(position)) camera->SetPosition(position);
}

}  // namespace Core
