#pragma once

#include <functional>
#include <string>

#include "app/bool_event.h"
#include "app/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Core::Utilities {

// Lets one object stand in for another: switches the subject on and off with the proxy, copies
// position and rotation in either direction in the late phase, and raises activation events.
class SceneObjectProxy : public engine::Component {
 public:
  enum class SceneObjectProxySyncMode {
    None = 0,
    OnProxyEnabled = 1,
    OnProxyDisabled = 2,
    OnProxyActiveStateChanged = 3
  };
  enum class SyncDirection { None = 0, SubjectToProxy = 1, ProxyToSubject = 2 };
  enum class SyncLocality { None = 0, World = 1, Local = 2 };
  enum class ObjectLifeTimeState { CreatedInEditor = 0, CreatedInBuild = 1 };
  enum class TraceLevel { Off = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };

  struct SceneObjectActivationEvents {
    BoolEvent activeStateChanged;
    SceneEvent<> onBecameActive;
    SceneEvent<> onBecameInactive;
  };

  engine::Ref<engine::SceneObject> subject;
  SyncDirection bind = SyncDirection::None;
  SyncLocality positionSync = SyncLocality::World;
  engine::Vector3 syncAxis{1, 1, 1};
  engine::Vector3 positionOffset{0, 0, 0};
  SyncLocality rotationSync = SyncLocality::World;
  SceneObjectProxySyncMode activeStateSyncingMode = SceneObjectProxySyncMode::None;
  bool syncActiveStateAsOpposite = false;
  bool syncWithSiblingProxies = false;
  SceneObjectActivationEvents activationEvents;
  bool disableSubjectOnProxyAwake = false;
  bool disableSubjectOnProxyStart = false;
  bool flipBindingOnProxyStart = false;
  std::string fallbackObjectName;
  TraceLevel debugLevel = TraceLevel::Info;

  // The subject; when it is missing and a fallback name is set, the active object of that name
  // (with a warning), looked up again on every access while missing.
  engine::SceneObject* Subject();
  void SetSubject(engine::SceneObject* newSubject) { subject = newSubject; }
  bool IsSubjectDestroyed() const;
  void SetBindingNone() { bind = SyncDirection::None; }
  void SetBindingSubjectToProxy() { bind = SyncDirection::SubjectToProxy; }
  void SetBindingProxyToSubject() { bind = SyncDirection::ProxyToSubject; }
  void SetSubjectActiveState(bool isActive);
  BoolEvent& OnActiveChanged() { return activationEvents.activeStateChanged; }
  ObjectLifeTimeState LifeTimeState() const { return lifeTimeState_; }
  void SetLifeTimeState(ObjectLifeTimeState value);
  // Calls `action` with every proxy on this object, itself included, in component order.
  void ExecuteOnSiblingProxies(const std::function<void(SceneObjectProxy&)>& action);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  bool At(TraceLevel level) const { return debugLevel != TraceLevel::Off && debugLevel >= level; }
  void Sync();

  ObjectLifeTimeState lifeTimeState_ = ObjectLifeTimeState::CreatedInBuild;
};

}  // namespace Core::Utilities
