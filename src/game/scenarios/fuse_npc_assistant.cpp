#include "game/scenarios/fuse_npc_assistant.h"

#include <any>
#include <cmath>
#include <vector>

#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "app/message_listener.h"
#include "characters/character.h"
#include "characters/fuse_character_setup.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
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

constexpr const char* kSharedParentName = "FuseAssistantTransforms";
constexpr float kArrivalDistance = 0.25f;
constexpr float kTurnPointDistance = 10.0f;
constexpr float kAheadDistance = 2.0f;
constexpr float kEyeGlance = 0.05f;
constexpr float kEyeGlanceSmoothTime = 0.1f;
constexpr float kEyeGlanceMaxSpeed = 500.0f;
constexpr float kHeadWeight = 0.8f;
// A frame without time still gives root motion a step to divide by.
constexpr float kStillFrameStep = 0.01f;
const engine::Vector3 kUp(0, 1, 0);

const bool kRegistered = [] {
  using F = FuseNpcAssistant;
  engine::TypeRegistry::Register<F>("FuseNpcAssistant")
      .Field("turnTime_n", &F::turnTime_n)
      .Field("maxVelocity_n", &F::maxVelocity_n)
      .Field("turnWeight_n", &F::turnWeight_n)
      .Field("randomLook_n", &F::randomLook_n)
      .Field("upDown_n", &F::upDown_n)
      .Field("leftRight_n", &F::leftRight_n)
      .Field("turnTime_d", &F::turnTime_d)
      .Field("maxVelocity_d", &F::maxVelocity_d)
      .Field("turnWeight_d", &F::turnWeight_d)
      .Field("randomLook_d", &F::randomLook_d)
      .Field("upDown_d", &F::upDown_d)
      .Field("leftRight_d", &F::leftRight_d)
      .Field("speedDampTime", &F::speedDampTime)
      .Field("directionResponseTime", &F::directionResponseTime);
  return true;
}();

Core::MessageSystem::MessageBus& Bus() { return Core::DataCarrier::Instance().MessageBus(); }

MessageListener StartListener(FuseNpcAssistant* self) {
  return MessageListener::Member(self, &FuseNpcAssistant::DialogStartHandler);
}
MessageListener EndListener(FuseNpcAssistant* self) {
  return MessageListener::Member(self, &FuseNpcAssistant::DialogEndHandler);
}

engine::SceneObject* MakeHelper(const std::string& name, engine::SceneObject* parent) {
  engine::SceneObject* object = engine::SceneObject::Create(name);
  object->SetParent(parent, true);
  return object;
}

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

engine::Transform* FuseNpcAssistant::Bone(engine::HumanBodyBones bone) const {
  const engine::Animator* animator = animator_.Get();
  return animator ? animator->GetBoneTransform(bone) : nullptr;
}

float FuseNpcAssistant::EyeHeight() const {
  // A rig without its eye bone looks from its feet rather than failing.
  const engine::Transform* eye = Bone(engine::HumanBodyBones::LeftEye);
  return eye ? eye->position().y : GetTransform().position().y;
}

void FuseNpcAssistant::Take(const ParameterSet& set) {
  turnTime = set.turnTime;
  maxVelocity = set.maxVelocity;
  newTurnWeight = set.turnWeight;
  randomLook = set.randomLook;
  upDown = set.upDown;
  leftRight = set.leftRight;
}

void FuseNpcAssistant::Start() {
  engine::SceneObject& self = Owner();
  agent_ = self.GetComponent<engine::NavMeshAgent>();
  animator_ = self.GetComponent<engine::Animator>();
  speed = angle = 0;
  // The first frame's height is the bone's in the world; every frame after, above the origin.
  upToEye = engine::Vector3(0, EyeHeight(), 0);
  desiredHeadLookAtPosition = currentHeadLookAtPosition = kTurnPointDistance * GetTransform().forward();
  Take({turnTime_n, maxVelocity_n, turnWeight_n, randomLook_n, upDown_n, leftRight_n});
  inDialog = false;

  engine::SceneObject* shared = engine::Scenes::Find(kSharedParentName);
  if (!shared) shared = engine::SceneObject::Create(kSharedParentName);
  desiredPosObject_ = MakeHelper("desiredPos" + self.Name(), shared);
  desiredDirObject_ = MakeHelper("desiredDir" + self.Name(), shared);
  currentDirObject_ = MakeHelper("currentDir" + self.Name(), shared);

  if (engine::Animator* animator = animator_.Get()) {
    animator->SetRootMotionHandler([this] { RootMotionStep(); });
    ikListener_ = animator->AddIKPassListener([this](int layer) { IKPass(layer); });
  }
  // The body turns by "Angle"; the agent only carries it along.
  if (engine::NavMeshAgent* agent = agent_.Get()) agent->updateRotation = false;

  Bus().Register(Message::Type::DIALOG_START, StartListener(this));
  Bus().Register(Message::Type::DIALOG_END, EndListener(this));
  started_ = true;
}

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
  lookAtSpecificTrans = EnableEyeLogic;
}

