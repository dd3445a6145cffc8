#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_event.h"
#include "engine/core/object.h"
#include "foundation/i_disposable_event_handle.h"
#include "foundation/property_changed_event_args.h"

namespace Core::PropertyBindingSystem {

// A view model's change event: the sender and a notification. Besides the
// listeners it records which components subscribed (delivery does not depend
// on that list).
class PropertyChangedEventHandler
    : public SceneEvent<engine::Object*, const PropertyChangedEventArgs&> {
 public:
  using Listener = SceneAction<engine::Object*, const PropertyChangedEventArgs&>;

  PropertyChangedEventHandler();
  // A copy has the wired listeners of the original and a subscriber list of its own.
  PropertyChangedEventHandler(const PropertyChangedEventHandler& other);

  const std::vector<engine::Ref<engine::Object>>& Subcribers() const { return subcribers_; }

  // Moves `source` to the end of the subscribers and registers `action` once.
  // `editorPersistent` has no effect at run time.
  void Subscribe(engine::Object* source, Listener action, bool editorPersistent = false);
  // Purges destroyed subscribers, then drops `subscriber` and `action`.
  void Unsubcribe(engine::Object* subscriber, const Listener& action);

  // Adds without a duplicate check, or removes.
  PropertyChangedEventHandler& operator+=(Listener action);
  PropertyChangedEventHandler& operator-=(const Listener& action);

  // Passes the value of every notification named `propertyName` to
  // `valuePipe`; a notification without a value passes T{} (none for
  // engine::Value). The listening ends when the handle is disposed (or goes),
  // or when `listenerObject` has been destroyed.
  template <class T>
  std::unique_ptr<IDisposableEventHandle> CreateListener(engine::Object* listenerObject,
                                                         const std::string& propertyName,
                                                         std::function<void(T)> valuePipe);

  // Moves `listenerObject` to the end of the subscribers and adds `valuePipe`
  // to the observable, which calls it at once with the current value.
  template <class TObservableType, class TContainedType>
  void CreateListener(engine::Object* listenerObject, TObservableType& observable,
                      SceneAction<TContainedType> valuePipe) {
    MoveToEnd(listenerObject);
    observable.AddChangeListener(std::move(valuePipe));
  }

  // Expires when this handler goes; holders of a plain pointer test it first.
  std::weak_ptr<const void> Lifetime() const { return lifetime_; }

  // Used by listener handles.
  void AppendSubscriber(engine::Object* subscriber);
  void RemoveSubscriber(const engine::Object* subscriber);

 private:
  void MoveToEnd(engine::Object* subscriber);
  static void LogIfNotPlaying();

  std::vector<engine::Ref<engine::Object>> subcribers_;
  std::shared_ptr<const char> lifetime_;
};

}  // namespace Core::PropertyBindingSystem

#include "foundation/event_listener_handle.h"

namespace Core::PropertyBindingSystem {

template <class T>
std::unique_ptr<IDisposableEventHandle> PropertyChangedEventHandler::CreateListener(
    engine::Object* listenerObject, const std::string& propertyName,
    std::function<void(T)> valuePipe) {
  LogIfNotPlaying();
  return std::make_unique<EventListenerHandle<T>>(listenerObject, *this, propertyName,
                                                  std::move(valuePipe));
}

}  // namespace Core::PropertyBindingSystem
