/*
 * Implements named events that can be fired through any proxy by id. On waking, a proxy trims its
 * id and joins the static list of proxies, and also the list of triggers if listeners were wired
 * in the scene; on destruction it leaves both. Firing by id looks the name up in one of these
 * lists and triggers each proxy still alive, which calls its listeners and then drops the one-time
 * ones.
 */
#include "app/event_proxy.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<EventProxy>("Core.EventProxy")
      .Field("debug", [](EventProxy& p, const nlohmann::json& j) { p.SetDebug(j.get<bool>()); })
      .Field("eventId",
             [](EventProxy& p, const nlohmann::json& j) { p.SetEventId(j.get<std::string>()); })
      .Field("event", [](EventProxy& p, const nlohmann::json& j) {
        // The text tells where the listeners came from: an object named Door gives
        // "Door.EventProxy.event".
        p.Event().SetPersistentListeners(j, p.Owner().Name() + ".EventProxy.event");
      });
  PersistentCall::RegisterMethod<EventProxy>(
      "TriggerEvent", [](EventProxy& p, const engine::Value&) { p.TriggerEvent(); });
  PersistentCall::RegisterMethod<EventProxy>(
      "TriggerStaticEvent",
      [](EventProxy& p, const engine::Value& v) { p.TriggerStaticEvent(v.ToString()); });
  return true;
}();

std::string Trim(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  auto last = text.find_last_not_of(" \t\r\n\f\v");
  // For " door " first is 1 and last is 4, so four characters from index 1 are kept.
  return text.substr(first, last - first + 1);
}

// Compares raw pointers, so the match does not depend on the reference still resolving while the
// proxy is being destroyed. The id keeps its entry even when its list becomes empty.
void Leave(EventProxy::Registry& registry, const std::string& id, const EventProxy* proxy) {
  auto it = registry.find(id);
  if (it == registry.end()) return;
  std::erase_if(it->second, [proxy](const engine::Ref<EventProxy>& p) { return p.Raw() == proxy; });
}

// A copy: a proxy that joins or leaves while the others fire must not disturb the walk.
std::vector<engine::Ref<EventProxy>> Listed(const EventProxy::Registry& registry,
                                            const std::string& id) {
  // Uses find, not the index operator, so that asking for an unknown id does not add an empty
  // entry.
  auto it = registry.find(id);
  return it == registry.end() ? std::vector<engine::Ref<EventProxy>>{} : it->second;
}

}  // namespace

EventProxy::Registry& EventProxy::Proxies() {
  // A function-local static is built on first use, so the registry exists whenever the first proxy
  // asks for it.
  static Registry proxies;
  return proxies;
}

EventProxy::Registry& EventProxy::Triggers() {
  static Registry triggers;
  return triggers;
}

void EventProxy::AddEventHandler(SceneAction<> listener) {
  event_.AddListener(std::move(listener));
}

void EventProxy::RemoveEventHandler(const SceneAction<>& listener) {
  event_.RemoveListener(listener);
}

void EventProxy::AddOneTimeEventHandler(SceneAction<> listener) {
  onetimeEvents_.Add(event_, std::move(listener), this);
}

void EventProxy::TriggerEvent() {
  if (debug_) engine::Debug::Log("Triggering Event: " + eventId_, this);
  event_.Invoke();
  onetimeEvents_.RemoveFrom(event_);
}

void EventProxy::TriggerStaticEvent(const std::string& eventNameId) {
  auto proxies = Listed(Proxies(), eventNameId);
  // Covers both an id that was never used and one whose proxies have all left.
  if (proxies.empty()) {
    engine::Debug::LogError(engine::FormatArgs("No trigger with name {0} found", eventNameId),
                            this);
    return;
  }
  for (const auto& proxy : proxies) {
    // A listener of an earlier proxy may have destroyed this one; the copied list still holds its
    // reference, which then gives null.
    if (EventProxy* p = proxy.Get()) p->TriggerEvent();
  }
}

// Unlike TriggerStaticEvent it logs nothing for an unknown id and leaves the reaction to the
// caller.
bool EventProxy::TryTriggerAll(const std::string& eventName) {
  auto triggers = Listed(Triggers(), eventName);
  bool fired = false;
  for (const auto& proxy : triggers) {
    if (EventProxy* p = proxy.Get()) {
      p->TriggerEvent();
      fired = true;
    }
  }
  return fired;
}

void EventProxy::Awake() {
  eventId_ = Trim(eventId_);
  if (eventId_.empty()) return;
  // Kept apart from eventId_, which SetEventId can change later; OnDestroy must search the lists
  // the proxy really joined.
  registeredId_ = eventId_;
  // Decided once, here: listeners wired after waking do not make the proxy a trigger.
  if (IsTrigger()) {
    if (debug_) engine::Debug::Log("Is Trigger " + eventId_, this);
    Triggers()[eventId_].emplace_back(this);
  }
  Proxies()[eventId_].emplace_back(this);
}

void EventProxy::OnDestroy() {
  // Empty means that the proxy never joined a list, because its id was blank or it never woke.
  if (registeredId_.empty()) return;
  Leave(Triggers(), registeredId_, this);
  Leave(Proxies(), registeredId_, this);
}

}  // namespace Core
