#pragma once

#include <any>

#include "characters/character_setup.h"
#include "characters/head_look.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Core {

// The rig of the characters the scenario scripts steer. It replaces the base's body turning and
// animator driving with a walk by root motion ("Speed" and "Angle" drive the walk, and the walk's
// motion drives the navigation agent), a smoothed head look through the animator's look-at IK
// with small random glances, eyes that follow a specific target within a cone, and two sets of
// look parameters: one for normal play, one while the character takes part in a dialog.
class FuseCharacterSetup : public CharacterSetup, public HeadLookSets {
 public:
  // --- scene settings: the normal and the dialog look set (from HeadLookSets), the eyes
  float eyeTrackingCutoffAngleHor = 20.0f;
  float eyeTrackingCutoffAngleVer = 13.0f;
  float eyeTrackingSpeed = 10.0f;
  float speedDampTime = 0.15f;
  float directionResponseTime = 0.4f;
  // Read only: where the head looks while standing at its destination, when set.
  engine::Ref<engine::SceneObject> alignmentTrans;

  // The head turns to `target`; the body keeps its facing.
  void LookAtTrans(engine::Transform* target, bool enableEyeLogic);
  // The head and eyes follow the object, and the body turns to it.
  void StartLookAt(engine::Transform* lookAtTransform) override;
  void StartLookAt(LookAtGetter lookAtGetter) override;
  // Back to looking ahead; the eyes are no longer driven.
  void StopLookAt() override;

  void MoveToNavigationTarget(const engine::Vector3& target) override;
  // Walks to the object and faces its forward there. It does not resume a stopped agent.
  void MoveToNavigationTargetAndAlign(engine::Transform* trans) override;
  void MoveToNavigationTargetAndAlign(const engine::Vector3& target,
                                      const engine::Vector3& dir) override;
  // Puts the character on the object's spot facing its forward, and keeps it there.
  void Teleport(engine::Transform* t);
  void StopWalking() { walkingAllowed_ = false; }
  void ResumeWalking() { walkingAllowed_ = true; }
  bool WalkingAllowed() const { return walkingAllowed_; }

  bool EnableHeadIk() const { return enableHeadIK_; }
  void SetEnableHeadIk(bool value) { enableHeadIK_ = value; }
  bool ContinuousTurning() const { return continuousTurning_; }
  void SetContinuousTurning(bool value) { continuousTurning_ = value; }
  bool ApplyAnimationToRoot() const { return applyAnimationToRoot_; }
  // On: the walk's turn goes to the body and the body is not turned by "Angle".
  void SetApplyAnimationToRoot(bool value);

  // Signed degrees about up from t's forward to the level direction to pos; positive to the right.
  static float AngleToPosition(const engine::Transform& t, const engine::Vector3& pos);
  static float VectorAngleDiff(const engine::Vector3& vector1, const engine::Vector3& vector2,
                               const engine::Vector3& axis);

  bool LookAtSpecificTrans() const { return lookAtSpecificTrans_; }
  bool UseEyeLogic() const { return useEyeLogic_; }
  bool InDialog() const { return inDialog_; }
  // The getter's answer while one is set, else the object; null when none or gone.
  engine::Transform* LookTarget() const;
  const engine::Vector3& PositionToTurnTo() const { return positionToTurnTo_; }
  const engine::Vector3& CurrentHeadLookAtPosition() const {
    return look_.currentHeadLookAtPosition;
  }
  const engine::Vector3& DesiredHeadLookAtPosition() const {
    return look_.desiredHeadLookAtPosition;
  }
  const engine::Vector3& UpToEye() const { return upToEye_; }
  float CurrentTurnWeight() const { return look_.currentTurnWeight; }
  float NewTurnWeight() const { return look_.active.turnWeight; }
  float TurnTime() const { return look_.active.turnTime; }
  bool RandomLook() const { return look_.active.randomLook; }
  float Speed() const { return speed_; }
  float Angle() const { return angle_; }
  bool UpdateVelocity() const { return updateVelocity_; }
  bool UpdateDirection() const { return updateDirection_; }
  engine::SceneObject* DesiredPosObject() const { return desiredPosObject_.Get(); }
  engine::SceneObject* DesiredDirObject() const { return desiredDirObject_.Get(); }
  engine::SceneObject* CurrentDirObject() const { return currentDirObject_.Get(); }

 protected:
  void Init() override;
  void UpdateAnimator() override;
  void UpdateLookAt() override;
  // The eyes, after all animation of the frame.
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void RecomputeUpToEye();
  void RootMotionStep();
  void IKPass(int layer);
  void DialogStartHandler(const std::any& payload);
  void DialogEndHandler(const std::any& payload);
  void EnableAgent();
  void LookTargetFromTargetMode(float dt);
  void LookTargetFromFreeMode(float dt);

  bool enableHeadIK_ = true;
  engine::Ref<engine::SceneObject> desiredPosObject_;
  engine::Ref<engine::SceneObject> desiredDirObject_;
  engine::Ref<engine::SceneObject> currentDirObject_;
  float speed_ = 0;
  float angle_ = 0;
  bool updateVelocity_ = true;
  bool updateDirection_ = true;
  bool continuousTurning_ = false;
  HeadLook look_;
  engine::Vector3 positionToTurnTo_{0, 0, 0};
  engine::Vector3 upToEye_{0, 0, 0};
  bool eyesStarted_ = false;
  engine::Quaternion previousLeftEyeRotation_{1, 0, 0, 0};
  engine::Quaternion previousRightEyeRotation_{1, 0, 0, 0};
  // The eyes' own pose below the head, taken when the rig wakes: where they rest undriven.
  engine::Quaternion leftEyeRestLocal_{1, 0, 0, 0};
  engine::Quaternion rightEyeRestLocal_{1, 0, 0, 0};
  bool lookAtSpecificTrans_ = false;
  bool useEyeLogic_ = false;
  bool walkingAllowed_ = true;
  bool inDialog_ = false;
  bool applyAnimationToRoot_ = false;
  engine::Ref<engine::SceneObject> lookTarget_;
  LookAtGetter lookGetter_;
  int ikListener_ = 0;
  bool busRegistered_ = false;
};

}  // namespace Core
