/*
 * Runs staged shots on a second camera while the learner's own camera and motion are switched off,
 * then hands the view back. A shot calls Prepare, turns the custom camera on if needed and picks
 * one way of moving: a timed blend by tweens, a smoothed follow stepped in LateUpdate, or an
 * animation clip. Mode flags tell LateUpdate what to do, and an animation goes before a follow. A
 * new movement first kills the running tweens, so two movements do not write the same pose.
 * MoveToPlayer blends back to the eyes and ends the shot.
 */
#include "player/custom_camera_control.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "characters/character.h"
#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/smoothing.h"
#include "engine/physics/physics_raycaster.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/text/json.h"
#include "engine/tween/tweens.h"
#include "player/player_control.h"

namespace Core {
namespace {

// Depth of field costs too much below this quality level.
constexpr int kDialogEffectsQualityLevel = 3;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<DepthOfFieldEffect>("Core.DepthOfFieldEffect");
  engine::TypeRegistry::Register<CustomCameraControl>("Core.CustomCameraControl")
      .Field("customCamera",
             [](CustomCameraControl& c, const nlohmann::json& j) {
               c.customCamera = engine::SceneFile::ResolveRef(j);
             })
      .Field("animations", [](CustomCameraControl& c, const nlohmann::json& j) {
        if (!j.is_array()) {
          engine::Debug::LogError("CustomCameraControl: animations is not a list");
          return;
        }
        for (const nlohmann::json& entry : j) {
          CameraAnimation animation;
          animation.name = engine::Json::GetString(entry, "name", "");
          const std::string clip = engine::Json::GetString(entry, "animation", "");
          // A missing or malformed clip is logged by the loader; the name then plays nothing.
          if (!clip.empty()) animation.animation = engine::AnimationClip::Load(clip);
          // Entries are appended in list order, and PlayAnimation takes the first match, so of two
          // entries with the same name the later one is not reached.
          c.animations.push_back(std::move(animation));
        }
      });
  return true;
}();

bool AnyNan(const engine::Vector3& v) {
  return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

// Searches depth first, beginning with the object itself. With duplicate names, the whole branch
// of an earlier child is searched before a later child is looked at.
engine::SceneObject* FindNamed(engine::SceneObject& object, const std::string& name) {
  if (object.Name() == name) return &object;
  for (const auto& child : object.Children()) {
    if (engine::SceneObject* found = FindNamed(*child, name)) return found;
  }
  return nullptr;
}

engine::Camera* CameraOf(engine::SceneObject* object) {
  return object ? object->GetComponent<engine::Camera>() : nullptr;
}

}  // namespace

// Looked up through the reference on each call and null once the camera object is gone, so callers
// test the result and do not keep it between frames.
engine::Transform* CustomCameraControl::GetCustomCamera() const {
  engine::SceneObject* camera = customCamera.Get();
  return camera ? &camera->GetTransform() : nullptr;
}

engine::Transform* CustomCameraControl::PlayerCamera() const {
  engine::SceneObject* camera = playerCamera_.Get();
  return camera ? &camera->GetTransform() : nullptr;
}

engine::Camera* CustomCameraControl::CustomCameraComponent() const {
  return CameraOf(customCamera.Get());
}

engine::Camera* CustomCameraControl::PlayerCameraComponent() const {
  return CameraOf(playerCamera_.Get());
}

engine::Transform* CustomCameraControl::FollowTransform() const {
  engine::SceneObject* followed = followObject_.Get();
  return followed ? &followed->GetTransform() : nullptr;
}

engine::Transform* CustomCameraControl::TrackingTransform() const {
  engine::SceneObject* tracked = trackingObject_.Get();
  return tracked ? &tracked->GetTransform() : nullptr;
}

engine::AnimationPlayer* CustomCameraControl::CameraAnimationPlayer() const {
  engine::SceneObject* camera = customCamera.Get();
  return camera ? camera->GetComponent<engine::AnimationPlayer>() : nullptr;
}

void CustomCameraControl::OnStart() {
  isCustomCameraActive_ = false;
  Prepare();
}

// Takes effect once, from OnStart or from the first shot, whichever comes first. The eyes have to
// be found before the custom camera is made, because that camera is built from them.
void CustomCameraControl::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  toggleAudioListener = true;
  // The learner's eyes: the first camera on this object or below, inactive ones included; a
  // learner without a camera component still has its "Camera" child as the eyes.
  if (engine::Camera* eyes = Owner().GetComponentInChildren<engine::Camera>(true)) {
    playerCamera_ = &eyes->Owner();
  } else if (PlayerControl* control = Owner().GetComponent<PlayerControl>()) {
    if (engine::Transform* eyes = control->PlayerCamera()) playerCamera_ = &eyes->Owner();
  }
  // A camera assigned in the scene starts switched off, so the view stays with the learner until a
  // shot begins.
  if (customCamera) {
    SetCameraEnabledState(CustomCameraComponent(), false);
  } else {
    MakeCustomCamera();
  }
  // PlayAnimation gives up without a player component on the camera, so one is added here unless
  // the camera already has it.
  if (engine::SceneObject* camera = customCamera.Get()) {
    if (!camera->GetComponent<engine::AnimationPlayer>()) {
      camera->AddComponent<engine::AnimationPlayer>();
    }
  }
}