void FuseNpcAssistant::WalkToAndAlignWithTrans(engine::Transform* trans) {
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
  positionToTurnTo = trans->position() + kTurnPointDistance * trans->forward();
}

void FuseNpcAssistant::TurnToPosition(const engine::Vector3& pos) {
  engine::Debug::Log("SettingDestination on " + Owner().Name(), this);
  SetDestination(GetTransform().position());
  positionToTurnTo = engine::Vector3(pos.x, 0, pos.z);
}

void FuseNpcAssistant::LookAtTrans(engine::Transform* trans, bool EnableEyeLogic) {
  lookAtSpecificTrans = true;
  transformToLookAt_ = trans ? &trans->Owner() : nullptr;
  tweekLookVector = engine::Vector3(0, 0, 0);
  useEyeLogic = EnableEyeLogic;
}

void FuseNpcAssistant::StopLookAtPos(bool DisableEyeLogic) {
  lookAtSpecificTrans = false;
  useEyeLogic = !DisableEyeLogic;
  alignmentTrans_ = nullptr;
}

void FuseNpcAssistant::TeleportToPosition(const engine::Vector3& pos) {
  engine::Debug::LogError("Teleporting " + Owner().Name(), this);
  engine::NavMeshAgent* agent = agent_.Get();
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
  upToEye = engine::Vector3(0, EyeHeight() - GetTransform().position().y, 0);
}

void FuseNpcAssistant::WalkAndTurn(float dt) {
  engine::Animator* animator = animator_.Get();
  if (!animator) return;
  if (IsAtDestination()) {
    updateVelocity = false;
    animator->SetFloat("Speed", 0.0f, speedDampTime, dt);
    if (updateDirection) {
      angle = AngleToPosition(GetTransform(), positionToTurnTo);
      animator->SetFloat("Angle", angle);
    }
    return;
  }
  updateVelocity = true;
  const engine::Vector3 desired = agent_->desiredVelocity();
  const engine::Vector3 local = glm::inverse(GetTransform().rotation()) * desired;
  angle = std::atan2(local.x, local.z) * 180.0f / 3.14159f;
  animator->SetFloat("Angle", angle);
  if (walkingAllowed) {
    speed = glm::length(desired);
    animator->SetFloat("Speed", speed, speedDampTime, dt);
  } else {
    animator->SetFloat("Speed", 0.0f, speedDampTime, dt);
  }
}

void FuseNpcAssistant::RootMotionStep() {
  engine::NavMeshAgent* agent = agent_.Get();
  engine::Animator* animator = animator_.Get();
  if (!agent || !agent->isActiveAndEnabled() || !animator || engine::Time::timeScale() <= 0) return;
  const float dt = engine::Time::deltaTime();
  if (updateVelocity) agent->SetVelocity(animator->deltaPosition() / (dt > 0 ? dt : kStillFrameStep));
  if (updateDirection && directionResponseTime > 0) {
    engine::Transform& body = GetTransform();
    const float degrees = angle / directionResponseTime * dt;
    body.SetRotation(glm::normalize(body.rotation() * glm::angleAxis(glm::radians(degrees), kUp)));
  }
}

void FuseNpcAssistant::GlanceAtTarget(float dt) {
  const engine::Transform& body = GetTransform();
  if (randomLook) {
    if (tweekLookTimer < 0) {
      // The horizontal amplitude is the dialog set's in either set.
      tweekLookVector = body.right() * engine::Random::Range(-leftRight_d, leftRight_d) +
                        kUp * engine::Random::Range(-upDown, upDown);
      tweekLookTimer = static_cast<float>(engine::Random::Range(5, 7));
    } else {
      tweekLookTimer -= dt;
    }
    if (inDialog) {
      if (tweekLookEyeTimer < 0) {
        tweekLookEyeVectorDesired = body.right() * engine::Random::Range(-kEyeGlance, kEyeGlance) +
                                    kUp * engine::Random::Range(-kEyeGlance, kEyeGlance);
        tweekLookEyeTimer = static_cast<float>(engine::Random::Range(2, 4));
      } else {
        tweekLookEyeVector = engine::SmoothDamp(tweekLookEyeVector, tweekLookEyeVectorDesired,
                                                velEyeVector_, kEyeGlanceSmoothTime, dt,
                                                kEyeGlanceMaxSpeed);
        tweekLookEyeTimer -= dt;
      }
    }
  } else {
    tweekLookVector = engine::Vector3(0, 0, 0);
    tweekLookEyeVector = engine::Vector3(0, 0, 0);
  }
  // A target that is gone leaves the last point looked at.
  if (const engine::Transform* target = TransformToLookAt())
    desiredHeadLookAtPosition = target->position();
}

