#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "player/i_player_controller.h"

namespace engine {
class AudioSource;
class CharacterController;
class NavMeshAgent;
class SceneObject;
class Transform;
}  // namespace engine

namespace Core {

class MouseDrawing;
namespace Gui {
class Fader;
}

// The learner's control state machine: decides each frame who moves the body
// and the camera (the learner, click-to-walk, a camera move to a partner and
// back, or nobody), with a reference-counted pause that panels share, a
// camera lock, and a give-back flag that returns control only once the mouse
// button that started an interaction has been let go. The states' own steps
// are filled in by the first-person control.
class PlayerControl : public engine::Component, public IPlayerController {
 public:
  enum class SmoothMotion : int {
    PLAYER_CONTROLLER = 0,
    NAV_MESH_CONTROLLER = 1,
    LOOK_AT_TARGET = 2,
    LOOK_AT_ABOVE = 3,
    RETURNING = 4,
    FREEZE = 5,
  };
  static const char* SmoothMotionName(SmoothMotion state);

  // A ray in world space.
  struct Ray {
    engine::Vector3 origin;
    engine::Vector3 direction;
  };
  // The ray from a camera (its transform) through a screen point in pixels, origin at the bottom
  // left. Without a function set, the camera object's lens gives the ray; an object without one
  // is taken as a pinhole camera with a vertical field of view of 60 degrees and the screen's
  // aspect.
  using ScreenRay = std::function<Ray(const engine::Transform& camera, engine::Vector2 screenPos)>;
  static void SetScreenRay(ScreenRay screenRay);
  static Ray ScreenPointToRay(const engine::Transform& camera, engine::Vector2 screenPos);

  // Scene settings.
  bool debug = true;  // diagnostic log lines
  float gravity = 9.81f;
  float walkSpeed = 0.8f;
  bool doFreezeToFloor = true;
  bool enableNavMeshNavigation = false;  // taps walk the learner
  std::int32_t navMeshLayerMask = 0;     // layers the click-to-walk ray hits
  bool alwaysMouseLook = false;
  bool strafeWithArrows = false;
  bool strafeWithAD = false;
  bool audioOnPause = false;  // keep the sound on while paused
  float footstepAudioDelay = 0.65f;
  // Raised once when a walk ends.
  engine::Event<> onNavmeshControllerReachedDestination;
  engine::Ref<engine::AudioSource> footStepAudio;

  PlayerControl() = default;
  PlayerControl(const PlayerControl& other);

  bool ShowDebugLogs() const { return debug; }
  void SetShowDebugLogs(bool value) { debug = value; }
  bool EnableNavMeshNavigation() const { return enableNavMeshNavigation; }
  void SetEnableNavMeshNavigation(bool value) { enableNavMeshNavigation = value; }
  bool StrafeWithArrows() const { return strafeWithArrows; }
  void SetStrafeWithArrows(bool value) { strafeWithArrows = value; }
  bool StrafeWithAD() const { return strafeWithAD; }
  void SetStrafeWithAD(bool value) { strafeWithAD = value; }
  float Gravity() const { return gravity; }
  float WalkSpeed() const { return walkSpeed; }
  bool AlwaysMouseLook() const { return alwaysMouseLook; }
  engine::AudioSource* FootStepAudio() const;
  engine::Event<>& OnNavmeshControllerReachedDestination() {
    return onNavmeshControllerReachedDestination;
  }

  SmoothMotion State() const { return state_; }
  // Logs (with debug); FREEZE also clears a pending give-back.
  void SetState(SmoothMotion state);
  bool IsPlayerControlled() const {
    return state_ == SmoothMotion::PLAYER_CONTROLLER || state_ == SmoothMotion::NAV_MESH_CONTROLLER;
  }

  // Reference-counted pause: the first pause freezes control, frees the
  // cursor and (unless audioOnPause) mutes the sound; the last unpause brings
  // back the state and cursor freedom saved then, time scale 1 and volume 1.
  // `stopTime` only appears in the log line.
  void Pause(bool pause, bool stopTime);
  bool IsPaused() const { return pauseCounter_ > 0; }
  int PauseCounter() const { return pauseCounter_; }

