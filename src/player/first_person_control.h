#pragma once

#include <string>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "player/player_control.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Core {

// The learner's first-person controller: the control state machine's steps filled in. The body is
// this object (the character collider moves it, the navigation agent walks it); the camera is the
// child "Camera", whose local pitch is the learner's look up and down. The learner steers with
// keys and mouse (or, on phones, swipes); a look-at glides the body to stand the talk distance
// from a conversation partner and back; a fixed viewpoint is a jump; the camera's pitch drifts
// back to the default tilt; footsteps play while the body moves. The pose the body glides to
// during a look-at is held by a scene object of its own, "TargetCamera".
class FirstPersonControl : public PlayerControl {
 public:
  // Scene settings.
  bool enableMouseLook = false;  // look while the right button is held
  bool enableWalkOnLeftButton = false;
  bool enableMovement = true;  // keyboard walking and turning
  bool fpsControl = false;     // mouse look also pitches the camera
  float maxLookAngleUp = 40;   // degrees
  float maxLookAngleDown = 40;
  bool enableRotateOnScreenEdge = true;
  float rotateZone = 50;    // width of the edge zones in pixels
  float rotateSpeed = 40;   // top edge-turning speed, degrees per second
  float rotateLimit = 180;  // edge turning slows down once rotateSpeed x turning time reaches it
  bool invertTouchMoveX = false;
  bool invertTouchMoveY = false;
  bool dragDefaultCamAngle = true;  // the camera's pitch drifts back to the default tilt

  // Written by the settings menu; nothing here draws it.
  bool DrawCrossair = false;

  FirstPersonControl() = default;
  // Settings only, as for every component copy.
  FirstPersonControl(const FirstPersonControl& other);

  bool EnableMovement() const { return enableMovement; }
  void SetEnableMovement(bool value);
  bool EnableMouseLook() const { return enableMouseLook; }
  void SetEnableMouseLook(bool value);

  // Keeps the truth table that its readers were written against: true while the body's yaw is
  // still more than 1 degree from DestinationEulerAngles().y (still turning), false once it is
  // within 1 degree. The name says the opposite; the callers depend on this meaning.
  bool IsAtRotationTarget() const;
  // Edge turning is under way.
  bool IsRotating() const { return speed_ != 0; }
  // Takes the camera's current local pitch as the learner's own.
  void ResetYAngle();

  // Glides to a target: the body stands the talk distance from it, facing it.
  void MoveToTarget(engine::Transform* targetTransform);

  // Camera moves (those that say so do nothing while IsLocked()).
  void LookAtTargetObject(engine::Transform* aLookAt) override;  // unless locked
  void SetTargetPosition(const engine::Vector3& targetPosition) override;
  void SetCustomCameraPosition(const engine::Vector3& position,
                               const engine::Quaternion& rotation) override;
  void LookAtPlayer() override;  // unless locked
  // Unless the camera lock or IsLocked() holds.
  void MoveToPlayer() override;
  void MoveToNewPlayerPosition(const engine::Transform& newTransform) override;
  void ReturnToPlayer() override;  // unless locked
  void HardResetToPlayer() override;
  void ForceDefaultState() override;
  // Unless locked. A name that finds no scene object is a warning and changes nothing.
  void LookAtAbove(const std::string& targetObjectName) override;

  // Touch steering: a sideways swipe turns, an upright one walks.
  void TouchMove(int fingerId, engine::Vector2 screenPos, engine::Vector2 deltaPos) override;

  // The states' steps.
  void UpdatePlayerControl() override;
  void UpdateNavMeshController() override;
  void SmoothLookAt() override;
  void EndSmoothLookAt() override;

  // Read by tests and the terminal.
  engine::Transform* Target() const;
  engine::SceneObject* TargetCameraPosition() const { return targetCameraPosition_.Get(); }
  const engine::Vector3& TargetAveragePosition() const { return targetAveragePosition_; }
  const engine::Vector3& ReturnPosition() const { return returnPosition_; }
  const engine::Quaternion& ReturnRotation() const { return returnRotation_; }
  bool HasCustomCamera() const { return hasCustomCamera_; }
  float TimeInState() const { return timeInState_; }
  float CamRotYAngle() const { return camRotYAngle_; }
  float EdgeTurnSpeed() const { return speed_; }
  bool IsMoving() const { return isMoving_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The desktop steering: keys, mouse look and edge turning.
  void ManipulateCamera();
  void EdgeTurn();
  void SlowDownEdgeTurn();
  // The aim point of a look-at: the target, shifted as the storyline asks.
  void ComputeAimPoint();
  // One smoothing step of the body's Euler angles and position towards a pose.
  void SmoothBodyTowards(const engine::Vector3& euler, const engine::Vector3& position,
                         float smoothTime);
  // The camera's pitch back towards the settings' default tilt.
  void DragTowardsDefaultCamAngle();
  void SmoothCameraPitch(float target);
  void TakeReturnPose();
  void JumpToReturnPose();
  void ReturnedFromLookAt();
  // The camera's local pitch in -180..180, and setting it keeping yaw and roll.
  float CameraPitch() const;
  void SetCameraLocalPitch(float pitch);

  // Run-time state.
  engine::Ref<engine::SceneObject> target_;  // its transform is what a look-at centres on
  engine::Ref<engine::SceneObject> targetCameraPosition_;
  engine::Vector3 targetAveragePosition_{0, 0, 0};
  engine::Vector3 returnPosition_{0, 0, 0};
  engine::Quaternion returnRotation_{1, 0, 0, 0};
  engine::Vector3 rotationVelocity_{0, 0, 0};  // of the body's three Euler angles
  engine::Vector3 positionVelocity_{0, 0, 0};
  float cameraPitchVelocity_ = 0;
  bool hasCustomCamera_ = false;
  float timeInState_ = 0;
  float camRotYAngle_ = 0;
  float sprintBoost_ = 0;
  bool leftKeyDown_ = false;
  bool rightKeyDown_ = false;
  float turnAngle_ = 0;
  double startTurnTime_ = kNoTurn;
  float speed_ = 0;
  bool isMoving_ = false;
  engine::Quaternion initialCameraRotation_{1, 0, 0, 0};

  static constexpr double kNoTurn = -1;
};

}  // namespace Core
