/*
 * Forwards physics enter and exit callbacks to events whose listeners come from the scene. Both
 * callbacks of a class end in its Handle(), which tests the other object, logs when debugging is
 * on, and invokes the matching event. Loading a scene fills the listeners, the flags and the
 * filter, the last through FilterFromScene().
 */
#include "player/physics_event_exposers.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "foundation/extensions.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  using T = TriggerEventExposer;
  engine::TypeRegistry::Register<T>("Core.TriggerEventExposer")
      .Field("triggerEvents",
             [](T& e, const nlohmann::json& v) {
               e.triggerEvents.SetPersistentListeners(v, e.Owner().Name() + ".TriggerEventExposer");
             })
      .Field("useFilter", &T::useFilter)
      .Field("filter", [](T& e, const nlohmann::json& v) { e.filter = FilterFromScene(v, e); })
      .Field("isDebugEnabled", &T::isDebugEnabled)
      .Field("onlyTriggeredByPlayer", &T::onlyTriggeredByPlayer);
  using C = CollisionEventExposer;
  engine::TypeRegistry::Register<C>("Core.CollisionEventExposer")
      .Field("collisionEvents",
             [](C& e, const nlohmann::json& v) {
               e.collisionEvents.SetPersistentListeners(
                   v, e.Owner().Name() + ".CollisionEventExposer");
             })
      .Field("useFilter", &C::useFilter)
      .Field("filter", [](C& e, const nlohmann::json& v) { e.filter = FilterFromScene(v, e); })
      .Field("isDebugEnabled", &C::isDebugEnabled);
  return true;
}();

}  // namespace

// Finds the filter component on the object that a scene reference names. A reference that resolves
// to no object and an object without a filter end alike: an error with the reader's name and the
// raw JSON is logged and null is returned, which both handlers take as no filter, even with
// useFilter set.
Utilities::SceneObjectFilterBase* FilterFromScene(const nlohmann::json& value,
                                                  const engine::Component& reader) {
  engine::SceneObject* o = engine::SceneFile::ResolveRef(value);
  auto* filter = o ? o->GetComponent<Utilities::SceneObjectFilterBase>() : nullptr;
  if (!filter) {
    engine::Debug::LogError(reader.Owner().Name() + "." + reader.TypeName() +
                                ".filter: " + value.dump() + " names no scene object filter",
                            &reader);
  }
  return filter;
}

void TriggerEventExposer::Start() {
  auto* collider = Owner().GetComponent<engine::Collider>();
  // The check only logs; the exposer stays as it is. It looks at the one collider that
  // GetComponent() returns.
  if (!collider || !collider->isTrigger())
    engine::Debug::LogError("No collider configured as trigger on object", this);
}

void TriggerEventExposer::OnTriggerEnter(engine::Collider& other) { Handle(other, true); }
void TriggerEventExposer::OnTriggerExit(engine::Collider& other) { Handle(other, false); }

void TriggerEventExposer::Handle(engine::Collider& other, bool entering) {
  // A disabled exposer neither invokes its events nor writes debug lines.
  if (!enabled()) return;
  const std::string method = entering ? "OnTriggerEnter" : "OnTriggerExit";
  const std::string& name = other.Owner().Name();
  const char* excluded = nullptr;
  // The player test replaces the filter instead of adding to it: with onlyTriggeredByPlayer set,
  // an object tagged "Player" passes even if useFilter is on and the filter would refuse it.
  if (onlyTriggeredByPlayer) {
    if (!other.Owner().CompareTag("Player")) excluded = " Object excluded is not player";
  } else if (useFilter && filter && !filter->Allows(&other.Owner())) {
    excluded = " Object excluded by filter";
  }
  if (excluded) {
    if (isDebugEnabled)
      engine::Debug::Log(TypeName() + "::" + method + "(" + name + ")" + excluded, this);
    return;
  }
  if (isDebugEnabled) engine::Debug::Log(Owner().Name() + "::" + method + "(" + name + ")", this);
  ColliderEvent& event =
      entering ? triggerEvents.OnTriggerEnterEvent() : triggerEvents.OnTriggerExitEvent();
  Extension::Extensions::SafeInvoke(static_cast<const SceneEvent<engine::Collider*>*>(&event),
                                    &other);
}

void CollisionEventExposer::OnCollisionEnter(const engine::Collision& c) { Handle(c, true); }
void CollisionEventExposer::OnCollisionExit(const engine::Collision& c) { Handle(c, false); }

void CollisionEventExposer::Handle(const engine::Collision& collision, bool entering) {
  const std::string method = entering ? "OnCollisionEnter" : "OnCollisionExit";
  // The other object can be null here. The log then shows "null", and without a filter the
  // collision still reaches the listeners.
  const std::string name = collision.gameObject ? collision.gameObject->Name() : "null";
  // Allows() receives the pointer as it is, null included.
  if (useFilter && filter && !filter->Allows(collision.gameObject)) {
    if (isDebugEnabled) {
      // typeid(*this) yields the dynamic type, so a subclass logs under its own name.
      engine::Debug::Log(engine::TypeRegistry::FullName(typeid(*this)) + "::" + method + "(" +
                             name + ") Object excluded by filter",
                         this);
    }
    return;
  }
  if (isDebugEnabled) engine::Debug::Log(Owner().Name() + "::" + method + "(" + name + ")", this);
  CollisionEvent& event =
      entering ? collisionEvents.OnCollisionEnter() : collisionEvents.OnCollisionExit();
  Extension::Extensions::SafeInvoke(static_cast<const SceneEvent<engine::Collision>*>(&event),
                                    collision);
}

}  // namespace Core
