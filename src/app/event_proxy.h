#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/one_time_handler_set.h"
#include "app/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Core {

// A named event: other code (and other wired events) fire it by its id. Every
// proxy with an id is listed under it while it lives; a proxy whose event has
// listeners wired in the scene is also listed as a trigger. The lists are
// static and outlive scenes.
class EventProxy : public engine::Component {
 public:
  using Registry = std::map<std::string, std::vector<engine::Ref<EventProxy>>>;

  static Registry& Proxies();
  static Registry& Triggers();

  // At least one listener wired in the scene.
  bool IsTrigger() const { return event_.GetPersistentEventCount() > 0; }

  const std::string& EventId() const { return eventId_; }
  void SetEventId(std::string id) { eventId_ = std::move(id); }
  bool DebugEnabled() const { return debug_; }
  void SetDebug(bool debug) { debug_ = debug; }
  SceneEvent<>& Event() { return event_; }

  void AddEventHandler(SceneAction<> listener);
  void RemoveEventHandler(const SceneAction<>& listener);
  void AddOneTimeEventHandler(SceneAction<> listener);

  // Fires the event, then drops the one-time handlers.
  void TriggerEvent();
  // Fires every proxy listed under the id, in the order they joined.
  void TriggerStaticEvent(const std::string& eventNameId);
  // Fires every live trigger proxy of the id; false when none is listed or none fired.
  static bool TryTriggerAll(const std::string& eventName);

  void Awake() override;
  void OnDestroy() override;

 private:
  bool debug_ = false;
  std::string eventId_;
  std::string registeredId_;  // the id it joined the lists under
  SceneEvent<> event_;
  OneTimeHandlerSet onetimeEvents_;
};

}  // namespace Core
