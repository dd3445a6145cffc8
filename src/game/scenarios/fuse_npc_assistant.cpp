/*
 * Carries out walk, turn and look orders over many frames: an order only stores a target or a
 * flag, and the frame methods act on it. Update sets the animator's parameters and moves the look
 * point, the root motion handler passes the animated step to the agent and turns the body, and
 * LateUpdate aims the eyes. WalkAndTurn and RootMotionStep share the angle and the two update
 * flags. Start hooks the object into the animator and the message bus, and OnDestroy has to undo
 * both.
 */
#include "game/scenarios/fuse_npc_assistant.h"

#include <any>
#include <cmath>
#include <vector>

#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "app/message_listener.h"
#include "characters/character.h"
#include "characters/fuse_character_setup.h"
#include "characters/root_motion_walk.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh_agent.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::MessageListener;

constexpr float kArrivalDistance = 0.25f;
// A far point keeps the facing true although the body may stop a little beside its mark: 0.25 m to
// the side of a point 10 m ahead turns it by only about 1.4 degrees.
constexpr float kTurnPointDistance = 10.0f;
constexpr float kAheadDistance = 2.0f;
// A frame without time still gives root motion a step to divide by.
constexpr float kStillFrameStep = 0.01f;

const bool kRegistered = [] {
  using F = FuseNpcAssistant;
  auto fields = engine::TypeRegistry::Register<F>("FuseNpcAssistant");
  // Adds the settings inherited from HeadLookSets; only the two walk settings are this class's
  // own.
  Core::HeadLookSets::Fields<F>(fields);
  fields.Field("speedDampTime", &F::speedDampTime)
      .Field("directionResponseTime", &F::directionResponseTime);
  return true;
}();

Core::MessageSystem::MessageBus& Bus() { return Core::DataCarrier::Instance().MessageBus(); }

// Built anew for registering and for unregistering, so the bus has to recognise the same object
// and method as the same listener. Both places must use this helper.
MessageListener StartListener(FuseNpcAssistant* self) {
  return MessageListener::Member(self, &FuseNpcAssistant::DialogStartHandler);
}
MessageListener EndListener(FuseNpcAssistant* self) {
  return MessageListener::Member(self, &FuseNpcAssistant::DialogEndHandler);
}

// Resolves the reference at each call, so an object destroyed in the meantime gives null instead
// of a stale pointer.
engine::Transform* TransformOf(const engine::Ref<engine::SceneObject>& ref) {
  engine::SceneObject* object = ref.Get();
  return object ? &object->GetTransform() : nullptr;
}

}  // namespace

float FuseNpcAssistant::VectorAngleDiff(const engine::Vector3& vector1,
                                        const engine::Vector3& vector2,
                                        const engine::Vector3& axis) {
  return Core::FuseCharacterSetup::VectorAngleDiff(vector1, vector2, axis);
}

float FuseNpcAssistant::AngleToPosition(const engine::Transform& t, const engine::Vector3& pos) {
  return Core::FuseCharacterSetup::AngleToPosition(t, pos);
}

engine::NavMeshAgent* FuseNpcAssistant::Agent() const { return agent_.Get(); }
engine::Animator* FuseNpcAssistant::AnimatorOfCharacter() const { return animator_.Get(); }
engine::Transform* FuseNpcAssistant::AlignmentTrans() const { return TransformOf(alignmentTrans_); }
engine::Transform* FuseNpcAssistant::TransformToLookAt() const {
  return TransformOf(transformToLookAt_);
}

// Null without an animator or when the rig lacks the bone; callers have to test for it.
engine::Transform* FuseNpcAssistant::Bone(engine::HumanBodyBones bone) const {
  const engine::Animator* animator = animator_.Get();
  return animator ? animator->GetBoneTransform(bone) : nullptr;
}

float FuseNpcAssistant::EyeHeight() const {
  // A rig without its eye bone looks from its feet rather than failing.
  const engine::Transform* eye = Bone(engine::HumanBodyBones::LeftEye);
  return eye ? eye->position().y : GetTransform().position().y;
}

