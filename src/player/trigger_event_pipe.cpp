/*
 * Passes a compound trigger's enter and exit calls on to the listeners of this component's own
 * events. Each handler logs first when debugging is on, then raises the matching event with the
 * collider alone, so the original event source reaches the log but not the listeners.
 */
#include "player/trigger_event_pipe.h"

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  // Adds no fields of its own; isDebugEnabled and triggerEvents are registered by the base type.
  engine::TypeRegistry::Register<TriggerEventPipe>("Core.TriggerEventPipe")
      .BaseType<TriggerEventSource>();
  return true;
}();

// Lets a call without an origin be logged as "null".
std::string NameOr(const engine::SceneObject* o) { return o ? o->Name() : "null"; }

}  // namespace

void TriggerEventPipe::OnTriggerEnter(engine::Collider& other,
                                      engine::SceneObject* originalEventSource) {
  if (isDebugEnabled) {
    engine::Debug::Log(TypeName() + ".OnTriggerEnter(" + other.Owner().Name() +
                           ") [Event Origin: " + NameOr(originalEventSource) + "]",
                       this);
  }
  Raise(OnTriggerEnterEvent(), other);
}

void TriggerEventPipe::OnTriggerExit(engine::Collider& other,
                                     engine::SceneObject* originalEventSource) {
  if (isDebugEnabled) {
    engine::Debug::Log(TypeName() + ".OnTriggerExit(" + other.Owner().Name() +
                           ") [Event Source: " + NameOr(originalEventSource) + "]",
                       this);
  }
  Raise(OnTriggerExitEvent(), other);
}

}  // namespace Core
