/*
 * Holds a character's animation parameters, limb goals and look-at, and drives them from two frame
 * hooks. Enabled animators sit in a shared list; one hook turns the "Speed" and "Angle" parameters
 * into a step of the body, the other clears the IK weights and calls the listeners layer by layer.
 * Listeners place goals, and SolvedPose blends a limb's animated pose towards them on request, so
 * its answer reflects the latest pass. Parameters take their type from the first write, be it from
 * code or from the scene fields registered here.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/smoothing.h"

namespace engine {
namespace {

// Animators that take part in the IK pass: active and enabled ones.
std::vector<Animator*>& ActiveAnimators() {
  // Built on first use, so it does not depend on the order in which static objects are
  // initialized. The pointers do not own: OnEnable adds an animator, OnDisable and the destructor
  // take it out.
  static std::vector<Animator*> animators;
  return animators;
}

void RemoveActive(Animator* animator) {
  auto& list = ActiveAnimators();
  // Removing an animator that is not listed does nothing, so being disabled and then destroyed is
  // fine.
  list.erase(std::remove(list.begin(), list.end(), animator), list.end());
}

// {"Speed": 0.5, "Waiting": true, "Step": 2}: the parameters' first values, typed as written (a
// whole number makes an integer parameter, any other number a float).
void SetParametersFromScene(Animator& animator, const nlohmann::json& values) {
  if (!values.is_object())
    throw std::invalid_argument("expected {name: value}, got " + values.dump());
  for (const auto& [name, value] : values.items()) {
    // The integer test must come before is_number, which is true of whole numbers too: 2 makes an
    // integer parameter, 2.0 a float. A value of another kind throws, and the parameters set
    // before it stay.
    if (value.is_boolean())
      animator.SetBool(name, value.get<bool>());
    else if (value.is_number_integer())
      animator.SetInteger(name, value.get<int>());
    else if (value.is_number())
      animator.SetFloat(name, value.get<float>());
    else
      throw std::invalid_argument("parameter '" + name + "' is not a number or a boolean");
  }
}

// In the order of HumanBodyBones, because the index found here is cast to the enum: "RightEye" is
// at 2 and becomes HumanBodyBones::RightEye. A new bone needs its entry at the same place in both.
constexpr std::array<const char*, 5> kBoneKeys{"Head", "LeftEye", "RightEye", "LeftHand",
                                               "RightHand"};

// {"Head": "HeadBone", "LeftEye": "Eye_L"}: the descendants that stand for the bones.
void SetBonesFromScene(Animator& animator, const nlohmann::json& values) {
  if (!values.is_object())
    throw std::invalid_argument("expected {bone: object name}, got " + values.dump());
  for (const auto& [key, value] : values.items()) {
    const auto it = std::find(kBoneKeys.begin(), kBoneKeys.end(), key);
    if (it == kBoneKeys.end()) throw std::invalid_argument("unknown bone '" + key + "'");
    animator.SetBoneName(static_cast<HumanBodyBones>(it - kBoneKeys.begin()),
                         value.get<std::string>());
  }
}

// {"forwardSpeed": 1.2, "turnRate": 2}: switches the walk's motion on.
void SetLocomotionFromScene(Animator& animator, const nlohmann::json& values) {
  if (!values.is_object())
    throw std::invalid_argument("expected {forwardSpeed, turnRate}, got " + values.dump());
  // Giving the field at all switches locomotion on, unless it says "enabled": false. Rates left
  // out keep the values they had.
  animator.locomotion.enabled = values.value("enabled", true);
  animator.locomotion.forwardSpeed = values.value("forwardSpeed", animator.locomotion.forwardSpeed);
  animator.locomotion.turnRate = values.value("turnRate", animator.locomotion.turnRate);
}

// Searches depth first, each child with its whole subtree before the next sibling, and returns the
// first match, so of two descendants with the same name the earlier in that order wins. The object
// itself is not considered.
Transform* FindDescendant(const SceneObject& object, const std::string& name) {
  for (const auto& child : object.Children()) {
    if (child->Name() == name) return &child->GetTransform();
    if (Transform* found = FindDescendant(*child, name)) return found;
  }
  return nullptr;
}

const bool kInstalled = [] {
  TypeRegistry::Register<Animator>("Engine.Animator")
      .Field("layerCount",
             [](Animator& a, const nlohmann::json& v) { a.SetLayerCount(v.get<int>()); })
      .Field("parameters", SetParametersFromScene)
      .Field("bones", SetBonesFromScene)
      .Field("locomotion", SetLocomotionFromScene)
      .Field("ikPass",
             [](Animator& a, const nlohmann::json& v) {
               // One switch per layer, from the first: [true, false] runs the pass on layer 0 only.
               if (!v.is_array())
                 throw std::invalid_argument("expected a list of switches, got " + v.dump());
               // Layers past the end of the list keep the switch they had.
               for (std::size_t i = 0; i < v.size(); ++i)
                 a.SetIKPassEnabled(static_cast<int>(i), v[i].get<bool>());
             })
      .Field("triggers", [](Animator& a, const nlohmann::json& v) {
        // A list of names: triggers set when the scene starts.
        if (!v.is_array()) throw std::invalid_argument("expected a list of names, got " + v.dump());
        for (const nlohmann::json& name : v) a.SetTrigger(name.get<std::string>());
      });
  Engine::AddHook(FramePhase::RootMotion, [] {
    // A root-motion handler runs arbitrary code that may change the list, so the walk goes over a
    // copy and checks each animator again at its turn. One enabled during the walk has its first
    // step in the next frame.
    std::vector<Ref<Animator>> snapshot(ActiveAnimators().begin(), ActiveAnimators().end());
    const float dt = Time::deltaTime();
    for (const Ref<Animator>& animator : snapshot) {
      Animator* live = animator.Get();
      if (live && live->isActiveAndEnabled() && live->locomotion.enabled) live->RunRootMotion(dt);
    }
  });
  Engine::AddHook(FramePhase::IKPass, [] {
    // A listener may create, disable or destroy animators: walk a snapshot
    // and skip the ones gone since.
    std::vector<Ref<Animator>> snapshot(ActiveAnimators().begin(), ActiveAnimators().end());
    for (const Ref<Animator>& animator : snapshot) {
      Animator* live = animator.Get();
      if (live && live->isActiveAndEnabled()) live->RunIKPass();
    }
  });
  return true;
}();

const char* ParameterTypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "integer";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  // Reached only by a value cast from outside the enumeration.
  return "unknown";
}

}  // namespace

// Members not listed start from their defaults: neutral goals and look-at, no listeners, no
// root-motion handler. The copy is not in the active list either until its own OnEnable runs.
Animator::Animator(const Animator& other)
    : Component(other),
      locomotion(other.locomotion),
      parameters_(other.parameters_),
      layerCount_(other.layerCount_),
      boneNames_(other.boneNames_),
      ikPassOff_(other.ikPassOff_) {}

// The active list holds plain pointers, so the animator must leave it here even if OnDisable has
// not run.
Animator::~Animator() { RemoveActive(this); }

// Switches of layers beyond a lowered count stay stored and apply again when the count grows.
void Animator::SetLayerCount(int count) { layerCount_ = std::max(1, count); }

bool Animator::IKPassEnabled(int layerIndex) const {
  if (layerIndex < 0 || layerIndex >= layerCount_) return false;
  // Only the layers switched off are stored, so layers gained by a higher count run their pass
  // without further setup.
  return std::find(ikPassOff_.begin(), ikPassOff_.end(), layerIndex) == ikPassOff_.end();
}

void Animator::SetIKPassEnabled(int layerIndex, bool enabled) {
  // A layer beyond the count is kept too: a scene may set the switches before the count.
  if (layerIndex < 0) return;
  // Erasing first keeps a layer in the list at most once; for enabling, the erase is all there is
  // to do.
  ikPassOff_.erase(std::remove(ikPassOff_.begin(), ikPassOff_.end(), layerIndex), ikPassOff_.end());
  if (!enabled) ikPassOff_.push_back(layerIndex);
}

Animator::Parameter* Animator::Writable(std::string_view name, AnimatorParameterType type) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) {
    // A new parameter starts at 0 or false, so ResetTrigger on an unknown name creates a trigger
    // that is not set. The pointer returned stays valid while others are added, as std::map does
    // not move its elements.
    it = parameters_.emplace(std::string(name), Parameter{type}).first;
  } else if (it->second.type != type) {
    Debug::LogWarning("Animator parameter '" + std::string(name) + "' is of type " +
                          ParameterTypeName(it->second.type) + ", not " + ParameterTypeName(type) +
                          "; not set",
                      this);
    return nullptr;
  }
  return &it->second;
}

const Animator::Parameter* Animator::Readable(std::string_view name,
                                              AnimatorParameterType type) const {
  // A wrong type reads as missing, without the warning that a write gives.
  const Parameter* parameter = FindParameter(name);
  return parameter && parameter->type == type ? parameter : nullptr;
}

const Animator::Parameter* Animator::FindParameter(std::string_view name) const {
  const auto it = parameters_.find(name);
  return it == parameters_.end() ? nullptr : &it->second;
}

float Animator::GetFloat(std::string_view name) const {
  const Parameter* p = Readable(name, AnimatorParameterType::Float);
  return p ? p->floatValue : 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (Parameter* p = Writable(name, AnimatorParameterType::Float)) p->floatValue = value;
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  Parameter* p = Writable(name, AnimatorParameterType::Float);
  if (!p) return;
  if (dampTime <= 0) {
    p->floatValue = value;
    // Forgets the old motion, so that the next damped write starts from rest.
    p->dampVelocity = 0;
    return;
  }
  // The velocity lives in the parameter between calls, so each float is smoothed independently of
  // the others.
  p->floatValue = SmoothDamp(p->floatValue, value, p->dampVelocity, dampTime, deltaTime);
}

// Writes all five weights, so arguments left out go back to their defaults instead of keeping
// earlier values. Call it in every pass, since RunIKPass sets the overall weight to 0.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
  lookAt_.weight = std::clamp(weight, 0.0f, 1.0f);
  lookAt_.bodyWeight = std::clamp(bodyWeight, 0.0f, 1.0f);
  lookAt_.headWeight = std::clamp(headWeight, 0.0f, 1.0f);
  lookAt_.eyesWeight = std::clamp(eyesWeight, 0.0f, 1.0f);
  lookAt_.clampWeight = std::clamp(clampWeight, 0.0f, 1.0f);
}

void Animator::SetBoneName(HumanBodyBones bone, std::string name) {
  const auto index = static_cast<std::size_t>(bone);
  // A negative enum value turns into a huge index in the cast, so this one comparison covers both
  // ends.
  if (index < boneNames_.size()) boneNames_[index] = std::move(name);
}

const std::string& Animator::BoneName(HumanBodyBones bone) const {
  // Static, so that the reference returned for an unknown bone outlives the call.
  static const std::string kNone;
  const auto index = static_cast<std::size_t>(bone);
  return index < boneNames_.size() ? boneNames_[index] : kNone;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
  const std::string& name = BoneName(bone);
  if (name.empty() || !HasOwner()) return nullptr;
  // Searched anew on every call, so renamed or replaced descendants are noticed, at the price of a
  // walk through the hierarchy.
  return FindDescendant(Owner(), name);
}

void Animator::RunRootMotion(float deltaTime) {
  // Cleared before anything else, so a frame without time reports no motion instead of the
  // previous frame's. The quaternion below takes w first and is the identity.
  deltaPosition_ = Vector3(0, 0, 0);
  deltaRotation_ = Quaternion(1, 0, 0, 0);
  if (deltaTime > 0 && HasOwner()) {
    const Transform& body = GetTransform();
    // With "Speed" 0.5, forwardSpeed 1.2 and half a second, the step is 0.3 along the body's
    // forward direction as it was before this frame's turn. GetFloat sees float parameters only: a
    // "Speed" first written as an integer counts as 0.
    deltaPosition_ = body.forward() * (GetFloat("Speed") * locomotion.forwardSpeed * deltaTime);
    // "Angle" 30 with turnRate 2 over 0.02 seconds gives 1.2 degrees.
    const float degrees = GetFloat("Angle") * locomotion.turnRate * deltaTime;
    deltaRotation_ = glm::angleAxis(glm::radians(degrees), Vector3(0, 1, 0));
  }
  if (rootMotionHandler_) {
    // Held by value: the handler may replace itself.
    RootMotionHandler handler = rootMotionHandler_;
    // An exception is logged and ends here, so the remaining animators still get their step.
    try {
      handler();
    } catch (...) {
      Debug::LogCurrentException();
    }
    // With a handler the body is not moved here; applying the deltas is up to the handler. No
    // member is used after the call, as the handler may have destroyed this animator.
    return;
  }
  if (!HasOwner()) return;
  Transform& body = GetTransform();
  body.SetPosition(body.position() + deltaPosition_);
  // Multiplying on the right turns the body about its own y axis. Normalizing keeps rounding
  // errors from piling up over many frames.
  body.SetRotation(glm::normalize(body.rotation() * deltaRotation_));
}

int Animator::GetInteger(std::string_view name) const {
  const Parameter* p = Readable(name, AnimatorParameterType::Int);
  return p ? p->intValue : 0;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (Parameter* p = Writable(name, AnimatorParameterType::Int)) p->intValue = value;
}

bool Animator::GetBool(std::string_view name) const {
  const Parameter* p = Readable(name, AnimatorParameterType::Bool);
  return p && p->boolValue;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Parameter* p = Writable(name, AnimatorParameterType::Bool)) p->boolValue = value;
}

void Animator::SetTrigger(std::string_view name) {
  // Triggers share boolValue with bools but are a type of their own, so SetBool on a trigger's
  // name is refused.
  if (Parameter* p = Writable(name, AnimatorParameterType::Trigger)) p->boolValue = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (Parameter* p = Writable(name, AnimatorParameterType::Trigger)) p->boolValue = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const Parameter* p = Readable(name, AnimatorParameterType::Trigger);
  return p && p->boolValue;
}

// An enum can hold any cast integer, so the range is checked before indexing; 4 is the size of
// goals_.
bool Animator::ValidGoal(AvatarIKGoal goal) {
  const int index = static_cast<int>(goal);
  return index >= 0 && index < 4;
}

const Animator::IKGoalState& Animator::Goal(AvatarIKGoal goal) const {
  static const IKGoalState kNeutral{};
  return ValidGoal(goal) ? goals_[static_cast<std::size_t>(goal)] : kNeutral;
}

Animator::LimbPose Animator::SolvedPose(AvatarIKGoal goal) const {
  LimbPose pose;
  const Transform* animated = nullptr;
  if (goal == AvatarIKGoal::LeftHand) animated = GetBoneTransform(HumanBodyBones::LeftHand);
  if (goal == AvatarIKGoal::RightHand) animated = GetBoneTransform(HumanBodyBones::RightHand);
  // Feet come here with no bone, and so does a hand whose bone is not found: both start from the
  // animator's own transform. Without an owner the pose stays at the origin, unrotated.
  if (!animated && HasOwner()) animated = &GetTransform();
  if (animated) {
    pose.position = animated->position();
    pose.rotation = animated->rotation();
  }
  if (!ValidGoal(goal)) return pose;
  // Full and no weight give the goal or the animation exactly; in between, a blend.
  const IKGoalState& g = Goal(goal);
  // At weight 0.25 an animated x of 2 and a goal x of 6 give 3. Rotation has its own weight below,
  // so a hand can be held at a point while its turn stays animated.
  if (g.positionWeight >= 1)
    pose.position = g.position;
  else if (g.positionWeight > 0)
    pose.position = glm::mix(pose.position, g.position, g.positionWeight);
  if (g.rotationWeight >= 1)
    pose.rotation = g.rotation;
  else if (g.rotationWeight > 0)
    pose.rotation = glm::normalize(glm::slerp(pose.rotation, g.rotation, g.rotationWeight));
  return pose;
}

Animator::IKGoalState* Animator::MutableGoal(AvatarIKGoal goal) {
  return ValidGoal(goal) ? &goals_[static_cast<std::size_t>(goal)] : nullptr;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
  if (auto* g = MutableGoal(goal)) g->position = position;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
  // Kept at unit length because SolvedPose hands it out as it is at full weight and uses it in
  // slerp otherwise.
  if (auto* g = MutableGoal(goal)) g->rotation = glm::normalize(rotation);
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  if (auto* g = MutableGoal(goal)) g->positionWeight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  if (auto* g = MutableGoal(goal)) g->rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}

int Animator::AddIKPassListener(IKPassListener listener) {
  // Ids only count up and are not given out again after a removal, so an old id cannot remove a
  // later listener.
  const int id = nextListenerId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void Animator::RemoveIKPassListener(int id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [id](const ListenerEntry& e) { return e.id == id; });
  // An id that is unknown or already removed is ignored.
  if (it != listeners_.end()) listeners_.erase(it);
}

void Animator::RunIKPass() {
  Ref<Animator> self(this);
  // Set anew in every pass: what no listener holds goes back to the animation.
  lookAt_.weight = 0;
  for (IKGoalState& goal : goals_) {
    goal.positionWeight = 0;
    goal.rotationWeight = 0;
  }
  for (int layer = 0; layer < layerCount_; ++layer) {
    // Asked as each layer's turn comes, so a listener can still switch off a later layer in the
    // same pass.
    if (!IKPassEnabled(layer)) continue;
    // Listeners may change the list; call those present when the layer began
    // that are still registered when their turn comes.
    std::vector<int> ids;
    ids.reserve(listeners_.size());
    for (const auto& entry : listeners_) ids.push_back(entry.id);
    for (int id : ids) {
      if (!self.Alive()) return;
      // Looked up again by id for every call, since an earlier listener may have added or removed
      // entries and moved the rest within the vector.
      auto it = std::find_if(listeners_.begin(), listeners_.end(),
                             [id](const ListenerEntry& e) { return e.id == id; });
      // An empty std::function would throw when called, so it is passed over.
      if (it == listeners_.end() || !it->listener) continue;
      IKPassListener listener = it->listener;  // the entry may go while it runs
      // A listener that throws is logged, and those after it still run.
      try {
        listener(layer);
      } catch (...) {
        Debug::LogCurrentException();
      }
    }
  }
}

void Animator::OnEnable() {
  auto& list = ActiveAnimators();
  // Listed once only, or the hooks would step this animator twice in a frame. New ones go to the
  // end, so the hooks visit animators in the order they were enabled.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Animator::OnDisable() { RemoveActive(this); }

}  // namespace engine