void CustomCameraControl::MakeCustomCamera() {
  engine::SceneObject* eyes = playerCamera_.Get();
  engine::Camera* eyesCamera = CameraOf(eyes);
  engine::SceneObject* made = nullptr;
  if (eyesCamera && eyes != &Owner()) {
    // A copy of the eyes brings their listener and pointer ray caster along, switched off.
    made = engine::Instantiate(*eyes, eyes->GetTransform().position(),
                               eyes->GetTransform().rotation());
    made->SetName("CustomCamera");
    // Without a parent, the copy is not carried along when the learner moves.
    made->SetParent(nullptr);
    // The camera is switched off before its object is activated, so that activating it does not
    // bring up a second live view. Activation is needed because the eyes may have been found on an
    // inactive object.
    SetCameraEnabledState(CameraOf(made), false);
    made->SetActive(true);
  } else {
    made = engine::SceneObject::Create("CustomCamera");
    // Eyes that lack a camera component still give the new object their pose. It then has no
    // camera either, and SetCameraEnabledState has nothing to switch on it.
    if (eyes) {
      made->GetTransform().SetPosition(eyes->GetTransform().position());
      made->GetTransform().SetRotation(eyes->GetTransform().rotation());
    }
    if (eyesCamera) {
      // The eyes are the learner's own object: copying it would copy the learner. The new
      // camera has no listener of its own, so the learner's stays on throughout.
      made->AddComponent<engine::Camera>(*eyesCamera);
      toggleAudioListener = false;
    }
  }
  customCamera = made;
}

// A running blend writes through this component; it must not outlive it.
void CustomCameraControl::OnOnDestroy() { KillTweens(); }