void FuseNpcAssistant::LookAhead(float dt) {
  const engine::Transform& body = GetTransform();
  const engine::NavMeshAgent* agent = agent_.Get();
  const std::vector<engine::Vector3> corners =
      agent && !IsAtDestination() ? agent->pathCorners() : std::vector<engine::Vector3>{};
  if (corners.size() < 3) {
    const engine::Transform* alignment = AlignmentTrans();
    const engine::Transform& ahead = alignment ? *alignment : body;
    desiredHeadLookAtPosition = ahead.position() + kAheadDistance * ahead.forward() + upToEye;
  } else {
    const engine::Vector3 last = corners.back();
    const engine::Vector3 to = last - body.position();
    const engine::Vector3 along = glm::length(to) > 1e-5f ? glm::normalize(to) : body.forward();
    desiredHeadLookAtPosition = last + kAheadDistance * along + upToEye;
  }
  if (randomLook && tweekLookTimer < 0) {
    tweekLookVector = engine::Vector3(1, 0, 0) * engine::Random::Range(-leftRight, leftRight) +
                      kUp * engine::Random::Range(-upDown, upDown);
    tweekLookTimer = static_cast<float>(engine::Random::Range(2, 10));
  }
  tweekLookTimer -= dt;
}

void FuseNpcAssistant::Look(float dt) {
  if (!desiredDirObject_ || !currentDirObject_ || !desiredPosObject_) return;
  if (lookAtSpecificTrans) {
    GlanceAtTarget(dt);
  } else {
    LookAhead(dt);
  }
  const engine::Vector3 eye = GetTransform().position() + upToEye;

  engine::Transform& desiredDir = desiredDirObject_->GetTransform();
  desiredDir.LookAt(desiredHeadLookAtPosition + tweekLookVector);
  desiredDir.SetPosition(eye);

  engine::Transform& currentDir = currentDirObject_->GetTransform();
  const engine::Vector3 current = currentDir.eulerAngles();
  const engine::Vector3 wanted = desiredDir.eulerAngles();
  const float yaw =
      engine::SmoothDampAngle(current.y, wanted.y, velAngleY_, turnTime, dt, maxVelocity);
  const float pitch =
      engine::SmoothDampAngle(current.x, wanted.x, velAngleX_, turnTime, dt, maxVelocity);
  currentDir.SetEulerAngles(engine::Vector3(pitch, yaw, 0));
  currentDir.SetPosition(eye);

  currentTurnWeight = engine::SmoothDamp(currentTurnWeight, newTurnWeight, velTurnWeight_, turnTime,
                                         dt, maxVelocity);

  currentHeadLookAtPosition =
      eye + glm::distance(eye, desiredHeadLookAtPosition) * currentDir.forward();
  desiredPosObject_->GetTransform().SetPosition(currentHeadLookAtPosition);
}

void FuseNpcAssistant::IKPass(int layer) {
  // One head: the base layer's pass places it.
  if (layer != 0) return;
  engine::Animator* animator = animator_.Get();
  if (!animator) return;
  animator->SetLookAtWeight(currentTurnWeight, 0, kHeadWeight, 0);
  animator->SetLookAtPosition(currentHeadLookAtPosition);
}

void FuseNpcAssistant::LateUpdate() {
  if (!useEyeLogic) return;
  engine::Transform* leftEye = Bone(engine::HumanBodyBones::LeftEye);
  engine::Transform* rightEye = Bone(engine::HumanBodyBones::RightEye);
  const engine::Vector3 target =
      lookAtSpecificTrans
          ? desiredHeadLookAtPosition + tweekLookEyeVector
          : (2.0f * currentHeadLookAtPosition + desiredHeadLookAtPosition + tweekLookVector) / 3.0f;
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
  Core::Character* const* spokenTo = std::any_cast<Core::Character*>(&(*items)[1]);
  if (!spokenTo || !*spokenTo || !(*spokenTo)->HasOwner() || &(*spokenTo)->Owner() != &Owner())
    return;
  Take({turnTime_d, maxVelocity_d, turnWeight_d, randomLook_d, upDown_d, leftRight_d});
  inDialog = true;
}

void FuseNpcAssistant::DialogEndHandler(const Core::MessageSystem::MessageData&) {
  Take({turnTime_n, maxVelocity_n, turnWeight_n, randomLook_n, upDown_n, leftRight_n});
  inDialog = false;
}