void FuseNpcAssistant::Start() {
  engine::SceneObject& self = Owner();
  agent_ = self.GetComponent<engine::NavMeshAgent>();
  animator_ = self.GetComponent<engine::Animator>();
  speed = angle = 0;
  // The first frame's height is the bone's in the world; every frame after, above the origin.
  upToEye = engine::Vector3(0, EyeHeight(), 0);
  look.Begin(GetTransform(), NormalSet());
  inDialog = false;
  desiredPosObject_ = Core::HeadLook::MakeHelper("desiredPos" + self.Name());
  desiredDirObject_ = Core::HeadLook::MakeHelper("desiredDir" + self.Name());
  currentDirObject_ = Core::HeadLook::MakeHelper("currentDir" + self.Name());

  if (engine::Animator* animator = animator_.Get()) {
    // Both callbacks hold `this`, so OnDestroy must take them off the animator before the
    // assistant is gone.
    animator->SetRootMotionHandler([this] { RootMotionStep(); });
    // One head: the base layer's pass places it.
    ikListener_ = animator->AddIKPassListener([this](int layer) {
      if (engine::Animator* own = animator_.Get(); own && layer == 0) look.ApplyLookAt(*own);
    });
  }
  // The body turns by "Angle" and the walk's motion is the agent's: the agent only carries it
  // along, and stands when the walk does.
  if (engine::NavMeshAgent* agent = agent_.Get()) {
    agent->updateRotation = false;
    agent->externalVelocity = true;
  }

  Bus().Register(Message::Type::DIALOG_START, StartListener(this));
  Bus().Register(Message::Type::DIALOG_END, EndListener(this));
  // Tells OnDestroy that there are handlers and registrations to remove.
  started_ = true;
}

// Does nothing if Start never ran, and clearing the flag makes a second call harmless.
void FuseNpcAssistant::OnDestroy() {
  if (!started_) return;
  started_ = false;
  if (engine::Animator* animator = animator_.Get()) {
    animator->SetRootMotionHandler(nullptr);
    animator->RemoveIKPassListener(ikListener_);
  }
  // A destroyed assistant must not hear the dialogs of the scene any more.
  if (Core::DataCarrier::Exists()) {
    Bus().UnRegister(Message::Type::DIALOG_START, StartListener(this));
    Bus().UnRegister(Message::Type::DIALOG_END, EndListener(this));
  }
}

// --- orders

void FuseNpcAssistant::SetDestination(const engine::Vector3& pos) {
  engine::NavMeshAgent* agent = agent_.Get();
  if (!agent) {
    engine::Debug::LogWarning(Owner().Name() + " has no navigation agent to walk with", this);
    return;
  }
  if (!agent->SetDestination(pos)) {
    engine::Debug::LogWarning(Owner().Name() + " is off the navigation mesh and cannot walk to " +
                                  engine::ToText(pos),
                              this);
  }
}

void FuseNpcAssistant::WalkToPosition(const engine::Vector3& pos, bool EnableEyeLogic) {
  SetDestination(pos);
  // The transform looked at is the one LookAtTrans stored last; useEyeLogic is not touched here.
  lookAtSpecificTrans = EnableEyeLogic;
}

void FuseNpcAssistant::WalkToAndAlignWithTrans(engine::Transform* trans) {
  // Cleared before the null test, so even a call without a target ends looking at a specific
  // transform.
  lookAtSpecificTrans = false;
  if (!trans) {
    engine::Debug::LogError(Owner().Name() + ": WalkToAndAlignWithTrans without a target", this);
    return;
  }
  SetDestination(trans->position());
  AlignWithTrans(trans);
}

void FuseNpcAssistant::AlignWithTrans(engine::Transform* trans) {
  if (!trans) {
    engine::Debug::LogError(Owner().Name() + ": AlignWithTrans without a target", this);
    return;
  }
  alignmentTrans_ = &trans->Owner();
  // An object at (2, 0, 3) facing along z gives (2, 0, 13). The point is worked out once, so if
  // the object moves later the body still turns to the old point, while LookAhead reads the
  // object's current place.
  positionToTurnTo = trans->position() + kTurnPointDistance * trans->forward();
}

void FuseNpcAssistant::TurnToPosition(const engine::Vector3& pos) {
  engine::Debug::Log("SettingDestination on " + Owner().Name(), this);
  // Its own position as destination makes IsAtDestination true, which sends WalkAndTurn into the
  // branch that turns on the spot.
  SetDestination(GetTransform().position());
  positionToTurnTo = engine::Vector3(pos.x, 0, pos.z);
}

// A null target is allowed: the head then keeps the last point it looked at, with the horizontal
// glances still running.
void FuseNpcAssistant::LookAtTrans(engine::Transform* trans, bool EnableEyeLogic) {
  lookAtSpecificTrans = true;
  transformToLookAt_ = trans ? &trans->Owner() : nullptr;
  look.tweekLookVector = engine::Vector3(0, 0, 0);
  useEyeLogic = EnableEyeLogic;
}

