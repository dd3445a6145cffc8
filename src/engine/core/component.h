#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class Transform;

// The per-frame steps a component type declares itself; the frame loop skips
// the steps a type does not declare.
enum ComponentStep : std::uint8_t {
  kStepUpdate = 1,
  kStepLateUpdate = 2,
  kStepFixedUpdate = 4,
  kStepGui = 8,
  kAllSteps = 15,
};

// Base of every scene component. The engine calls the lifecycle steps; a
// derived class that overrides a step replaces the base's step of that kind.
class Component : public Object {
 public:
  Component();
  // Copies carry the settings of the original, none of its run-time state.
  Component(const Component& other);
  ~Component() override;

  SceneObject& Owner() const { return *owner_; }
  bool HasOwner() const { return owner_ != nullptr; }
  Transform& GetTransform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool HasWoken() const { return woken_; }
  bool HasStarted() const { return started_; }

  // Which per-frame steps the frame loop calls (see StepsOf<T>).
  std::uint8_t steps() const { return steps_; }
  void SetSteps(std::uint8_t steps) { steps_ = steps; }

  // The short name of the run-time type ("DialogManager").
  std::string TypeName() const;

  template <class T>
  T* GetComponent() const;

  // Starts a routine owned by this component; its first step runs inside
  // this call. A routine ends when the owner is destroyed or deactivated.
  RoutineHandle StartRoutine(Routine routine, std::string name = {});
  void StopRoutine(const RoutineHandle& routine);
  void StopAllRoutines();

  // Lifecycle steps.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnGUI() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Engine;
  friend class SceneObject;
  friend struct Lifecycle;
  friend struct Cloner;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool woken_ = false;
  bool started_ = false;
  bool enableActive_ = false;  // OnEnable ran and OnDisable has not
  bool startQueued_ = false;
  bool destroyCalled_ = false;
  int updateIndex_ = -1;
  std::uint8_t steps_ = kAllSteps;  // a type of unknown make may declare any step
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

// The steps T (or a class between it and Component) declares. An inherited
// step has the type of Component's own (public) member pointer; a step a class
// declares has another type, or is not accessible from here at all.
namespace detail {
template <class T>
concept InheritsUpdate = requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; };
template <class T>
concept InheritsLateUpdate =
    requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; };
template <class T>
concept InheritsFixedUpdate =
    requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; };
template <class T>
concept InheritsOnGUI = requires { requires std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>; };
}  // namespace detail

template <class T>
constexpr std::uint8_t StepsOf() {
  std::uint8_t steps = 0;
  if constexpr (!detail::InheritsUpdate<T>) steps |= kStepUpdate;
  if constexpr (!detail::InheritsLateUpdate<T>) steps |= kStepLateUpdate;
  if constexpr (!detail::InheritsFixedUpdate<T>) steps |= kStepFixedUpdate;
  if constexpr (!detail::InheritsOnGUI<T>) steps |= kStepGui;
  return steps;
}

}  // namespace engine