  // Frees the pointer (lock mode free) or locks it.
  void FreeCursor(bool doFree);

  // While true the state's step is replaced by FreezeUpdate.
  bool LockCameraState() const { return lockCameraState_; }
  void SetLockCameraState(bool value);

  bool IsTalking() const { return isTalking_; }
  void SetIsTalking(bool value) { isTalking_ = value; }

  // Give-back flag: control returns to `smoothMotion` on the first frame in
  // which the left mouse button is neither held, pressed nor released.
  void GiveBackPlayerControlNextTick(SmoothMotion smoothMotion);
  bool ReturnToPlayerControlNextTick() const { return returnToPlayerControlNextTick_; }
  void SetReturnToPlayerControlNextTick(bool value) { returnToPlayerControlNextTick_ = value; }

  // The scene's software cursor, found on first use (and again once it is gone); null when the
  // scene has none.
  MouseDrawing* Mouse();

  // The screen fader on this control's own object, looked up at every call; null without one.
  Gui::Fader* Fader() const;
  // The learner's first-person camera: the child object named "Camera"; null without one.
  engine::Transform* PlayerCamera() const;
  // Switches the camera's object on or off.
  void ActivateCamera(bool activate);
  // The body and the agent that walks it, both on this object; null without them.
  engine::CharacterController* BodyCollider() const;
  engine::NavMeshAgent* Agent() const;

  // Plain flags and values of the contract.
  engine::Vector3 Velocity() const { return velocity_; }
  void SetVelocity(const engine::Vector3& value) { velocity_ = value; }
  bool IsLocked() const { return isLocked_; }
  void SetIsLocked(bool value) { isLocked_ = value; }
  bool ShouldHandleArrival() const { return shouldHandleArrival_; }
  void SetShouldHandleArrival(bool value) { shouldHandleArrival_ = value; }
  bool IsDestinationRotationSet() const { return isDestinationRotationSet_; }
  void SetIsDestinationRotationSet(bool value) { isDestinationRotationSet_ = value; }
  engine::Vector3 DestinationEulerAngles() const { return destinationEulerAngles_; }
  void SetDestinationEulerAngles(const engine::Vector3& value) { destinationEulerAngles_ = value; }
  bool IsDragging() const { return isDragging_; }
  void SetIsDragging(bool value) { isDragging_ = value; }
  void SetDeltaPosition(const engine::Vector3& value) { deltaPosition_ = value; }
  float NavigationStoppingDistance() const { return navigationStoppingDistance_; }
  bool CanUserAbortNavigation() const {
    return !disableNavigationAbortUntilNextDestinationIsReached_;
  }

  // --- walking on the navigation mesh
  // Click-to-walk: the floor point under the screen position (pixels, origin bottom left), unless
  // the settings panel is up, the point is in one of the two button corners, or the ray hits an
  // interaction or (by default) anything but the floor.
  void WalkToScreenPosition(engine::Vector2 screenPos);
  // showNavIcon puts the hub's walk marker at the end of the path; without it the marker hides.
  void WalkToDestination(const engine::Vector3& dest, bool shouldHandleArrival, bool showNavIcon);
  void WalktToDestinationWithDistance(const engine::Vector3& dest, float stoppingDistance);
  // Ends by turning to destRot (x pitch, y yaw; the pitch only with setCameraOrientation).
  void WalkToDestinationWithDirection(const engine::Vector3& dest, const engine::Vector3& destRot,
                                      bool setCameraOrientation, float stopDistance,
                                      bool showNavIcon);
  // Ends by facing lookTarget; with canUserAbort false the learner cannot break the walk off.
  void WalkToDestinationAndLookAtTransform(const engine::Vector3& dest,
                                           engine::Transform* lookTarget, float stopDistance,
                                           bool canUserAbort);
  // Ends a walk: raises the arrival event once per armed walk, stops the agent, gives control
  // back. Nothing outside NAV_MESH_CONTROLLER.
  void StopNavigation();
  // Whether the body is within the stopping distance of the destination, horizontally.
  bool IsNavmeshControllerAtDestination() const;
  // One smoothing step of the body's yaw (and, when asked, the camera's pitch) to the end
  // rotation.
  void TurnTowardsDestination();
  // Aims the end rotation from the camera at the look target and takes one smoothing step there.
  void LookAtTransform();
  // The body's world yaw, keeping pitch and roll.
  void SetCameraYaw(float angle);
  // The camera's world pitch, keeping yaw and roll.
  static void SetCameraPitch(engine::Transform& camera, float angle);

