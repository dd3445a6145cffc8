/*
 * Creates trigger and collision events on demand, copies them, and wires their listeners from
 * scene JSON. Both holder classes work through the same helpers: one makes a missing event, one
 * clones an existing one, and one walks the JSON members and lets a lambda choose the event by
 * name. Wiring goes through the public accessors, so a name in the JSON also creates its event.
 */
#include "app/trigger_events.h"

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"

namespace Core {
namespace {

template <class E>
E& Made(std::unique_ptr<E>& event) {
  if (!event) event = std::make_unique<E>();
  return *event;
}

// A null source stays null, so copying a holder doesn't create events that nobody has asked for
// yet.
template <class E>
std::unique_ptr<E> CopyOf(const std::unique_ptr<E>& event) {
  return event ? std::make_unique<E>(*event) : nullptr;
}

// Hands each member of a scene file's {name: listeners} to the event `pick` names; a member no
// event has is an authoring mistake, so it is logged rather than dropped quietly.
template <class Pick>
void WireEvents(const nlohmann::json& events, const std::string& where, Pick pick) {
  // items() would walk an array with its indices as event names, so anything but an object is
  // refused first.
  if (!events.is_object()) {
    engine::Debug::LogError(where + ": the events must be a JSON object of listener lists");
    return;
  }
  for (const auto& [name, listeners] : events.items()) {
    if (!pick(name, listeners, where + "." + name))
      engine::Debug::LogError(where + ": there is no event '" + name + "'");
  }
}

}  // namespace

TriggerEvents::TriggerEvents(const TriggerEvents& other)
    : ITriggerEvents(other),
      onTriggerEnter_(CopyOf(other.onTriggerEnter_)),
      onTriggerExit_(CopyOf(other.onTriggerExit_)) {}

// The returned reference stays valid as long as the holder, since nothing replaces an event once
// it is made.
ColliderEvent& TriggerEvents::OnTriggerEnterEvent() { return Made(onTriggerEnter_); }
ColliderEvent& TriggerEvents::OnTriggerExitEvent() { return Made(onTriggerExit_); }

void TriggerEvents::SetPersistentListeners(const nlohmann::json& events, const std::string& where) {
  WireEvents(
      events, where,
      [this](const std::string& name, const nlohmann::json& listeners, const std::string& at) {
        if (name == "onTriggerEnter")
          OnTriggerEnterEvent().SetPersistentListeners(listeners, at);
        else if (name == "onTriggerExit")
          OnTriggerExitEvent().SetPersistentListeners(listeners, at);
        else
          return false;
        // True means only that the name was known; a malformed list is reported by the event
        // itself.
        return true;
      });
}

CollisionEvents::CollisionEvents(const CollisionEvents& other)
    : onCollisionEnter_(CopyOf(other.onCollisionEnter_)),
      onCollisionExit_(CopyOf(other.onCollisionExit_)) {}

CollisionEvent& CollisionEvents::OnCollisionEnter() { return Made(onCollisionEnter_); }
CollisionEvent& CollisionEvents::OnCollisionExit() { return Made(onCollisionExit_); }

void CollisionEvents::SetPersistentListeners(const nlohmann::json& events,
                                             const std::string& where) {
  WireEvents(
      events, where,
      [this](const std::string& name, const nlohmann::json& listeners, const std::string& at) {
        if (name == "onCollisionEnter")
          OnCollisionEnter().SetPersistentListeners(listeners, at);
        else if (name == "onCollisionExit")
          OnCollisionExit().SetPersistentListeners(listeners, at);
        else
          return false;
        return true;
      });
}

}  // namespace Core
