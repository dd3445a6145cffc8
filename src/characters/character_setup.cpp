/*
 * Drives a non-player character's body from orders and from what it looks at. Waking binds the
 * components on the same object and makes or adopts a child whose heading the body follows.
 * Movement orders go to the navigation agent and keep isNavigationStopped_ in step, while orders
 * to look at an object only store a target. Update then passes the walking speed to the animator,
 * aims the child at the look target, or at the ordered facing once arrived, and eases the body's
 * yaw after it.
 */
#include "characters/character_setup.h"

#include <algorithm>
#include <limits>

#include "app/log.h"
#include "characters/ai_constants.h"
#include "characters/character.h"
#include "characters/head_controller.h"
#include "characters/lipsync_manager.h"
#include "characters/navigation_node.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh_agent.h"

namespace Core {
namespace {

// Also the key by which Init recognises the child on a copied character, so both uses must keep
// the same name.
constexpr const char* kOrientationTargetName = "OrientationTarget";
constexpr float kBodyTurnSmoothTime = 0.5f;
constexpr float kHeadLookTurnTime = 0.25f;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<CharacterSetup>("Core.CharacterSetup")
      .Field("UseAnyDialogFromSameGender", &CharacterSetup::UseAnyDialogFromSameGender);
  return true;
}();

}  // namespace

void CharacterSetup::Awake() {
  // Init comes first so that an OnAwake override can already use the bound components and the
  // orientation target.
  Init();
  OnAwake();
}

void CharacterSetup::Init() {
  engine::SceneObject& self = Owner();
  // Components that are missing leave their reference empty. The animator and the lip-sync are
  // bound by this class only here, so they must be on the object before the rig wakes.
  lipsyncManager_ = self.GetComponent<Core::LipsyncManager>();
  character_ = self.GetComponent<Character>();
  animator_ = self.GetComponent<engine::Animator>();
  navMeshAgent_ = self.GetComponent<engine::NavMeshAgent>();
  headController_ = self.GetComponent<Core::HeadController>();
  // A copied character brings its orientation target along; one is enough.
  for (const auto& child : self.Children()) {
    if (child->Name() == kOrientationTargetName) orientationTarget_ = child.get();
  }
  if (!orientationTarget_) {
    engine::SceneObject* target =
        engine::SceneObject::Create(kOrientationTargetName, self.GetScene());
    target->SetParent(&self, false);
    // The child sits at the body's origin, so that a heading taken from the child is also the
    // heading from the body.
    target->GetTransform().SetLocalPosition(engine::Vector3(0, 0, 0));
    orientationTarget_ = target;
  }
}

Character* CharacterSetup::FindCharacter() const {
  if (Character* known = character_.Get()) return known;
  // The character may have been added after this rig woke.
  return HasOwner() ? Owner().GetComponent<Character>() : nullptr;
}

std::string CharacterSetup::GetName() const {
  const Character* character = FindCharacter();
  return character ? character->GetName() : std::string();
}

std::string CharacterSetup::GetTypeName() const {
  const Character* character = FindCharacter();
  return character ? character->GetTypeName() : std::string();
}

Character* CharacterSetup::GetCharacter() {
  if (!character_) character_ = FindCharacter();
  return character_.Get();
}

IInteractable* CharacterSetup::InteractableCharacter() { return GetCharacter(); }

engine::NavMeshAgent* CharacterSetup::NavMeshAgent() const {
  if (engine::NavMeshAgent* known = navMeshAgent_.Get()) return known;
  // The agent may have been added after this rig woke (scene order).
  return HasOwner() ? Owner().GetComponent<engine::NavMeshAgent>() : nullptr;
}

// Stores a late-added agent in navMeshAgent_, so callers may use that reference directly once this
// returns true.
bool CharacterSetup::HasAgentForOrder() {
  if (!navMeshAgent_) navMeshAgent_ = NavMeshAgent();
  if (navMeshAgent_) return true;
  engine::Debug::LogError("No NavmeshAgent!", this);
  return false;
}