  // --- touch hooks, screen positions in pixels
  virtual void TouchStart(int fingerId, engine::Vector2 screenPos);
  virtual void TouchEnd(int fingerId, engine::Vector2 screenPos);
  // Breaks off a walk.
  virtual void TouchMove(int fingerId, engine::Vector2 screenPos, engine::Vector2 deltaPos);
  // Walks there, with click-to-walk on and the learner in control.
  virtual void TouchTap(int fingerId, engine::Vector2 screenPos);

  // --- camera moves to a conversation partner and back. Their steps belong to the first-person
  // control; this control has none, so here each one only logs a warning that it was not done.
  // Glides the body to stand the talk distance from the target, facing it.
  virtual void LookAtTargetObject(engine::Transform* aLookAt);
  // Moves the look-at target.
  virtual void SetTargetPosition(const engine::Vector3& targetPosition);
  // Glides the body to a pose given from outside.
  virtual void SetCustomCameraPosition(const engine::Vector3& position,
                                       const engine::Quaternion& rotation);
  // Glides back to the pose the look-at began from (or to a new one).
  virtual void LookAtPlayer();
  virtual void MoveToPlayer();
  virtual void MoveToNewPlayerPosition(const engine::Transform& newTransform);
  // Jumps back to where the look-at began, or takes the current pose as that place.
  virtual void ReturnToPlayer();
  virtual void HardResetToPlayer();
  // Jumps to a fixed viewpoint, the scene object of that name.
  virtual void LookAtAbove(const std::string& targetObjectName);

  // Footsteps while the learner moves: one every footstepAudioDelay seconds at a random pitch.
  void MakeWalkSound();

  float StartPosY() const { return startPosY_; }
  bool CanPause() const { return canPause_; }
  void SetCanPause(bool value) { canPause_ = value; }

  // The controller contract.
  void Freeze() override;
  void Unfreeze() override;
  // Reports the camera lock, not the FREEZE state: callers that read it (the achievements, the
  // tutorials) mean "the settings menu holds the camera". A frozen state shows in State().
  bool IsFrozen() const override { return lockCameraState_; }
  void SetPosition(const engine::Transform& target) override;
  bool IsMovingForward() const override { return isMovingForward_; }
  bool IsMovingBackward() const override { return isMovingBackward_; }
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool value) override { enabled_ = value; }
  engine::Vector3 DeltaPosition() const override { return deltaPosition_; }
  // The device preference "sensetivity", default 1, read at every use.
  float AxisSensitivity() const override;
  void SetAxisSensitivity(float sensitivity) override;

  // The states' steps; the learner's steering and the look-at states are the first-person
  // control's, so they are empty here.
  virtual void UpdatePlayerControl() {}
  // The arrival handling of a walk.
  virtual void UpdateNavMeshController();
  virtual void FreezeUpdate() {}
  virtual void SmoothLookAt() {}
  virtual void EndSmoothLookAt() {}
  virtual void ForceDefaultState() { SetState(SmoothMotion::PLAYER_CONTROLLER); }

 protected:
  void Awake() override;
  void Update() override;
  // Lets the learner break the current walk off again (or not).
  void SetCanUserAbortNavigation(bool value) {
    disableNavigationAbortUntilNextDestinationIsReached_ = !value;
  }

  bool isMovingForward_ = false;
  bool isMovingBackward_ = false;

