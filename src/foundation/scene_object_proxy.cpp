/*
 * Ties a subject object to the proxy component in two separate ways. Activation runs through
 * SetSubjectActiveState, which the enable and disable callbacks, the Awake and Start options and
 * sibling proxies share, and which raises events only after a real change. Placement runs through
 * Sync in every late frame and depends on the bind direction. Both use the subject reference, but
 * only the activation path goes through Subject() and may fill it from the fallback name.
 */
#include "foundation/scene_object_proxy.h"

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace Core::Utilities {

namespace {

using Extension::Log;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<SceneObjectProxy>("Core.Utilities.SceneObjectProxy")
      .Field("fallbackObjectName", &SceneObjectProxy::fallbackObjectName)
      .Field("syncActiveStateAsOpposite", &SceneObjectProxy::syncActiveStateAsOpposite)
      .Field("syncWithSiblingProxies", &SceneObjectProxy::syncWithSiblingProxies)
      .Field("disableSubjectOnProxyAwake", &SceneObjectProxy::disableSubjectOnProxyAwake)
      .Field("disableSubjectOnProxyStart", &SceneObjectProxy::disableSubjectOnProxyStart)
      .Field("flipBindingOnProxyStart", &SceneObjectProxy::flipBindingOnProxyStart)
      .Field("activeStateSyncingMode",
             [](SceneObjectProxy& p, const nlohmann::json& v) {
               // Saved integers must match the enumerator values: 3, for instance, selects
               // OnProxyActiveStateChanged.
               p.activeStateSyncingMode =
                   static_cast<SceneObjectProxy::SceneObjectProxySyncMode>(v.get<int>());
             })
      .Field("bind", [](SceneObjectProxy& p, const nlohmann::json& v) {
        p.bind = static_cast<SceneObjectProxy::SyncDirection>(v.get<int>());
      });
  return true;
}();

const char* LifeTimeName(SceneObjectProxy::ObjectLifeTimeState state) {
  return state == SceneObjectProxy::ObjectLifeTimeState::CreatedInEditor ? "CreatedInEditor"
                                                                         : "CreatedInBuild";
}

}  // namespace

engine::SceneObject* SceneObjectProxy::Subject() {
  if (!subject && !fallbackObjectName.empty()) {
    engine::Debug::LogWarning(
        "Reference missing, attempting to find object by name using fallback. (" +
            fallbackObjectName + ")",
        this);
    // A hit is stored in subject, so later calls skip both the warning and the search. A miss
    // leaves it null and the next call tries again.
    subject = engine::Scenes::Find(fallbackObjectName);
  }
  return subject.Get();
}

bool SceneObjectProxy::IsSubjectDestroyed() const { return subject.IsDestroyed(); }

void SceneObjectProxy::SetLifeTimeState(ObjectLifeTimeState value) {
  // Logged before the assignment below, while the old state is still there to print.
  if (value != lifeTimeState_ && At(TraceLevel::Verbose)) {
    engine::Debug::Log(std::string("Update ObjectLifeTimeState [") + LifeTimeName(lifeTimeState_) +
                           "] -> [" + LifeTimeName(value) + "]",
                       this);
  }
  lifeTimeState_ = value;
}

void SceneObjectProxy::ExecuteOnSiblingProxies(
    const std::function<void(SceneObjectProxy&)>& action) {
  if (!action) return;
  for (SceneObjectProxy* proxy : Owner().GetComponents<SceneObjectProxy>()) action(*proxy);
}

// The shared path for switching the subject. Without a subject it warns at Info level or above and
// returns without raising events.
void SceneObjectProxy::SetSubjectActiveState(bool isActive) {
  if (At(TraceLevel::Verbose)) {
    engine::Debug::Log(std::string("SetProxyActive(") + (isActive ? "True" : "False") + ") : (" +
                           (subject ? subject->Name() : std::string("null")) + ")",
                       this);
  }
  engine::SceneObject* target = Subject();
  if (!target) {
    if (At(TraceLevel::Info)) engine::Debug::LogWarning("No Subject", this);
    return;
  }
  // Repeating the current state raises no event. This also ends the recursion when two siblings
  // listen to each other: A switches off, B follows, and B's event calls A, which is already off
  // and returns here.
  if (target->activeSelf() == isActive) return;
  target->SetActive(isActive);
  // Raised after SetActive, so listeners already see the new state; the general event comes before
  // the specific one.
  activationEvents.activeStateChanged.Invoke(isActive);
  if (isActive) {
    activationEvents.onBecameActive.Invoke();
  } else {
    activationEvents.onBecameInactive.Invoke();
  }
}