// Unfreezing sets PLAYER_CONTROLLER whatever the state was before the shot. A learner without a
// PlayerControl is left alone.
void CustomCameraControl::SetFreeze(bool freeze) {
  PlayerControl* control = Owner().GetComponent<PlayerControl>();
  if (!control) return;
  control->SetState(freeze ? PlayerControl::SmoothMotion::FREEZE
                           : PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
}

// The listener and the ray caster are looked up on the camera's own object and follow the camera's
// state. The listener is left out when toggleAudioListener is off, since the custom camera then
// has none to take over. With a null camera nothing is switched at all.
void CustomCameraControl::SetCameraEnabledState(engine::Camera* camera, bool isEnabled) {
  if (!camera) return;
  camera->SetEnabled(isEnabled);
  engine::SceneObject& object = camera->Owner();
  if (toggleAudioListener) {
    if (auto* listener = object.GetComponent<engine::AudioListener>()) {
      listener->SetEnabled(isEnabled);
    }
  }
  if (auto* raycaster = object.GetComponent<engine::PhysicsRaycaster>()) {
    raycaster->SetEnabled(isEnabled);
  }
}

// Switches the view but does not place the camera. MoveTo cuts it to its starting pose just before
// this call, MoveBetween just after.
void CustomCameraControl::EnableCustomCamera() {
  SetCameraEnabledState(CustomCameraComponent(), true);
  SetCameraEnabledState(PlayerCameraComponent(), false);
  SetFreeze(true);
  isCustomCameraActive_ = true;
}

// Gives view and motion back but touches neither the mode flags nor the tweens, which are left to
// the caller.
void CustomCameraControl::DisableCustomCamera() {
  SetCameraEnabledState(CustomCameraComponent(), false);
  SetCameraEnabledState(PlayerCameraComponent(), true);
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

void CustomCameraControl::SetCustomCamera(engine::Transform& cameraPosition, float blendTime) {
  MoveTo(cameraPosition, blendTime, false, true);
}

// True means that the child was found. When it is not, the function returns before MoveTo, so a
// shot already running goes on undisturbed.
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

void CustomCameraControl::CutTo(const engine::Transform& pose) {
  if (engine::Transform* camera = GetCustomCamera()) {
    camera->SetPosition(pose.position());
    camera->SetRotation(pose.rotation());
  }
}

void CustomCameraControl::MoveTo(engine::Transform& destination, float blendTime, bool smoothFollow,
                                 bool resetVelocity) {
  // A shot may be asked for before the scene's start steps have run.
  Prepare();
  if (!GetCustomCamera()) return;
  // Just the first move of a shot starts at the eyes. With the custom camera already active, the
  // next move goes on from wherever that camera is.
  if (!isCustomCameraActive_) {
    // The shot starts from the learner's eyes.
    if (engine::Transform* eyes = PlayerCamera()) CutTo(*eyes);
    EnableCustomCamera();
  }
  if (smoothFollow) {
    MoveToAndSmoothFollow(destination, blendTime, resetVelocity);
  } else {
    TweenTo(destination, blendTime, false);
  }
}

void CustomCameraControl::MoveBetween(engine::Transform& start, engine::Transform& destination,
                                      float blendTime, bool smoothFollow, bool resetVelocity) {
  Prepare();
  if (!GetCustomCamera()) return;
  if (!isCustomCameraActive_) EnableCustomCamera();
  // The cut has to come before the movement is set up, because both the blend and the follow start
  // from the camera's current pose. It is made even in the middle of a running shot.
  CutTo(start);
  if (smoothFollow) {
    MoveToAndSmoothFollow(destination, blendTime, resetVelocity);
  } else {
    TweenTo(destination, blendTime, false);
  }
}

void CustomCameraControl::MoveToAndTrackTransform(engine::Transform& destination,
                                                  engine::Transform& trackingTarget,
                                                  float blendTime, bool resetVelocity) {
  Prepare();
  // With eyes, the move starts from them again even when a shot is already running. Without them,
  // it starts from the custom camera's present place.
  if (engine::Transform* eyes = PlayerCamera()) {
    MoveBetween(*eyes, destination, blendTime, true, resetVelocity);
  } else {
    MoveTo(destination, blendTime, true, resetVelocity);
  }
  TrackTransform(trackingTarget, blendTime);
}

void CustomCameraControl::MoveBetweenAndTrackTransform(engine::Transform& start,
                                                       engine::Transform& destination,
                                                       engine::Transform& trackingTarget,
                                                       float blendTime, bool resetVelocity) {
  MoveBetween(start, destination, blendTime, true, resetVelocity);
  TrackTransform(trackingTarget, blendTime);
}

// Has to come after the follow is started, because MoveToAndSmoothFollow clears the tracking flag.
// The target affects only the rotation in FollowStep, so it does nothing while no follow is
// running.
void CustomCameraControl::TrackTransform(engine::Transform& trackingTarget, float blendTime) {
  trackingObject_ = &trackingTarget.Owner();
  inTrackingMode_ = true;
  cameraSmoothTime_ = blendTime;
}

void CustomCameraControl::MoveToPlayer(float blendTime) {
  // The blend ends at the pose the eyes have now, and motion is given back only when it completes.
  // Without eyes there is nothing to blend to, so the shot ends at once.
  if (engine::Transform* eyes = PlayerCamera()) {
    TweenTo(*eyes, blendTime, true);
  } else {
    KillTweens();
    inFollowMode_ = false;
    inTrackingMode_ = false;
    inPanningMode_ = false;
    DisableCustomCamera();
  }
}

// The followed object is held by reference, so the camera simply stops when the object is gone.
// Keeping the old velocity lets one follow run into the next without a halt; resetting it starts
// the new one from rest.
void CustomCameraControl::MoveToAndSmoothFollow(engine::Transform& followTrans, float smoothTime,
                                                bool resetVelocity) {
  followObject_ = &followTrans.Owner();
  KillTweens();
  if (resetVelocity) ResetVelocity();
  cameraSmoothTime_ = smoothTime;
  inPanningMode_ = false;
  inFollowMode_ = true;
  inTrackingMode_ = false;
}

void CustomCameraControl::TweenTo(engine::Transform& target, float blendTime, bool disableOnEnd) {
  inPanningMode_ = true;
  inFollowMode_ = false;
  inTrackingMode_ = false;
  KillTweens();
  engine::Transform* camera = GetCustomCamera();
  if (!camera) return;
  // The end pose is taken now; a target that moves afterwards is not followed.
  const engine::Vector3 endPosition = target.position();
  const engine::Vector3 endAngles = target.eulerAngles();
  // A time of zero or less is a cut. No tween is made, so the hand-back that a finished blend
  // would do has to happen here.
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
  handBackPending_ = disableOnEnd;
  // The tween callbacks look the camera up through this reference each time, so a camera destroyed
  // during the blend is no longer written to.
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
  // The start angles are taken once and not read back from the camera, since angles read from a
  // rotation may return in another equal form, such as 350 for -10. The end is then chosen
  // relative to them: from 350 to 10 degrees the short way is 20 degrees, while plain subtraction
  // would turn 340 the other way.
  const engine::Vector3 startAngles = camera->eulerAngles();
  rotationTween_ = engine::Tweens::To<engine::Vector3>(
                       [startAngles] { return startAngles; },
                       [pose](engine::Vector3 e) {
                         if (engine::Transform* t = pose()) t->SetEulerAngles(e);
                       },
                       engine::Tweens::ShortestEulerTarget(startAngles, endAngles), blendTime)
                       .SetEase(engine::Ease::OutSine)
                       .SetTarget(this);
  // Both tweens run for blendTime, so the completion of one is enough to close the blend.
  positionTween_.OnComplete([this, disableOnEnd] {
    blendDuration_ = 0.0f;
    handBackPending_ = false;
    if (disableOnEnd) {
      DisableCustomCamera();
      inPanningMode_ = false;
    }
  });
}

// Clears the bookkeeping of the blend together with its tweens. The mode flags and the choice of
// active camera stay as they are.
void CustomCameraControl::KillTweens() {
  positionTween_.Kill();
  rotationTween_.Kill();
  blendDuration_ = 0.0f;
  handBackPending_ = false;
}

void CustomCameraControl::StopTweens() {
  // Has to be read before KillTweens, which clears the flag. A blend that was returning to the
  // learner would otherwise be cut off with the custom camera still on and the learner still
  // frozen.
  const bool wasHandingBack = handBackPending_ && positionTween_.IsActive();
  KillTweens();
  if (wasHandingBack) {
    DisableCustomCamera();
    inPanningMode_ = false;
  }
}

// The smoothing functions carry their speed from frame to frame in these two vectors, so zeroing
// them makes the next follow start from rest.
void CustomCameraControl::ResetVelocity() {
  velocityRot_ = engine::Vector3(0, 0, 0);
  velocityPos_ = engine::Vector3(0, 0, 0);
}

void CustomCameraControl::PlayAnimation(const std::string& animName, bool disableAfterPlaying,
                                        DoneCallback doneCallback) {
  auto found = std::find_if(animations.begin(), animations.end(),
                            [&animName](const CameraAnimation& a) { return a.name == animName; });
  // An unknown name, or one whose clip did not load, leaves the current shot untouched, and the
  // callback is not called.
  if (found == animations.end() || !found->animation) return;
  Prepare();
  engine::AnimationPlayer* player = CameraAnimationPlayer();
  if (!player) return;
  KillTweens();
  ResetVelocity();
  inPanningMode_ = false;
  inFollowMode_ = false;
  if (doneCallback) animationDoneCallback_ = std::move(doneCallback);
  // Handing back afterwards applies only if this call turned the custom camera on. A clip played
  // in the middle of a shot leaves that camera active even when disableAfterPlaying is set.
  endAfterAnimation_ = false;
  if (!isCustomCameraActive_) {
    // From where the camera last was, not from the learner's eyes.
    EnableCustomCamera();
    endAfterAnimation_ = disableAfterPlaying;
  }
  // The camera exists here, since its animation player was found above. Its pose is kept so that
  // FinishAnimation can undo what the clip did before it hands the view back.
  engine::Transform& camera = *GetCustomCamera();
  posBeforeAnimation_ = camera.position();
  rotBeforeAnimation_ = camera.rotation();
  player->AddClip(found->animation, "anim");
  player->SetDefaultClip("anim");
  player->Play("anim");
  inAnimationMode_ = true;
}

void CustomCameraControl::FinishAnimation() {
  engine::Debug::Log("FINISHED PLAYING ANIM");
  inAnimationMode_ = false;
  // Copied before the callback runs, because a PlayAnimation call from inside it writes this flag
  // anew.
  const bool handBack = endAfterAnimation_;
  // Called once: a later animation started without a callback must not run this step again.
  DoneCallback callback = std::move(animationDoneCallback_);
  // Cleared before the call and not after it, so a callback stored by an animation that starts
  // inside the call is not wiped.
  animationDoneCallback_ = nullptr;
  if (callback) callback();
  // The callback may have started the next shot, which then owns the camera.
  if (handBack && !inAnimationMode_) {
    if (engine::Transform* camera = GetCustomCamera()) {
      camera->SetPosition(posBeforeAnimation_);
      camera->SetRotation(rotBeforeAnimation_);
    }
    DisableCustomCamera();
  }
}

// Switching off works at any quality level, while switching on needs level 3 or higher. At level 2
// a request to enable leaves the effect in whatever state it was.
void CustomCameraControl::ToggleDialogEffects(bool enable) {
  auto* effect = Owner().GetComponentInChildren<DepthOfFieldEffect>(true);
  if (!effect) return;
  if (!enable) {
    effect->SetEnabled(false);
  } else if (engine::QualitySettings::GetQualityLevel() >= kDialogEffectsQualityLevel) {
    effect->SetEnabled(true);
  }
}

void CustomCameraControl::LateUpdate() {
  if (inAnimationMode_) {
    engine::AnimationPlayer* player = CameraAnimationPlayer();
    // A missing player counts as finished, so the callback still runs and the animation mode does
    // not stay on for good.
    if (!player || !player->isPlaying()) FinishAnimation();
    return;
  }
  // Following waits for a running blend to end. It also waits while the time scale is 0, when
  // there is no frame time to smooth over.
  if (inFollowMode_ && !positionTween_.IsActive() && engine::Time::timeScale() > 0.0f) {
    FollowStep();
  }
}

void CustomCameraControl::FollowStep() {
  engine::Transform* camera = GetCustomCamera();
  engine::Transform* followed = FollowTransform();
  // With the followed object gone, the camera holds its last pose and the follow mode stays on.
  if (!camera || !followed) return;
  const float dt = engine::Time::deltaTime();
  engine::Quaternion desiredRotation = followed->rotation();
  engine::Transform* tracked = TrackingTransform();
  // If the tracked object is gone, the camera falls back to the rotation of the followed
  // viewpoint.
  if (inTrackingMode_ && tracked) {
    // The rotation the followed viewpoint would have if it turned to the subject; the
    // viewpoint itself is left as it is.
    trackRotation_ = engine::LookRotation(tracked->position() - followed->position());
    desiredRotation = trackRotation_;
  }
  // Each axis is smoothed by itself, with an angle version so that turning across 360 degrees
  // takes the short way. The velocity components are handed over so that their speed lasts into
  // the next frame.
  const engine::Vector3 current = camera->eulerAngles();
  const engine::Vector3 desired = engine::EulerFromQuaternion(desiredRotation);
  const engine::Vector3 angles(
      engine::SmoothDampAngle(current.x, desired.x, velocityRot_.x, cameraSmoothTime_, dt),
      engine::SmoothDampAngle(current.y, desired.y, velocityRot_.y, cameraSmoothTime_, dt),
      engine::SmoothDampAngle(current.z, desired.z, velocityRot_.z, cameraSmoothTime_, dt));
  // A NaN written to the transform would be read back as the current value in the next frame and
  // never fade out, so such a step is skipped. Rotation and position are tested apart, so one can
  // still move when the other fails.
  if (!AnyNan(angles)) camera->SetEulerAngles(angles);
  const engine::Vector3 from = camera->position();
  const engine::Vector3 to = followed->position();
  const engine::Vector3 position(
      engine::SmoothDamp(from.x, to.x, velocityPos_.x, cameraSmoothTime_, dt),
      engine::SmoothDamp(from.y, to.y, velocityPos_.y, cameraSmoothTime_, dt),
      engine::SmoothDamp(from.z, to.z, velocityPos_.z, cameraSmoothTime_, dt));
  if (!AnyNan(position)) camera->SetPosition(position);
}

}  // namespace Core