 public:
  // The scene fields of this control, for its own registration and its kinds' (registrations run
  // in no fixed order, so a kind cannot count on finding them through its base).
  template <class T>
  static engine::TypeRegistry::Builder<T>& SceneFields(engine::TypeRegistry::Builder<T>& builder);

 private:
  // The warning of a camera move that this control does not make.
  void NoCameraMove(const char* operation) const;
  void RunStateStep();
  // Starts a walk to dest: the state and the agent's destination.
  bool BeginWalk(const engine::Vector3& dest);
  // Puts the hub's walk marker (when the scene has one) at the walk's end, or hides it.
  void ShowWalkMarker(bool show);
  float YawStep(float target);
  void PitchStep(float target);

  SmoothMotion state_ = SmoothMotion::PLAYER_CONTROLLER;
  SmoothMotion stateBeforePause_ = SmoothMotion::PLAYER_CONTROLLER;
  SmoothMotion giveBackControlState_ = SmoothMotion::PLAYER_CONTROLLER;
  int pauseCounter_ = 0;
  bool cursorFreeBeforePause_ = true;
  bool lockCameraState_ = false;
  bool isTalking_ = false;
  bool returnToPlayerControlNextTick_ = false;
  bool canPause_ = false;
  bool enabled_ = false;
  float startPosY_ = 0;
  engine::Vector3 deltaPosition_{0, 0, 0};
  engine::Ref<MouseDrawing> mouse_;
  engine::Ref<engine::NavMeshAgent> agent_;
  engine::Ref<engine::CharacterController> bodyCollider_;
  engine::Ref<engine::SceneObject> lookAtTransform_;  // its transform is the look target
  engine::Vector3 velocity_{0, 0, 0};
  engine::Vector3 destinationEulerAngles_{0, 0, 0};
  float navigationStoppingDistance_ = kDefaultStoppingDistance;
  float destinationYRotationVelocity_ = 0;
  float destinationXRotationVelocity_ = 0;
  float stepTime_ = 0;
  bool disableNavigationAbortUntilNextDestinationIsReached_ = false;
  bool isNavmeshControllerReachedDestinationEventFired_ = false;
  bool hasDestinationTransformLookTarget_ = false;
  bool hasDestinationCameraYaw_ = false;
  bool isLocked_ = false;
  bool shouldHandleArrival_ = false;
  bool isDestinationRotationSet_ = false;
  bool isDragging_ = false;

  static constexpr float kDefaultStoppingDistance = 0.5f;
};

template <class T>
engine::TypeRegistry::Builder<T>& PlayerControl::SceneFields(
    engine::TypeRegistry::Builder<T>& builder) {
  // The members as members of T, which is what the builder takes.
  auto own = []<class M>(M PlayerControl::*member) { return static_cast<M T::*>(member); };
  return builder.Field("debug", own(&PlayerControl::debug))
      .Field("gravity", own(&PlayerControl::gravity))
      .Field("walkSpeed", own(&PlayerControl::walkSpeed))
      .Field("doFreezeToFloor", own(&PlayerControl::doFreezeToFloor))
      .Field("enableNavMeshNavigation", own(&PlayerControl::enableNavMeshNavigation))
      .Field("navMeshLayerMask", own(&PlayerControl::navMeshLayerMask))
      .Field("alwaysMouseLook", own(&PlayerControl::alwaysMouseLook))
      .Field("strafeWithArrows", own(&PlayerControl::strafeWithArrows))
      .Field("strafeWithAD", own(&PlayerControl::strafeWithAD))
      .Field("audioOnPause", own(&PlayerControl::audioOnPause))
      .Field("footstepAudioDelay", own(&PlayerControl::footstepAudioDelay))
      .Field("footStepAudio", [](T& control, const nlohmann::json& j) {
        engine::SceneObject* object = engine::SceneFile::ResolveRef(j);
        control.footStepAudio = object ? object->GetComponent<engine::AudioSource>() : nullptr;
      });
}

}  // namespace Core