void CharacterSetup::VisitNavigationNode(NavigationNode* node) {
  const std::string where = node ? node->Owner().Name() : std::string("no node");
  engine::Debug::Log(Extension::Log::Method(this, "VisitNavigationNode",
                                            Owner().Name() + " has nothing to do at " + where),
                     this);
}

void CharacterSetup::MoveToNavigationTarget(const engine::Vector3& target) {
  isNavigationStopped_ = false;
  if (!HasAgentForOrder()) return;
  if (!navMeshAgent_->SetDestination(target)) {
    engine::Debug::LogWarning(Owner().Name() +
                                  ": the navigation agent is off the mesh and cannot walk to " +
                                  engine::ToText(target),
                              this);
  }
  // StopMoving leaves the agent stopped, so a new destination alone would not set it walking
  // again.
  navMeshAgent_->Resume();
}

void CharacterSetup::MoveToNavigationTargetAndAlign(engine::Transform* trans) {
  if (!trans) {
    // Nothing to walk to; the order still counts as given.
    isNavigationStopped_ = false;
    engine::Debug::LogError(Owner().Name() + ": MoveToNavigationTargetAndAlign without a target",
                            this);
    return;
  }
  // Position and direction are read now; the walk does not follow the object if it moves later.
  MoveToNavigationTargetAndAlign(trans->position(), trans->forward());
}

void CharacterSetup::MoveToNavigationTargetAndAlign(const engine::Vector3& target,
                                                    const engine::Vector3& dir) {
  isNavigationStopped_ = false;
  // Checked here as well as in MoveToNavigationTarget, so that no facing is stored without an
  // agent and the error is logged only once.
  if (!HasAgentForOrder()) return;
  MoveToNavigationTarget(target);
  lookAtDirection_ = dir;
  hasLookAtDirection_ = true;
}

void CharacterSetup::StopMoving() {
  isNavigationStopped_ = true;
  if (!HasAgentForOrder()) return;
  if (navMeshAgent_->isOnNavMesh()) {
    navMeshAgent_->Stop();
  } else {
    navMeshAgent_->ResetPath();
  }
}

float CharacterSetup::GetDistanceToDestination() const {
  const engine::NavMeshAgent* agent = NavMeshAgent();
  if (!agent) return std::numeric_limits<float>::infinity();
  return glm::distance(GetTransform().position(), agent->destination());
}

bool CharacterSetup::IsAtDestination() const {
  const engine::NavMeshAgent* agent = NavMeshAgent();
  if (!agent) return false;
  // Without the check for a pending path, a new order to a point 0.1 away would count as arrived
  // at once.
  return GetDistanceToDestination() < AIConstants::NavigationStoppingDistance &&
         !agent->pathPending();
}

void CharacterSetup::ResetWatchDog() {
  previousPosition_ = GetTransform().position();
  timeSpentBeingStuck_ = 0;
  isNavigationStopped_ = true;
}

Core::HeadController* CharacterSetup::HeadController() const {
  if (Core::HeadController* known = headController_.Get()) return known;
  // The controller may have been added after this rig woke (scene order).
  return HasOwner() ? Owner().GetComponent<Core::HeadController>() : nullptr;
}

void CharacterSetup::SetLookAt(const engine::Vector3& target) {
  if (!headController_) headController_ = HeadController();
  if (Core::HeadController* head = headController_.Get()) {
    head->LookAt(target, false, kHeadLookTurnTime);
    return;
  }
  engine::Debug::LogWarning(
      Extension::Log::MethodWarning(this, "SetLookAt",
                                    "no head controller on '" + Owner().Name() +
                                        "': the head does not turn to " +
                                        engine::Value(target).ToString()),
      this);
}

void CharacterSetup::OverrideLookAt(const engine::Vector3& target) {
  LookOverride = true;
  SetLookAt(target);
}

