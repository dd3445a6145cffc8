#pragma once

#include "app/scene_action.h"

namespace Core {

// The common face of the framework's events, for listeners with no, one or two arguments.
template <class... Args>
class IEvent {
 public:
  virtual ~IEvent() = default;
  virtual void AddListener(SceneAction<Args...> listener) = 0;
  virtual void RemoveListener(const SceneAction<Args...>& listener) = 0;
};

}  // namespace Core
