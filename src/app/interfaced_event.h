#pragma once

#include <utility>

#include "app/i_event.h"
#include "app/scene_event.h"

namespace Core {

// A scene event reachable through IEvent. InterfacedEvent<> takes no argument,
// InterfacedEvent<T> one.
template <class... Args>
class InterfacedEvent : public SceneEvent<Args...>, public IEvent<Args...> {
 public:
  using Action = SceneAction<Args...>;

  void AddListener(Action listener) override {
    SceneEvent<Args...>::AddListener(std::move(listener));
  }
  void RemoveListener(const Action& listener) override {
    SceneEvent<Args...>::RemoveListener(listener);
  }

  // Registered once however often it subscribes.
  void Subscribe(Action listener) {
    RemoveListener(listener);
    AddListener(std::move(listener));
  }

  using SceneEvent<Args...>::AddOneTimeListener;
  // For a listener that does not want the argument.
  void AddOneTimeListener(SceneAction<> listener) requires(sizeof...(Args) > 0) {
    SceneEvent<Args...>::AddOneTimeListener(Action([listener](Args...) {
      if (listener) listener();
    }));
  }
};

}  // namespace Core
