#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class Transform;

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
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace engine
