#include "engine/anim/animator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

// Animators that take part in the IK pass: active and enabled ones.
std::vector<Animator*>& ActiveAnimators() {
  static std::vector<Animator*> animators;
  return animators;
}

void RemoveActive(Animator* animator) {
  auto& list = ActiveAnimators();
  list.erase(std::remove(list.begin(), list.end(), animator), list.end());
}

// {"Speed": 0.5, "Waiting": true, "Step": 2}: the parameters' first values, typed as written (a
// whole number makes an integer parameter, any other number a float).
void SetParametersFromScene(Animator& animator, const nlohmann::json& values) {
  if (!values.is_object())
    throw std::invalid_argument("expected {name: value}, got " + values.dump());
  for (const auto& [name, value] : values.items()) {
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

const bool kInstalled = [] {
  TypeRegistry::Register<Animator>("Engine.Animator")
      .Field("layerCount",
             [](Animator& a, const nlohmann::json& v) { a.SetLayerCount(v.get<int>()); })
      .Field("parameters", SetParametersFromScene)
      .Field("triggers", [](Animator& a, const nlohmann::json& v) {
        // A list of names: triggers set when the scene starts.
        if (!v.is_array()) throw std::invalid_argument("expected a list of names, got " + v.dump());
        for (const nlohmann::json& name : v) a.SetTrigger(name.get<std::string>());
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
  return "unknown";
}

}  // namespace

Animator::Animator(const Animator& other)
    : Component(other), parameters_(other.parameters_), layerCount_(other.layerCount_) {}

Animator::~Animator() { RemoveActive(this); }

void Animator::SetLayerCount(int count) { layerCount_ = std::max(1, count); }

Animator::Parameter* Animator::Writable(std::string_view name, AnimatorParameterType type) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) {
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
  if (Parameter* p = Writable(name, AnimatorParameterType::Trigger)) p->boolValue = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (Parameter* p = Writable(name, AnimatorParameterType::Trigger)) p->boolValue = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const Parameter* p = Readable(name, AnimatorParameterType::Trigger);
  return p && p->boolValue;
}

bool Animator::ValidGoal(AvatarIKGoal goal) {
  const int index = static_cast<int>(goal);
  return index >= 0 && index < 4;
}

const Animator::IKGoalState& Animator::Goal(AvatarIKGoal goal) const {
  static const IKGoalState kNeutral{};
  return ValidGoal(goal) ? goals_[static_cast<std::size_t>(goal)] : kNeutral;
}

Animator::IKGoalState* Animator::MutableGoal(AvatarIKGoal goal) {
  return ValidGoal(goal) ? &goals_[static_cast<std::size_t>(goal)] : nullptr;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
  if (auto* g = MutableGoal(goal)) g->position = position;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
  if (auto* g = MutableGoal(goal)) g->rotation = glm::normalize(rotation);
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  if (auto* g = MutableGoal(goal)) g->positionWeight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  if (auto* g = MutableGoal(goal)) g->rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}

int Animator::AddIKPassListener(IKPassListener listener) {
  const int id = nextListenerId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void Animator::RemoveIKPassListener(int id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [id](const ListenerEntry& e) { return e.id == id; });
  if (it != listeners_.end()) listeners_.erase(it);
}

void Animator::RunIKPass() {
  Ref<Animator> self(this);
  for (int layer = 0; layer < layerCount_; ++layer) {
    // Listeners may change the list; call those present when the layer began
    // that are still registered when their turn comes.
    std::vector<int> ids;
    ids.reserve(listeners_.size());
    for (const auto& entry : listeners_) ids.push_back(entry.id);
    for (int id : ids) {
      if (!self.Alive()) return;
      auto it = std::find_if(listeners_.begin(), listeners_.end(),
                             [id](const ListenerEntry& e) { return e.id == id; });
      if (it == listeners_.end() || !it->listener) continue;
      IKPassListener listener = it->listener;  // the entry may go while it runs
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
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Animator::OnDisable() { RemoveActive(this); }

}  // namespace engine
