#pragma once

#include <vector>

#include "app/scene_action.h"
#include "app/scene_event.h"
#include "engine/core/object.h"

namespace Core {

// Listeners of a no-argument event that should hear only its next firing.
class OneTimeHandlerSet {
 public:
  // Adds the listener to the event and the set; one already in the set is
  // refused with a warning (with `context` as log context).
  void Add(SceneEvent<>& event, SceneAction<> listener, const engine::Object* context);
  // Removes every listener of the set from the event and empties the set.
  void RemoveFrom(SceneEvent<>& event);
  void Clear() { handlers_.clear(); }

 private:
  std::vector<SceneAction<>> handlers_;
};

}  // namespace Core
