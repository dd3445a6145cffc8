#pragma once

#include <utility>

#include "app/i_event.h"

namespace Core {

class EventInterfaceExtensions {
 public:
  // Remove, then add: the listener is registered exactly once.
  template <class... Args>
  static void Subscribe(IEvent<Args...>& event, SceneAction<Args...> listener) {
    event.RemoveListener(listener);
    event.AddListener(std::move(listener));
  }
};

}  // namespace Core
