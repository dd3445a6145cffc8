#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/tween/tweener_handle.h"
#include "foundation/highlander.h"

namespace engine {
class AnimationPlayer;
class Camera;
class SceneObject;
class Transform;
struct AnimationClip;
}  // namespace engine

namespace Core {

class Character;

// The depth-of-field image effect of a camera. Headless nothing is drawn: whether it is
// enabled is what the dialog shots switch and what tests observe.
class DepthOfFieldEffect : public engine::Component {};

// A named authored shot, set in the scene: {"name": "GalleyPan", "animation": "camera/GalleyPan"}
// (the clip asset's resource path).
struct CameraAnimation {
  std::string name;
  std::shared_ptr<const engine::AnimationClip> animation;

  const std::string& Name() const { return name; }
  const std::shared_ptr<const engine::AnimationClip>& Animation() const { return animation; }
};

// The second camera that timelines and scripts take over for cinematic shots: it cuts or blends
// from the learner's eyes to a viewpoint, follows a moving viewpoint, keeps a subject in view,
// plays authored camera animations and hands back. While it is on, the learner's own camera is
// off and the learner's control is frozen. Headless: the camera is a scene object whose pose is
// the shot; the blend, follow and animation state is kept as data.
class CustomCameraControl : public Utilities::Highlander<CustomCameraControl> {
 public:
  using DoneCallback = std::function<void()>;

  // Scene setting; made when the scene starts when unset.
  engine::Ref<engine::SceneObject> customCamera;
  // Scene setting: the named shots PlayAnimation plays.
  std::vector<CameraAnimation> animations;
  // Switch the cameras' sound listeners with the cameras. Set when the scene starts: false when
  // the cinematic camera had to be made beside a camera on the learner's own object.
  bool toggleAudioListener = true;

  bool IsCustomCameraActive() const { return isCustomCameraActive_; }
  void SetIsCustomCameraActive(bool value) { isCustomCameraActive_ = value; }
  // Null before the scene has started.
  engine::Transform* GetCustomCamera() const;
  engine::Transform* PlayerCamera() const;
  // The camera components of the two (null when the object has none).
  engine::Camera* CustomCameraComponent() const;
  engine::Camera* PlayerCameraComponent() const;

  void EnableCustomCamera();
  void DisableCustomCamera();
  // Switches the camera, and with it the physics pointer ray caster on its object and, when
  // toggleAudioListener is set, the sound listener there.
  void SetCameraEnabledState(engine::Camera* camera, bool isEnabled);

  // A named camera angle on a character: its first child of that name, in hierarchy order,
  // inactive ones included.
  bool SetCustomCamera(const std::string& cameraAngleName, Character* npc, float blendingTime,
                       bool smoothFollow);
  void SetCustomCamera(engine::Transform& cameraPosition, float blendTime);
  bool MoveToNamedChild(engine::SceneObject& object, const std::string& childName,
                        float blendingTime, bool smoothFollow, bool resetVelocity);
  // From the learner's eyes when the camera is off, else from where it is.
  void MoveTo(engine::Transform& destination, float blendTime, bool smoothFollow,
              bool resetVelocity);
  // Always cuts to `start` first.
  void MoveBetween(engine::Transform& start, engine::Transform& destination, float blendTime,
                   bool smoothFollow, bool resetVelocity);
  // From the learner's eyes, following `destination` while aiming at `trackingTarget`.
  void MoveToAndTrackTransform(engine::Transform& destination, engine::Transform& trackingTarget,
                               float blendTime, bool resetVelocity);
  void MoveBetweenAndTrackTransform(engine::Transform& start, engine::Transform& destination,
                                    engine::Transform& trackingTarget, float blendTime,
                                    bool resetVelocity);
  // Aims a running follow at `trackingTarget`; without a follow nothing visible changes.
  void TrackTransform(engine::Transform& trackingTarget, float blendTime);
  // Blends back to the learner's eyes and hands back at the end.
  void MoveToPlayer(float blendTime);
  void StopCustomCamera(float blendingTime) { MoveToPlayer(blendingTime); }
  void MoveToAndSmoothFollow(engine::Transform& followTrans, float smoothTime, bool resetVelocity);
  void TweenTo(engine::Transform& target, float blendTime, bool disableOnEnd);
  // Stops a running blend where it is. A blend that was handing back hands back now: otherwise
  // nothing would ever give the learner control again.
  void StopTweens();
  void ResetVelocity();

  // Plays the named shot; an unknown name does nothing. The callback runs once, when this
  // animation (or one started after it without a callback of its own) ends. On a camera that
  // was off, disableAfterPlaying hands back at the end, after the callback.
  void PlayAnimation(const std::string& animName, bool disableAfterPlaying,
                     DoneCallback doneCallback = {});

  // The depth-of-field effect in the children: on only at quality level 3 or higher, off always.
  void ToggleDialogEffects(bool enable);

  // State of the shot, for callers and tests.
  bool InPanningMode() const { return inPanningMode_; }
  bool InFollowMode() const { return inFollowMode_; }
  bool InTrackingMode() const { return inTrackingMode_; }
  bool InAnimationMode() const { return inAnimationMode_; }
  float CameraSmoothTime() const { return cameraSmoothTime_; }
  engine::Transform* FollowTransform() const;
  engine::Transform* TrackingTransform() const;
  const engine::Quaternion& TrackRotation() const { return trackRotation_; }
  // The blend under way; zero when none runs.
  float BlendDuration() const { return blendDuration_; }

 protected:
  void OnStart() override;
  void OnOnDestroy() override;
  void LateUpdate() override;

 private:
  // Finds the learner's eyes and makes the cinematic camera when the scene gave none; once.
  void Prepare();
  void MakeCustomCamera();
  engine::AnimationPlayer* CameraAnimationPlayer() const;
  void FinishAnimation();
  void FollowStep();
  void SetFreeze(bool freeze);
  // Puts the cinematic camera at the transform's pose.
  void CutTo(const engine::Transform& pose);
  // Kills the blend without handing back: a new shot takes over from it.
  void KillTweens();

  engine::Ref<engine::SceneObject> playerCamera_;
  engine::Ref<engine::SceneObject> followObject_;
  engine::Ref<engine::SceneObject> trackingObject_;
  engine::TweenerHandle<engine::Vector3> positionTween_;
  engine::TweenerHandle<engine::Vector3> rotationTween_;
  DoneCallback animationDoneCallback_;
  engine::Quaternion trackRotation_{1, 0, 0, 0};
  engine::Vector3 posBeforeAnimation_{0, 0, 0};
  engine::Quaternion rotBeforeAnimation_{1, 0, 0, 0};
  float cameraSmoothTime_ = 0.0f;
  float blendDuration_ = 0.0f;
  engine::Vector3 velocityRot_{0, 0, 0};
  engine::Vector3 velocityPos_{0, 0, 0};
  bool inPanningMode_ = false;
  bool inFollowMode_ = false;
  bool inTrackingMode_ = false;
  bool inAnimationMode_ = false;
  bool endAfterAnimation_ = false;
  // The running blend ends by handing back.
  bool handBackPending_ = false;
  bool isCustomCameraActive_ = false;
  bool prepared_ = false;
};

}  // namespace Core