void FuseNpcAssistant::StopLookAtPos(bool DisableEyeLogic) {
  lookAtSpecificTrans = false;
  useEyeLogic = !DisableEyeLogic;
  // Without an alignment object LookAhead goes back to the body's own forward direction.
  alignmentTrans_ = nullptr;
}

void FuseNpcAssistant::TeleportToPosition(const engine::Vector3& pos) {
  engine::Debug::LogError("Teleporting " + Owner().Name(), this);
  engine::NavMeshAgent* agent = agent_.Get();
  // An enabled agent keeps its own position and would work against the one set here; switched on
  // again, it takes up from the new place. Afterwards the character looks ahead with its eyes
  // active.
  if (agent) agent->SetEnabled(false);
  GetTransform().SetPosition(pos);
  lookAtSpecificTrans = false;
  useEyeLogic = true;
  alignmentTrans_ = nullptr;
  if (agent) agent->SetEnabled(true);
}

void FuseNpcAssistant::TeleportToTransform(engine::Transform* trans) {
  if (!trans) {
    engine::Debug::LogError(Owner().Name() + ": TeleportToTransform without a target", this);
    return;
  }
  engine::NavMeshAgent* agent = agent_.Get();
  if (agent) agent->SetEnabled(false);
  GetTransform().SetPosition(trans->position());
  GetTransform().SetRotation(trans->rotation());
  lookAtSpecificTrans = false;
  useEyeLogic = true;
  alignmentTrans_ = nullptr;
  if (agent) agent->SetEnabled(true);
}

// The distance counts height too and must be under 0.25, so a body standing 0.3 above the
// destination has not arrived. A pending path counts as not arrived even at a short distance.
bool FuseNpcAssistant::IsAtDestination() const {
  const engine::NavMeshAgent* agent = agent_.Get();
  if (!agent) return true;
  return glm::distance(agent->destination(), GetTransform().position()) < kArrivalDistance &&
         !agent->pathPending();
}

// --- the frame

void FuseNpcAssistant::Update() {
  const float dt = engine::Time::deltaTime();
  WalkAndTurn(dt);
  Look(dt);
  // Eyes at 3.7 over a root at 2.0 give an offset of 1.7. It is refreshed after Look, so Look
  // works with the offset of the frame before.
  upToEye = engine::Vector3(0, EyeHeight() - GetTransform().position().y, 0);
}

void FuseNpcAssistant::WalkAndTurn(float dt) {
  engine::Animator* animator = animator_.Get();
  if (!animator) return;
  if (IsAtDestination()) {
    updateVelocity = false;
    // Speed is damped, so the walk fades out over speedDampTime instead of stopping dead.
    animator->SetFloat("Speed", 0.0f, speedDampTime, dt);
    if (updateDirection) {
      // Measured again each frame, so the angle shrinks as RootMotionStep turns the body and
      // reaches zero when it faces the point.
      angle = AngleToPosition(GetTransform(), positionToTurnTo);
      animator->SetFloat("Angle", angle);
    }
    return;
  }
  updateVelocity = true;
  // The agent needs no null test here because IsAtDestination is true without one and has already
  // led to the return above.
  Core::RootMotionWalk::Drive(*animator, GetTransform(), agent_->desiredVelocity(), walkingAllowed,
                              speedDampTime, dt, speed, angle);
}

void FuseNpcAssistant::RootMotionStep() {
  engine::NavMeshAgent* agent = agent_.Get();
  engine::Animator* animator = animator_.Get();
  // With time stopped there is no step to pass on, so the agent keeps its last velocity and the
  // body its heading.
  if (!agent || !agent->isActiveAndEnabled() || !animator || engine::Time::timeScale() <= 0) return;
  const float dt = engine::Time::deltaTime();
  // Turns the animation's step into a velocity: 0.03 m in a frame of 0.02 s is 1.5 m/s. At the
  // destination updateVelocity is false, so the movement of a standing pose does not push the
  // agent.
  if (updateVelocity) agent->SetVelocity(animator->deltaPosition() / (dt > 0 ? dt : kStillFrameStep));
  if (updateDirection) Core::RootMotionWalk::Turn(GetTransform(), angle, directionResponseTime, dt);
}

