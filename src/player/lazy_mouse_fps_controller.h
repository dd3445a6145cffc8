#pragma once

#include <cstdint>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "foundation/highlander.h"
#include "player/i_player_controller.h"

namespace engine {
class Camera;
class CharacterController;
class SceneObject;
class Transform;
}  // namespace engine

namespace Core {

// A first-person controller that looks where a free virtual cursor points: each frame the view
// turns smoothly towards the cursor while the cursor is pulled back to the screen centre, so the
// view follows the pointer lazily. Keys walk the body with acceleration and braking. A platform
// tracker, a marker that rides on whatever platform is under the body, carries the body along
// with the platform's movement and turning. It runs in the late phase of the frame so that it
// sees the poses other components set in the same frame. It starts frozen.
class LazyMouseFPSController : public Utilities::Highlander<LazyMouseFPSController>,
                               public IPlayerController {
 public:
  // Below this distance of the cursor from the centre (normalised units) the view does not turn.
  static constexpr float C_normalizedCursorOffsetThreshold = 0.0075f;

  // Scene settings.
  float maxWalkSpeed = 2;
  float forwardAcceleration = 0.1f;    // speed added per frame
  float backwardsAcceleration = 0.1f;  // speed removed per frame
  float deceleration = 5;              // braking, units per second squared
  float runSpeedModifier = 1.5f;       // with left Shift, in the editor only
  float smoothTime = 0.5f;
  bool isPitchClampingEnabled = false;
  float lookPitchLimit = 40;
  bool isMouseLookEnabled = true;
  bool isMovementEnabled = true;
  bool isPhysicsInteractionEnabled = true;
  engine::Ref<engine::SceneObject> collisionOffsetter;
  engine::Ref<engine::SceneObject> platformTracker;
  std::int32_t platformLayer = 0;
  bool fadeCursorToScreenEdges = false;
  bool _enableDebug = false;

  bool IsTransient() const override { return false; }
  void OnAwake() override;
  void OnStart() override;

  // Plain properties.
  float MaxWalkSpeed() const { return maxWalkSpeed; }
  void SetMaxWalkSpeed(float value) { maxWalkSpeed = value; }
  float ForwardAcceleration() const { return forwardAcceleration; }
  void SetForwardAcceleration(float value) { forwardAcceleration = value; }
  float BackwardsAcceleration() const { return backwardsAcceleration; }
  void SetBackwardsAcceleration(float value) { backwardsAcceleration = value; }
  float Deceleration() const { return deceleration; }
  void SetDeceleration(float value) { deceleration = value; }
  float Speed() const { return speed_; }
  void SetSpeed(float value) { speed_ = value; }
  float SmoothTime() const { return smoothTime; }
  void SetSmoothTime(float value) { smoothTime = value; }
  bool IsMouseLookEnabled() const { return isMouseLookEnabled; }
  void SetIsMouseLookEnabled(bool value) { isMouseLookEnabled = value; }
  bool IsMovementEnabled() const { return isMovementEnabled; }
  void SetIsMovementEnabled(bool value) { isMovementEnabled = value; }
  bool IsPhysicsInteractionEnabled() const { return isPhysicsInteractionEnabled; }
  void SetIsPhysicsInteractionEnabled(bool value) { isPhysicsInteractionEnabled = value; }
  bool FadeCursorToScreenEdges() const { return fadeCursorToScreenEdges; }
  void SetFadeCursorToScreenEdges(bool value) { fadeCursorToScreenEdges = value; }

  // The controller contract.
  void Freeze() override;
  void Unfreeze() override;
  bool IsFrozen() const override { return !isMouseLookEnabled && !isMovementEnabled; }
  void SetPosition(const engine::Transform& target) override;
  bool IsMovingForward() const override;
  bool IsMovingBackward() const override;
  bool Enabled() const override { return enabled(); }
  void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
  engine::Vector3 DeltaPosition() const override { return previousInputDelta_; }
  float AxisSensitivity() const override;
  void SetAxisSensitivity(float sensitivity) override;

  void ReEnableMouseLook();
  // Turns body and camera at once to face the target and puts the cursor on it.
  void LookAtInstant(const engine::Transform& target);
  // Puts the cursor on the target's screen point when the camera sees it.
  void PointAt(const engine::Transform& target);

  // Read by tests.
  engine::Camera* ViewCamera() const { return camera_.Get(); }
  engine::SceneObject* CurrentGround() const { return currentGroundTransform_.Get(); }
  const engine::Vector3& MousePointerRayDirection() const { return mousePointerRayDirection_; }

 protected:
  void LateUpdate() override;

 private:
  void LookStep();
  void TurnTowards(const engine::Vector3& direction);
  void RestrictPitch(float maxPitch);
  void MovementStep();
  // The platform under the body; the platform's movement this frame.
  engine::Vector3 TrackPlatform(engine::Transform& body);
  void CastPointerRay();
  void RecordTrackerPose();
  bool TrackerOnPlatform() const;
  // The angle between the last own movement and a direction, both flattened onto the body's
  // horizontal plane.
  float FlatAngleOfLastMove(const engine::Vector3& direction) const;

  float speed_ = 0;
  engine::Ref<engine::Camera> camera_;
  engine::Ref<engine::CharacterController> bodyCollider_;
  engine::Vector3 mousePointerRayOrigin_{0, 0, 0};
  engine::Vector3 mousePointerRayDirection_{0, 0, 1};
  engine::Vector3 currentCursorCenteringVelocity_{0, 0, 0};
  float xCameraRotationVelocity_ = 0;
  float yCameraRotationVelocity_ = 0;
  engine::Ref<engine::SceneObject> currentGroundTransform_;
  engine::Vector3 previousTrackerPosition_{0, 0, 0};
  engine::Quaternion previousTrackerRotation_{1, 0, 0, 0};
  engine::Vector3 previousInputDelta_{0, 0, 0};
};

}  // namespace Core
