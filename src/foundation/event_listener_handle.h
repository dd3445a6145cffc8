/*
 * Ties one callback for one named property to the lifetime of a handle object. Construction
 * registers a subscriber and a filtering listener with the handler; disposal takes both off again,
 * finding the listener by subscriber and generated key. The handler is not owned, so a weak
 * lifetime token decides whether it may still be called.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "foundation/i_disposable_event_handle.h"
#include "foundation/observable_value_traits.h"
#include "foundation/property_changed_event_args.h"

namespace Core::PropertyBindingSystem {

// Declared ahead because the handler's own header is included only after the class below; the
// template bodies that need the full type follow that include.
class PropertyChangedEventHandler;

// The handle of PropertyChangedEventHandler::CreateListener. Disposing it
// (also by destroying it) removes its subscriber entry and its listener from
// the handler, unless the handler is gone; a second Dispose does nothing.
template <class T>
class EventListenerHandle : public IDisposableEventHandle {
 public:
  EventListenerHandle(engine::Object* subscriber, PropertyChangedEventHandler& creator,
                      const std::string& propertyName, std::function<void(T)> valuePipe);
  // Not copyable: a copy would share the key, and destroying either one would remove the other's
  // listener.
  EventListenerHandle(const EventListenerHandle&) = delete;
  EventListenerHandle& operator=(const EventListenerHandle&) = delete;
  ~EventListenerHandle() override { Dispose(); }

  void Dispose() override;

 private:
  engine::Ref<engine::Object> subscriber_;
  PropertyChangedEventHandler* creator_ = nullptr;
  // Expires with the handler; creator_ is a plain pointer and can't tell by itself that its target
  // is gone.
  std::weak_ptr<const void> creatorLifetime_;
  std::function<void(engine::Object*, const PropertyChangedEventArgs&)> changeHandlerFn_;
  std::string changeHandlerKey_;
};

}  // namespace Core::PropertyBindingSystem

#include "foundation/property_changed_event_handler.h"

namespace Core::PropertyBindingSystem {

namespace detail {
// One counter serves handles of every T, so two handles of the same subscriber still get different
// keys, such as "CreateListener#1" and "CreateListener#2". It is atomic, so concurrent calls can't
// draw the same number.
inline std::string NextListenerKey() {
  static std::atomic<std::uint64_t> next{1};
  return "CreateListener#" + std::to_string(next++);
}
}  // namespace detail

template <class T>
EventListenerHandle<T>::EventListenerHandle(engine::Object* subscriber,
                                            PropertyChangedEventHandler& creator,
                                            const std::string& propertyName,
                                            std::function<void(T)> valuePipe)
    : subscriber_(subscriber),
      creator_(&creator),
      creatorLifetime_(creator.Lifetime()),
      changeHandlerKey_(detail::NextListenerKey()) {
  creator.AppendSubscriber(subscriber);
  PropertyChangedEventHandler::Listener listener(
      subscriber, changeHandlerKey_,
      [propertyName, valuePipe](engine::Object*, const PropertyChangedEventArgs& args) {
        if (args.PropertyName() != propertyName || !valuePipe) return;
        // A change that carries no value is passed on as a default T, for example 0 for an int.
        valuePipe(args.HasValue() ? ObservableValueTraits<T>::FromValue(args.Value()) : T{});
      });
  creator.RemoveListener(listener);
  creator.AddListener(listener);
}

template <class T>
void EventListenerHandle<T>::Dispose() {
  if (!creator_) return;
  if (!creatorLifetime_.expired()) {
    creator_->RemoveSubscriber(subscriber_.Raw());
    // A null callback is enough here, since this listener serves only to identify the one to
    // remove.
    creator_->RemoveListener(PropertyChangedEventHandler::Listener(
        static_cast<const void*>(subscriber_.Raw()), changeHandlerKey_, nullptr));
  }
  // Clearing the pointer marks the handle as disposed, which makes the destructor's call harmless
  // after an explicit Dispose.
  creator_ = nullptr;
  creatorLifetime_.reset();
  subscriber_.Reset();
}

}  // namespace Core::PropertyBindingSystem