void FuseNpcAssistant::LookAhead(float dt) {
  const engine::Transform& body = GetTransform();
  const engine::NavMeshAgent* agent = agent_.Get();
  const std::vector<engine::Vector3> corners =
      agent && !IsAtDestination() ? agent->pathCorners() : std::vector<engine::Vector3>{};
  // Fewer than three corners mean a path without a bend, or none, where looking straight ahead is
  // enough. With a bend the head looks past the path's end instead: seen from the origin, an end
  // at (0, 0, 10) gives (0, 0, 12) plus the eye height.
  if (corners.size() < 3) {
    const engine::Transform* alignment = AlignmentTrans();
    const engine::Transform& ahead = alignment ? *alignment : body;
    look.desiredHeadLookAtPosition = ahead.position() + kAheadDistance * ahead.forward() + upToEye;
  } else {
    const engine::Vector3 last = corners.back();
    const engine::Vector3 to = last - body.position();
    // On top of the last corner the direction has no length and normalising it would divide by
    // zero, so the body's forward stands in.
    const engine::Vector3 along = glm::length(to) > 1e-5f ? glm::normalize(to) : body.forward();
    look.desiredHeadLookAtPosition = last + kAheadDistance * along + upToEye;
  }
  look.GlanceAhead(dt);
}

void FuseNpcAssistant::Look(float dt) {
  // The helper objects are made in Start; without them Follow has nothing to move.
  if (!desiredDirObject_ || !currentDirObject_ || !desiredPosObject_) return;
  if (lookAtSpecificTrans) {
    // The horizontal glance is the dialog set's in either set.
    look.GlanceAtTarget(GetTransform(), leftRight_d, inDialog, dt);
    // A target that is gone leaves the last point looked at.
    if (const engine::Transform* target = TransformToLookAt())
      look.desiredHeadLookAtPosition = target->position();
  } else {
    LookAhead(dt);
  }
  // Runs for both kinds of looking, after the desired point is set, and measures from the eyes
  // rather than from the feet.
  look.Follow(*desiredDirObject_, *currentDirObject_, *desiredPosObject_,
              GetTransform().position() + upToEye, dt);
}

void FuseNpcAssistant::LateUpdate() {
  if (!useEyeLogic) return;
  engine::Transform* leftEye = Bone(engine::HumanBodyBones::LeftEye);
  engine::Transform* rightEye = Bone(engine::HumanBodyBones::RightEye);
  // When looking ahead, the eyes run in front of the head by a third of the way: with the head's
  // current point at 0 and the desired one at 3, they aim at 1. For a specific transform they go
  // straight to the desired point.
  const engine::Vector3 target =
      lookAtSpecificTrans
          ? look.desiredHeadLookAtPosition + look.tweekLookEyeVector
          : (2.0f * look.currentHeadLookAtPosition + look.desiredHeadLookAtPosition +
             look.tweekLookVector) /
                3.0f;
  // Each eye turns from its own position, so the two converge on a near target. One too close to
  // the target to give a direction keeps its rotation.
  for (engine::Transform* eye : {leftEye, rightEye}) {
    if (!eye) continue;
    const engine::Vector3 to = target - eye->position();
    if (glm::length(to) > 1e-5f) eye->SetRotation(engine::LookRotation(glm::normalize(to)));
  }
}

// --- dialog sets

void FuseNpcAssistant::DialogStartHandler(const Core::MessageSystem::MessageData& payload) {
  // Element 1 is the character spoken to; a payload without one is somebody else's dialog.
  const auto* items = std::any_cast<Core::MessageSystem::ObjectArray>(&payload);
  if (!items || items->size() < 2) return;
  // The pointer form of any_cast gives null for another type instead of throwing, so a differently
  // built payload is simply ignored.
  Core::Character* const* spokenTo = std::any_cast<Core::Character*>(&(*items)[1]);
  // Character and assistant are matched by the object they share. HasOwner is asked first because
  // Owner is used right after it.
  if (!spokenTo || !*spokenTo || !(*spokenTo)->HasOwner() || &(*spokenTo)->Owner() != &Owner())
    return;
  look.active = DialogSet();  // the head's weight glides there
  inDialog = true;
}

// The payload is not read, so the end of somebody else's dialog also lands here; if the normal set
// was already active, nothing changes.
void FuseNpcAssistant::DialogEndHandler(const Core::MessageSystem::MessageData&) {
  look.active = NormalSet();
  inDialog = false;
}
