#pragma once

#include <string>

#include "app/message.h"
#include "characters/head_look.h"
#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
enum class HumanBodyBones : int;
class Animator;
class NavMeshAgent;
class SceneObject;
class Transform;
}  // namespace engine

// Makes a crew member walk, turn and look like a person. It sits on the character's object beside
// a navigation agent and an animator with root motion. The agent plans the path; the assistant
// feeds the animator "Speed" and "Angle", and the walk's own motion drives the agent. Standing, the
// body turns by "Angle" to a point. The head follows a smoothed look point through the animator's
// look-at, with random glances, and the eye bones aim at the target. Two parameter sets: one for
// ordinary moments, one for conversations with this character, switched on the dialog messages.
class FuseNpcAssistant : public engine::Component, public Core::HeadLookSets {
 public:
  // --- scene settings: the normal and the dialog look set (from HeadLookSets)
  float LeftRight_d() const { return leftRight_d; }
  void SetLeftRight_d(float value) { leftRight_d = value; }

  // --- tuning of the walk
  float speedDampTime = 0.15f;
  float directionResponseTime = 0.4f;

  // --- orders
  // The agent walks to `pos`; the flag becomes whether a specific transform is looked at.
  void WalkToPosition(const engine::Vector3& pos, bool EnableEyeLogic);
  // Walks to the object and lines up with it there.
  void WalkToAndAlignWithTrans(engine::Transform* trans);
  // Faces the object's forward once at the destination, and looks ahead along it.
  void AlignWithTrans(engine::Transform* trans);
  // Stops on the spot and faces the point (its height does not count).
  void TurnToPosition(const engine::Vector3& pos);
  void LookAtTrans(engine::Transform* trans, bool EnableEyeLogic);
  void StopLookAtPos(bool DisableEyeLogic);
  void TeleportToPosition(const engine::Vector3& pos);
  void TeleportToTransform(engine::Transform* trans);
  void StopWalking() { walkingAllowed = false; }
  void ResumeWalking() { walkingAllowed = true; }
  // Within 0.25 m of the agent's destination with no path being planned; true without an agent,
  // which cannot walk anywhere.
  bool IsAtDestination() const;

  // Signed degrees about up from t's forward to the level direction to pos; positive to the right.
  static float AngleToPosition(const engine::Transform& t, const engine::Vector3& pos);
  static float VectorAngleDiff(const engine::Vector3& vector1, const engine::Vector3& vector2,
                               const engine::Vector3& axis);

  // Bus handlers: a dialog with this character takes the dialog set; the end of any dialog the
  // normal one.
  void DialogStartHandler(const Core::MessageSystem::MessageData& payload);
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload);

  // --- working state, read by the activity setup and by tests
  // The active parameter set, the look points and the glances.
  Core::HeadLook look;
  float speed = 0.0f;
  float angle = 0.0f;
  bool updateVelocity = true;
  bool updateDirection = true;
  bool walkingAllowed = true;
  engine::Vector3 positionToTurnTo{0, 0, 0};
  bool lookAtSpecificTrans = false;
  bool useEyeLogic = false;
  bool inDialog = false;
  engine::Vector3 upToEye{0, 0, 0};

  engine::Transform* AlignmentTrans() const;
  engine::Transform* TransformToLookAt() const;
  engine::SceneObject* DesiredPosObject() const { return desiredPosObject_.Get(); }
  engine::SceneObject* DesiredDirObject() const { return desiredDirObject_.Get(); }
  engine::SceneObject* CurrentDirObject() const { return currentDirObject_.Get(); }
  engine::NavMeshAgent* Agent() const;
  engine::Animator* AnimatorOfCharacter() const;

  void Start() override;
  void Update() override;
  // The eyes, after the animation of the frame.
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void WalkAndTurn(float dt);
  void Look(float dt);
  void LookAhead(float dt);
  void RootMotionStep();
  void SetDestination(const engine::Vector3& pos);
  engine::Transform* Bone(engine::HumanBodyBones bone) const;
  float EyeHeight() const;

  engine::Ref<engine::NavMeshAgent> agent_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::SceneObject> alignmentTrans_;
  engine::Ref<engine::SceneObject> transformToLookAt_;
  engine::Ref<engine::SceneObject> desiredPosObject_;
  engine::Ref<engine::SceneObject> desiredDirObject_;
  engine::Ref<engine::SceneObject> currentDirObject_;
  int ikListener_ = 0;
  bool started_ = false;
};
