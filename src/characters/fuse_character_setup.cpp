/*
 * Moves a character by its animation and aims its head and eyes. UpdateAnimator turns the agent's
 * path or the turn point into animator parameters, and RootMotionStep hands the resulting motion
 * back to the agent and the body, turning by the angle_ that UpdateAnimator left. UpdateLookAt
 * picks the point to look at, IKPass applies it to the head, and LateUpdate sets the eye bones
 * over the animated pose. Orders to look or walk mostly set flags and points that these steps read
 * later. Init must run first, since it hooks the animator and the message bus, and OnDestroy
 * unhooks them.
 */
#include "characters/fuse_character_setup.h"

#include <cmath>
#include <memory>
#include <string>

#include "app/data_carrier.h"
#include "app/message.h"
#include "app/message_bus.h"
#include "app/message_listener.h"
#include "characters/root_motion_walk.h"
#include "dialogs/models/dialog.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh_agent.h"

namespace Core {
namespace {

constexpr float kRadToDeg = 57.29578f;
// Far enough that small drifts of the body hardly change its facing: 0.1 sideways turns the
// direction to a point 10 away by about 0.6 degrees.
constexpr float kTurnPointDistance = 10.0f;
constexpr float kAheadDistance = 2.0f;
const engine::Vector3 kUp(0, 1, 0);

// The lambda runs during static initialisation, which is what registers the type.
const bool kRegistered = [] {
  using F = FuseCharacterSetup;
  auto fields = engine::TypeRegistry::Register<F>("Core.FuseCharacterSetup");
  fields.BaseType<CharacterSetup>();
  // HeadLookSets is a second base beside CharacterSetup, so its fields are added separately.
  HeadLookSets::Fields<F>(fields);
  fields.Field("eyeTrackingCutoffAngleHor", &F::eyeTrackingCutoffAngleHor)
      .Field("eyeTrackingCutoffAngleVer", &F::eyeTrackingCutoffAngleVer)
      .Field("eyeTrackingSpeed", &F::eyeTrackingSpeed)
      .Field("speedDampTime", &F::speedDampTime)
      .Field("directionResponseTime", &F::directionResponseTime)
      .Field("enableHeadIK",
             [](F& f, const nlohmann::json& j) { f.SetEnableHeadIk(j.get<bool>()); })
      .Field("alignmentTrans", [](F& f, const nlohmann::json& j) {
        f.alignmentTrans = engine::SceneFile::ResolveRef(j);
      });
  return true;
}();

// Goes through Instance(), so code that runs at teardown must ask DataCarrier::Exists() first.
MessageSystem::MessageBus& Bus() { return DataCarrier::Instance().MessageBus(); }

// Above 180 a rotation's angle counts the short way round, so both ways read as a size.
float FoldedDegrees(float degrees) { return degrees > 180.0f ? 360.0f - degrees : degrees; }

}  // namespace

// Signed angle from vector1 to vector2 about axis, from -180 to 180. The cross product gives the
// sine part and the dot product the cosine, both scaled by the same lengths, so the vectors need
// not be normalised. The axis must have unit length and stand at right angles to both for the
// angle to be exact.
float FuseCharacterSetup::VectorAngleDiff(const engine::Vector3& vector1,
                                          const engine::Vector3& vector2,
                                          const engine::Vector3& axis) {
  return std::atan2(glm::dot(axis, glm::cross(vector1, vector2)), glm::dot(vector1, vector2)) *
         kRadToDeg;
}

// With forward (0,0,1) and pos one unit along +x, the angle from the direction to forward is -90,
// and the sign change makes it 90. Only the direction needs levelling: with its y at 0, a tilt of
// forward scales both parts alike and drops out. A pos straight above or below gives 0.
float FuseCharacterSetup::AngleToPosition(const engine::Transform& t, const engine::Vector3& pos) {
  engine::Vector3 d = pos - t.position();
  d.y = 0;
  return -VectorAngleDiff(d, t.forward(), kUp);
}

// Keeps just the height of the eye, or of the head bone, in the body's space, so the look starts
// straight above the feet.
void FuseCharacterSetup::RecomputeUpToEye() {
  const engine::Animator* animator = animator_.Get();
  const engine::Transform* eye =
      animator ? animator->GetBoneTransform(engine::HumanBodyBones::LeftEye) : nullptr;
  if (!eye && animator) eye = animator->GetBoneTransform(engine::HumanBodyBones::Head);
  // Without eye or head bones the look starts at the feet.
  const float height = eye ? GetTransform().InverseTransformPoint(eye->position()).y : 0.0f;
  upToEye_ = engine::Vector3(0, height, 0);
}

// The animator must be found before the eye height is measured, and the height before looking
// begins.
void FuseCharacterSetup::Init() {
  CharacterSetup::Init();
  engine::SceneObject& self = Owner();
  animator_ = self.GetComponent<engine::Animator>();
  speed_ = angle_ = 0;
  RecomputeUpToEye();
  look_.Begin(GetTransform(), NormalSet());
  inDialog_ = false;
  desiredPosObject_ = HeadLook::MakeHelper("DesiredPos_" + self.Name());
  desiredDirObject_ = HeadLook::MakeHelper("DesiredDir_" + self.Name());
  currentDirObject_ = HeadLook::MakeHelper("CurrentDir_" + self.Name());

  if (engine::Animator* animator = animator_.Get()) {
    // Both callbacks capture this, so they must be taken off again in OnDestroy before the object
    // goes.
    animator->SetRootMotionHandler([this] { RootMotionStep(); });
    ikListener_ = animator->AddIKPassListener([this](int layer) { IKPass(layer); });
    // Read here, before LateUpdate first writes to the eyes, so it is the rig's own pose. A
    // missing bone leaves the identity rotation.
    if (const engine::Transform* eye = animator->GetBoneTransform(engine::HumanBodyBones::LeftEye))
      leftEyeRestLocal_ = eye->localRotation();
    if (const engine::Transform* eye = animator->GetBoneTransform(engine::HumanBodyBones::RightEye))
      rightEyeRestLocal_ = eye->localRotation();
  }
  // The rig turns the body itself (by "Angle"); the agent only carries it along.
  if (engine::NavMeshAgent* agent = NavMeshAgent()) agent->updateRotation = false;

  Bus().Register(
      MessageSystem::Message::Type::DIALOG_START,
      MessageSystem::MessageListener::Member(this, &FuseCharacterSetup::DialogStartHandler));
  Bus().Register(
      MessageSystem::Message::Type::DIALOG_END,
      MessageSystem::MessageListener::Member(this, &FuseCharacterSetup::DialogEndHandler));
  busRegistered_ = true;
}

void FuseCharacterSetup::OnDestroy() {
  if (engine::Animator* animator = animator_.Get()) {
    animator->SetRootMotionHandler(nullptr);
    animator->RemoveIKPassListener(ikListener_);
  }
  // The flag covers a rig destroyed before Init, and Exists() covers a shutdown where the carrier
  // went first. No listener is stored: an equal one is built from the same object and method.
  if (busRegistered_ && DataCarrier::Exists()) {
    Bus().UnRegister(
        MessageSystem::Message::Type::DIALOG_START,
        MessageSystem::MessageListener::Member(this, &FuseCharacterSetup::DialogStartHandler));
    Bus().UnRegister(
        MessageSystem::Message::Type::DIALOG_END,
        MessageSystem::MessageListener::Member(this, &FuseCharacterSetup::DialogEndHandler));
  }
  busRegistered_ = false;
}

// --- looking

void FuseCharacterSetup::LookAtTrans(engine::Transform* target, bool enableEyeLogic) {
  RecomputeUpToEye();
  lookAtSpecificTrans_ = true;
  // Drops the glance offset left from the previous target.
  look_.tweekLookVector = engine::Vector3(0, 0, 0);
  // The object is held rather than the transform, so a destroyed target reads as null instead of
  // dangling. The getter must be cleared too, because LookTarget asks it first.
  lookTarget_ = target ? &target->Owner() : nullptr;
  lookGetter_ = nullptr;
  useEyeLogic_ = enableEyeLogic;
}

void FuseCharacterSetup::StartLookAt(engine::Transform* lookAtTransform) {
  // Kept as the body's look order too, for those who ask the rig what it turns to.
  CharacterSetup::StartLookAt(lookAtTransform);
  LookAtTrans(lookAtTransform, true);
  // Without a target the rig still enters target mode, and the head keeps the last point it looked
  // at.
  if (!lookAtTransform) return;
  engine::Vector3 to = lookAtTransform->position() - GetTransform().position();
  // A target on the spot gives no direction: the body keeps its turn point.
  if (glm::length(to) < 1e-5f) return;
  // From (0,0,0) with a target at (0,0,3) the turn point is (0,0,10). UpdateAnimator turns the
  // body towards it once the character is at its destination.
  positionToTurnTo_ = GetTransform().position() + kTurnPointDistance * glm::normalize(to);
}

void FuseCharacterSetup::StartLookAt(LookAtGetter lookAtGetter) {
  CharacterSetup::StartLookAt(lookAtGetter);
  // Moved only after the base has had its copy; the other order would hand the base an empty
  // getter.
  lookGetter_ = std::move(lookAtGetter);
  lookAtSpecificTrans_ = true;
  useEyeLogic_ = true;
  look_.tweekLookVector = engine::Vector3(0, 0, 0);
}

// Only the modes change. The target and the getter stay stored, so LookTarget still answers with
// them.
void FuseCharacterSetup::StopLookAt() {
  lookAtSpecificTrans_ = false;
  useEyeLogic_ = false;
}

engine::Transform* FuseCharacterSetup::LookTarget() const {
  // Asked anew on each call, so the getter may change its answer from frame to frame.
  if (lookGetter_) return lookGetter_();
  engine::SceneObject* object = lookTarget_.Get();
  return object ? &object->GetTransform() : nullptr;
}

// --- navigation

void FuseCharacterSetup::EnableAgent() {
  if (engine::NavMeshAgent* agent = NavMeshAgent()) agent->SetEnabled(true);
}

// The agent is enabled before the base gives it the order. useEyeLogic_ is left as it was, so eyes
// already driven go on in LateUpdate's look-ahead branch.
void FuseCharacterSetup::MoveToNavigationTarget(const engine::Vector3& target) {
  EnableAgent();
  CharacterSetup::MoveToNavigationTarget(target);
  lookAtSpecificTrans_ = false;
}

void FuseCharacterSetup::MoveToNavigationTargetAndAlign(engine::Transform* trans) {
  isNavigationStopped_ = false;
  EnableAgent();
  lookAtSpecificTrans_ = false;
  continuousTurning_ = false;
  // The agent and the flags above have already changed by now; the destination and the turn point
  // stay as they were.
  if (!trans) {
    engine::Debug::LogError(Owner().Name() + ": MoveToNavigationTargetAndAlign without a target",
                            this);
    return;
  }
  if (!HasAgentForOrder()) return;
  // A refused destination is only logged, and the turn point below is still set.
  if (!navMeshAgent_->SetDestination(trans->position())) {
    engine::Debug::LogWarning(Owner().Name() +
                                  ": the navigation agent is off the mesh and cannot walk to " +
                                  engine::ToText(trans->position()),
                              this);
  }
  // A point ahead of the spot rather than the spot itself gives the facing on arrival: for a
  // target at (5,0,0) with forward (0,0,1) it is (5,0,10).
  positionToTurnTo_ = trans->position() + kTurnPointDistance * trans->forward();
}

// dir is used at its given length: a unit vector puts the turn point 10 from the target, a shorter
// one nearer.
void FuseCharacterSetup::MoveToNavigationTargetAndAlign(const engine::Vector3& target,
                                                        const engine::Vector3& dir) {
  EnableAgent();
  lookAtSpecificTrans_ = false;
  CharacterSetup::MoveToNavigationTarget(target);
  positionToTurnTo_ = target + kTurnPointDistance * dir;
}

void FuseCharacterSetup::Teleport(engine::Transform* t) {
  if (!t) {
    engine::Debug::LogError(Owner().Name() + ": Teleport without a target", this);
    return;
  }
  engine::NavMeshAgent* agent = NavMeshAgent();
  // The agent is off while the transform is set, so it cannot pull the body back to its old place
  // on the mesh. The order at the end replaces any earlier destination, which would otherwise walk
  // the character away, and sets the turn point to hold the facing.
  if (agent) agent->SetEnabled(false);
  GetTransform().SetPosition(t->position());
  GetTransform().SetRotation(t->rotation());
  if (agent) agent->SetEnabled(true);
  MoveToNavigationTargetAndAlign(t);
}

void FuseCharacterSetup::SetApplyAnimationToRoot(bool value) {
  applyAnimationToRoot_ = value;
  if (value) {
    // Also stops UpdateAnimator from writing "Angle" at the destination, so the clip's own
    // rotation is the one that counts.
    updateDirection_ = false;
  } else {
    updateVelocity_ = true;
    updateDirection_ = true;
  }
}

// --- the frame

void FuseCharacterSetup::UpdateAnimator() {
  engine::Animator* animator = animator_.Get();
  if (!animator) return;
  const float dt = engine::Time::deltaTime();
  if (IsAtDestination()) {
    // Keeps RootMotionStep from pushing the agent with the last of the walk while "Speed" fades to
    // 0.
    updateVelocity_ = false;
    animator->SetFloat("Speed", 0.0f, speedDampTime, dt);
    // Before any order the turn point is unset and the body stays as it is.
    if (updateDirection_ && positionToTurnTo_ != engine::Vector3(0, 0, 0)) {
      angle_ = AngleToPosition(GetTransform(), positionToTurnTo_);
      animator->SetFloat("Angle", angle_);
    }
    return;
  }
  const engine::NavMeshAgent* agent = NavMeshAgent();
  if (!agent) return;
  updateVelocity_ = true;
  RootMotionWalk::Drive(*animator, GetTransform(), agent->desiredVelocity(), walkingAllowed_,
                        speedDampTime, dt, speed_, angle_);
}

// The animator reports movement per frame and the agent wants it per second: 0.03 in a frame of
// 0.02 is 1.5. A frame with dt 0 sets no velocity, which avoids the division by zero.
void FuseCharacterSetup::RootMotionStep() {
  engine::Animator* animator = animator_.Get();
  if (!animator) return;
  const float dt = engine::Time::deltaTime();
  engine::NavMeshAgent* agent = NavMeshAgent();
  engine::Transform& body = GetTransform();
  if (applyAnimationToRoot_) {
    if (agent && dt > 0) agent->SetVelocity(animator->deltaPosition() / dt);
    // Normalised each time, since the product of many small rotations would drift from unit
    // length.
    body.SetRotation(glm::normalize(body.rotation() * animator->deltaRotation()));
    return;
  }
  if (!agent || !agent->isActiveAndEnabled()) return;
  if (updateVelocity_ && dt > 0) {
    const engine::Vector3 velocity = animator->deltaPosition() / dt;
    // A NaN would spread into the agent's position, so such a frame leaves the velocity as it was.
    if (!glm::any(glm::isnan(velocity))) agent->SetVelocity(velocity);
  }
  if (updateDirection_) RootMotionWalk::Turn(body, angle_, directionResponseTime, dt);
}

void FuseCharacterSetup::LookTargetFromTargetMode(float dt) {
  // The horizontal glance is the dialog preset's in either mode.
  look_.GlanceAtTarget(GetTransform(), leftRight_d, inDialog_, dt);
  // A target that is gone leaves the last point looked at.
  if (const engine::Transform* target = LookTarget())
    look_.desiredHeadLookAtPosition = target->position();
}

void FuseCharacterSetup::LookTargetFromFreeMode(float dt) {
  const engine::Transform& body = GetTransform();
  const engine::Vector3 eye = body.position() + upToEye_;
  // Only tested for presence: the point looked at is then the turn point, raised to eye height.
  const engine::SceneObject* alignment = alignmentTrans.Get();
  const engine::Vector3 standing =
      alignment ? positionToTurnTo_ + upToEye_ : eye + kAheadDistance * body.forward();
  look_.desiredHeadLookAtPosition = standing;
  if (!IsAtDestination()) {
    const engine::NavMeshAgent* agent = NavMeshAgent();
    const std::vector<engine::Vector3> corners =
        agent ? agent->pathCorners() : std::vector<engine::Vector3>{};
    // More than two corners means the path has a bend. The head then looks 2 past its end: from
    // (0,0,0) with the last corner at (0,0,8), at (0,0,10) plus the eye height. A straight path
    // keeps the standing point.
    if (corners.size() > 2) {
      const engine::Vector3 last = corners.back();
      engine::Vector3 to = last - body.position();
      // On top of the last corner there is no direction to normalise, so forward stands in.
      to = glm::length(to) > 1e-5f ? glm::normalize(to) : body.forward();
      look_.desiredHeadLookAtPosition = last + kAheadDistance * to + upToEye_;
    }
  }
  look_.GlanceAhead(dt);
}

void FuseCharacterSetup::UpdateLookAt() {
  if (!desiredDirObject_ || !currentDirObject_ || !desiredPosObject_) return;
  const float dt = engine::Time::deltaTime();
  // The animation moves the eye bone, for instance when the character sits down, so the height is
  // measured again on each update.
  RecomputeUpToEye();
  const engine::Vector3 eye = GetTransform().position() + upToEye_;
  if (lookAtSpecificTrans_) {
    LookTargetFromTargetMode(dt);
  } else {
    LookTargetFromFreeMode(dt);
  }

  // Comes last, as it works from the desired point just chosen.
  look_.Follow(*desiredDirObject_, *currentDirObject_, *desiredPosObject_, eye, dt);
}

void FuseCharacterSetup::IKPass(int layer) {
  // One head: the base layer's pass places it.
  if (layer != 0 || !enableHeadIK_) return;
  engine::Animator* animator = animator_.Get();
  if (!animator) return;
  look_.ApplyLookAt(*animator);
}

void FuseCharacterSetup::LateUpdate() {
  if (!useEyeLogic_) return;
  engine::Animator* animator = animator_.Get();
  if (!animator) return;
  engine::Transform* leftEye = animator->GetBoneTransform(engine::HumanBodyBones::LeftEye);
  engine::Transform* rightEye = animator->GetBoneTransform(engine::HumanBodyBones::RightEye);
  if (!leftEye || !rightEye) return;
  // The first pass starts the blend from the current pose; otherwise the eyes would swing in from
  // the identity rotation.
  if (!eyesStarted_) {
    previousLeftEyeRotation_ = leftEye->rotation();
    previousRightEyeRotation_ = rightEye->rotation();
    eyesStarted_ = true;
  }
  // A target on the eye itself gives no direction, so the eye keeps its rotation.
  const auto pointAt = [](const engine::Transform& eyeBone, const engine::Vector3& target) {
    const engine::Vector3 to = target - eyeBone.position();
    return glm::length(to) > 1e-5f ? engine::LookRotation(glm::normalize(to)) : eyeBone.rotation();
  };
  // Reached when a walking order ended the look at a target but the eye logic stayed on. The eyes
  // go a third of the way from the head's current point to the desired one: with x at 0 and 3 and
  // no offset, to 1. They are set without smoothing, but stored so that a later target blends from
  // here.
  if (!lookAtSpecificTrans_) {
    const engine::Vector3 target =
        (2.0f * look_.currentHeadLookAtPosition + look_.desiredHeadLookAtPosition +
         look_.tweekLookVector) /
        3.0f;
    leftEye->SetRotation(pointAt(*leftEye, target));
    rightEye->SetRotation(pointAt(*rightEye, target));
    previousLeftEyeRotation_ = leftEye->rotation();
    previousRightEyeRotation_ = rightEye->rotation();
    return;
  }
  const engine::Vector3 target = look_.desiredHeadLookAtPosition + look_.tweekLookEyeVector;
  const engine::Quaternion leftGaze = pointAt(*leftEye, target);
  const engine::Transform* headBone = animator->GetBoneTransform(engine::HumanBodyBones::Head);
  const engine::Quaternion headRotation =
      headBone ? headBone->rotation() : GetTransform().rotation();
  // The head's rotation as seen from the left eye's gaze. This one eye decides for both, so they
  // never split between target and rest.
  const engine::Vector3 relative =
      engine::EulerFromQuaternion(glm::inverse(leftGaze) * headRotation);
  // An angle of 350 folds to 10, inside the default vertical limit of 13.
  const float pitch = FoldedDegrees(relative.x);
  const float yaw = FoldedDegrees(relative.y);
  const bool outsideCone = pitch > eyeTrackingCutoffAngleVer || yaw > eyeTrackingCutoffAngleHor;
  // Outside the cone the eyes go back to their rest below the head.
  const auto rest = [](const engine::Transform& eyeBone, const engine::Quaternion& local) {
    const engine::Transform* parent = eyeBone.parent();
    return parent ? parent->rotation() * local : local;
  };
  const engine::Quaternion leftGoal = outsideCone ? rest(*leftEye, leftEyeRestLocal_) : leftGaze;
  const engine::Quaternion rightGoal =
      outsideCone ? rest(*rightEye, rightEyeRestLocal_) : pointAt(*rightEye, target);
  // The share of the way covered in this frame: 0.02 seconds at the default speed of 10 gives 0.2.
  const float t = engine::Time::deltaTime() * eyeTrackingSpeed;
  // Blends from the stored rotation, not from the bone, because the animation may have posed the
  // bone anew since the last frame.
  previousLeftEyeRotation_ = engine::Slerp(previousLeftEyeRotation_, leftGoal, t);
  previousRightEyeRotation_ = engine::Slerp(previousRightEyeRotation_, rightGoal, t);
  leftEye->SetRotation(previousLeftEyeRotation_);
  rightEye->SetRotation(previousRightEyeRotation_);
}

// --- dialog presets

void FuseCharacterSetup::DialogStartHandler(const std::any& payload) {
  // The pointer form of any_cast gives null on a wrong type instead of throwing, so a payload of
  // another shape is ignored.
  const auto* items = std::any_cast<MessageSystem::ObjectArray>(&payload);
  if (!items || items->empty()) return;
  const auto* dialog = std::any_cast<std::shared_ptr<Dialogs::Models::Dialog>>(&(*items)[0]);
  if (!dialog || !*dialog) return;
  const std::string& name = Owner().Name();
  // The character takes part when an NPC of the dialog bears exactly its scene object's name.
  for (const auto& npc : (*dialog)->NPCs) {
    if (npc.Name != name) continue;
    look_.active = DialogSet();  // the head weight glides there
    inDialog_ = true;
    return;
  }
}

// The payload is not read, so the end of any dialog returns this rig to the normal set. Unlike at
// the start, the turn weight is set at once.
void FuseCharacterSetup::DialogEndHandler(const std::any&) {
  look_.active = NormalSet();
  look_.currentTurnWeight = turnWeight_n;
  inDialog_ = false;
}

}  // namespace Core