void CharacterSetup::StopLookAt() {
  lookAtObject_.Reset();
  lookAtGetter_ = nullptr;
}

void CharacterSetup::StartLookAt(engine::Transform* lookAtTransform) {
  lookAtObject_ = lookAtTransform ? &lookAtTransform->Owner() : nullptr;
  // The getter has priority in CurrentLookAtTransform, so it must go or the new object would not
  // be used.
  lookAtGetter_ = nullptr;
}

void CharacterSetup::StartLookAt(LookAtGetter lookAtGetter) {
  // The stored object stays underneath: an empty getter given here brings it back as the target.
  lookAtGetter_ = std::move(lookAtGetter);
}

engine::Transform* CharacterSetup::CurrentLookAtTransform() const {
  // The getter's answer is final: when it returns null, the stored object is not tried.
  if (lookAtGetter_) return lookAtGetter_();
  engine::SceneObject* object = lookAtObject_.Get();
  return object ? &object->GetTransform() : nullptr;
}

void CharacterSetup::SetAnimationFlag(const std::string& flag, bool value) {
  if (engine::Animator* animator = animator_.Get()) {
    animator->SetBool(flag, value);
    return;
  }
  engine::Debug::LogWarning(Owner().Name() + ": no animator for the flag " + flag, this);
}

void CharacterSetup::StartLipsync(engine::AudioSource* audioSource) {
  Core::LipsyncManager* lipsync = lipsyncManager_.Get();
  if (lipsync && audioSource) lipsync->StartLipsync(audioSource);
}

void CharacterSetup::Update() {
  UpdateAnimator();
  UpdateLookAt();
}

void CharacterSetup::UpdateAnimator() {
  engine::Animator* animator = animator_.Get();
  const engine::NavMeshAgent* agent = NavMeshAgent();
  if (!animator || !agent) return;
  // Speeds above 1 all read as 1: 0.4 passes as 0.4, 3.5 becomes 1.
  animator->SetFloat("Speed", std::min(glm::length(agent->velocity()), 1.0f));
}

void CharacterSetup::TurnOrientationTargetTowards(const engine::Vector3& point) {
  engine::Transform& target = orientationTarget_->GetTransform();
  const engine::Vector3 origin = target.position();
  const engine::Vector3 up = target.up();
  // With the origin at (0, 0, 0), up (0, 1, 0) and a point at (5, 3, 0), the part along up is 3
  // and the offset left is (5, 0, 0).
  engine::Vector3 offset = point - origin;
  // Only the heading matters: the body never pitches towards what it looks at.
  offset -= glm::dot(offset, up) * up;
  target.LookAt(origin + offset, up);
}

void CharacterSetup::UpdateLookAt() {
  if (!orientationTarget_) return;
  // A live look target wins over the ordered facing, which waits until the walk is over; with
  // neither, the yaw is left alone.
  if (engine::Transform* lookAt = CurrentLookAtTransform()) {
    TurnOrientationTargetTowards(lookAt->position());
  } else if (hasLookAtDirection_ && IsAtDestination()) {
    TurnOrientationTargetTowards(GetTransform().position() + lookAtDirection_);
  } else {
    return;
  }
  engine::Transform& body = GetTransform();
  const float currentYaw = body.eulerAngles().y;
  // The child turns along with the body, so its world yaw is right only because it has just been
  // aimed again in this frame.
  const float targetYaw = orientationTarget_->GetTransform().eulerAngles().y;
  // yVelocity_ carries the turning speed from one frame to the next, so it has to outlive the
  // call.
  const float yaw = engine::SmoothDampAngle(currentYaw, targetYaw, yVelocity_, kBodyTurnSmoothTime,
                                            engine::Time::deltaTime());
  // Pitch and roll are set to zero, so the body stands upright while it turns.
  body.SetEulerAngles(engine::Vector3(0, yaw, 0));
}

}  // namespace Core
