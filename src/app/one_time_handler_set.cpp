/*
 * Remembers the listeners it put on an event so that they can be taken off together. The set
 * doesn't record the event, so RemoveFrom needs the one given to Add.
 */
#include "app/one_time_handler_set.h"

#include <algorithm>

#include "engine/core/debug.h"

namespace Core {

void OneTimeHandlerSet::Add(SceneEvent<>& event, SceneAction<> listener,
                            const engine::Object* context) {
  if (std::find(handlers_.begin(), handlers_.end(), listener) != handlers_.end()) {
    engine::Debug::LogWarning(
        "Event handler with same signature already enlisted. " + listener.ToString(), context);
    return;
  }
  // The event is served first, because the move below gives up listener.
  event.AddListener(listener);
  handlers_.push_back(std::move(listener));
}

void OneTimeHandlerSet::RemoveFrom(SceneEvent<>& event) {
  for (const auto& listener : handlers_) event.RemoveListener(listener);
  handlers_.clear();
}

}  // namespace Core
