/*
 * Fills the debug flag and the event listeners from scene data and gives derived components one
 * way to raise an event.
 */
#include "player/trigger_event_source.h"

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/extensions.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TriggerEventSource>("Core.TriggerEventSource")
      .Field("isDebugEnabled", &TriggerEventSource::isDebugEnabled)
      .Field("triggerEvents", [](TriggerEventSource& s, const nlohmann::json& v) {
        // The label joins object and type name, for instance "Gate.TriggerEventSource".
        s.triggerEvents.SetPersistentListeners(v, s.Owner().Name() + "." + s.TypeName());
      });
  return true;
}();

}  // namespace

// Takes a reference but hands listeners its address, so the pointer they get is not null.
void TriggerEventSource::Raise(ColliderEvent& event, engine::Collider& other) {
  Extension::Extensions::SafeInvoke(static_cast<const SceneEvent<engine::Collider*>*>(&event),
                                    &other);
}

}  // namespace Core