void SceneObjectProxy::Awake() {
  if (At(TraceLevel::Verbose)) engine::Debug::Log(Log::Method(this, "Awake"), this);
  // Called for its side effect of filling subject, which the next test reads.
  if (!subject && !fallbackObjectName.empty()) Subject();
  if (!subject) {
    engine::Debug::LogWarning(TypeName() + " on " + Owner().Name() +
                                  ": the object reference is missing and must be assigned in "
                                  "the editor",
                              this);
    // Leaving here also skips the sibling subscription, so a subject assigned later does not make
    // this proxy follow its siblings.
    return;
  }
  if (disableSubjectOnProxyAwake) SetSubjectActiveState(false);
  if (syncWithSiblingProxies) {
    SceneObjectProxy* self = this;
    for (SceneObjectProxy* sibling : Owner().GetComponents<SceneObjectProxy>()) {
      // Skips itself, since it needs no notice of its own changes. The subscription is one-way:
      // this proxy follows its siblings, and they follow it only if their own flag is set.
      if (sibling == this) continue;
      sibling->activationEvents.activeStateChanged.AddListener(
          SceneAction<bool>(self, "SetSubjectActiveState",
                            [self](bool active) { self->SetSubjectActiveState(active); }));
    }
  }
}

void SceneObjectProxy::Start() {
  // Testing Subject() first avoids the "No Subject" warning when there is nothing to disable.
  if (disableSubjectOnProxyStart && Subject()) SetSubjectActiveState(false);
  if (flipBindingOnProxyStart) {
    // The else branch matters: two separate tests would flip SubjectToProxy and then flip it
    // straight back. None stays None.
    if (bind == SyncDirection::SubjectToProxy) {
      bind = SyncDirection::ProxyToSubject;
    } else if (bind == SyncDirection::ProxyToSubject) {
      bind = SyncDirection::SubjectToProxy;
    }
  }
}

void SceneObjectProxy::OnEnable() {
  if (activeStateSyncingMode == SceneObjectProxySyncMode::OnProxyEnabled ||
      activeStateSyncingMode == SceneObjectProxySyncMode::OnProxyActiveStateChanged) {
    // With the opposite flag set, enabling the proxy switches the subject off, and OnDisable
    // switches it on again.
    SetSubjectActiveState(!syncActiveStateAsOpposite);
  }
}

void SceneObjectProxy::OnDisable() {
  if (activeStateSyncingMode == SceneObjectProxySyncMode::OnProxyDisabled ||
      activeStateSyncingMode == SceneObjectProxySyncMode::OnProxyActiveStateChanged) {
    SetSubjectActiveState(syncActiveStateAsOpposite);
  }
}

// The platform keeps no per-transform change mark; since the mark is never cleared once set,
// syncing every late frame gives the same placement.
void SceneObjectProxy::LateUpdate() { Sync(); }

void SceneObjectProxy::Sync() {
  if (bind == SyncDirection::None) return;
  // Reads the reference directly rather than through Subject(), so a missing subject does not
  // cause a name search and a warning every frame.
  engine::SceneObject* other = subject.Get();
  if (!other) return;
  engine::Transform& proxyTransform = GetTransform();
  engine::Transform& subjectTransform = other->GetTransform();
  // SubjectToProxy means the subject is moved to the proxy, so the proxy is the source.
  const bool subjectFollows = bind == SyncDirection::SubjectToProxy;
  engine::Transform& source = subjectFollows ? proxyTransform : subjectTransform;
  engine::Transform& target = subjectFollows ? subjectTransform : proxyTransform;

  // The offset is given in the source's own axes: with a yaw of 90 degrees, {0, 0, 1} becomes {1,
  // 0, 0}.
  const engine::Vector3 offset = source.TransformDirection(positionOffset);
  if (positionSync == SyncLocality::World) {
    // The axis factors scale the source position, so a 0 puts the target at zero on that axis,
    // plus the offset, instead of keeping its old value.
    target.SetPosition(source.position() * syncAxis + offset);
  } else if (positionSync == SyncLocality::Local) {
    target.SetLocalPosition(source.localPosition() * syncAxis + offset);
  }
  if (rotationSync == SyncLocality::World) {
    target.SetRotation(source.rotation());
  } else if (rotationSync == SyncLocality::Local) {
    target.SetLocalRotation(source.localRotation());
  }
}

void SceneObjectProxy::OnDestroy() {
  engine::Debug::Log(Log::Method(this, "OnDestroy"), this);
  activationEvents.activeStateChanged.RemoveAllListeners();
  activationEvents.onBecameActive.RemoveAllListeners();
  activationEvents.onBecameInactive.RemoveAllListeners();
}

}  // namespace Core::Utilities
