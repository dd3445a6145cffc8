/*
 * Keeps an observer in step along two routes. A notification from a change source either has its
 * value taken, or read through a registered getter, when the name matches, or runs an override
 * function; both end in SetValue, so the observer tells its own listeners. Another observable of
 * the same kind is copied silently instead. Each ListenTo adds a subscription object that can undo
 * itself, and since the handlers capture the binding's address, all of them must be undone before
 * it goes. Lifetime tokens are checked before an observer, event or observable is touched.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "app/scene_action.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "foundation/i_notify_property_changed.h"
#include "foundation/i_observable_binder.h"
#include "foundation/i_unsubscribable.h"
#include "foundation/invalid_cast_exception.h"
#include "foundation/observable_value_traits.h"
#include "foundation/property_changed_event_args.h"
#include "foundation/property_changed_event_handler.h"

namespace Core::PropertyBindingSystem {

// A declaration is enough here: observable.h includes this header after defining the template, and
// the members used below are looked up on instantiation.
template <class TObservable, class TContainedType>
class Observable;

// Makes one observable (the observer) follow change sources or other
// observables. Destroying the binding unbinds it. An observer, source or
// observable that has gone meanwhile is skipped.
template <class TObservableType, class TObservableTypeContainedType>
class ObservableBinding : public IObservableBinder<TObservableType, TObservableTypeContainedType> {
 public:
  using Contained = TObservableTypeContainedType;
  using Traits = ObservableValueTraits<Contained>;
  using Binder = IObservableBinder<TObservableType, Contained>;
  using Observer = Observable<TObservableType, Contained>;
  using NotifyHandler = PropertyChangedEventHandler::Listener;

  // A subscription to a change source's PropertyChanged, in the observer's owner's name.
  class ChangeSourcePropertyChangeListenerSubscription : public IUnsubscribable {
   public:
    // Subscribes at once, so the handler can run as soon as the constructor returns.
    ChangeSourcePropertyChangeListenerSubscription(INotifyPropertyChanged& changeSource,
                                                   NotifyHandler handler,
                                                   engine::Object* propertyOwner)
        : changeSource_(&changeSource),
          onNotifyPropertyChangedHandler_(std::move(handler)),
          propertyOwner_(propertyOwner),
          sourceEvent_(changeSource.PropertyChanged()),
          sourceEventLifetime_(sourceEvent_ ? sourceEvent_->Lifetime()
                                            : std::weak_ptr<const void>()) {
      // The event may be null, as with a proxy that has no subject yet. The subscription then does
      // nothing, and it is not tried again when an event appears later.
      if (sourceEvent_) sourceEvent_->Subscribe(propertyOwner, onNotifyPropertyChangedHandler_);
    }
    void Unsubscribe() override {
      if (sourceEvent_ && !sourceEventLifetime_.expired()) {
        // Takes the same owner and handler that were given to Subscribe, which is why both are
        // kept.
        sourceEvent_->Unsubcribe(propertyOwner_.Raw(), onNotifyPropertyChangedHandler_);
      }
      // Makes a second call do nothing.
      sourceEvent_ = nullptr;
    }
    const INotifyPropertyChanged* ChangeSource() const { return changeSource_; }

   private:
    // Used only to compare addresses in StopListenTo, never dereferenced, so it may outlive the
    // source.
    INotifyPropertyChanged* changeSource_;
    NotifyHandler onNotifyPropertyChangedHandler_;
    // The observer's owner at the time of subscribing. If the observer gets another owner later,
    // unsubscribing still uses this one.
    engine::Ref<engine::Object> propertyOwner_;
    // Must stay declared before sourceEventLifetime_, whose initialiser reads it.
    PropertyChangedEventHandler* sourceEvent_;
    // Watches the event rather than the change source, because a proxy hands out an event that
    // belongs to another object.
    std::weak_ptr<const void> sourceEventLifetime_;
  };

  // A direct listener on another observable of the observer's kind.
  class DirectPropertyChangeListenerSubscription : public IUnsubscribable {
   public:
    // Only records the pair; unlike the subscription above it does not register the handler, which
    // ListenTo has done already.
    DirectPropertyChangeListenerSubscription(TObservableType& observedProperty,
                                             SceneAction<Contained> changeHandler)
        : observedProperty_(&observedProperty),
          observedLifetime_(observedProperty.Lifetime()),
          changeHandler_(std::move(changeHandler)) {}
    void Unsubscribe() override {
      if (observedProperty_ && !observedLifetime_.expired()) {
        observedProperty_->RemoveChangeListener(changeHandler_);
      }
      observedProperty_ = nullptr;
    }
    const TObservableType* ObservedProperty() const { return observedProperty_; }

   private:
    TObservableType* observedProperty_;
    std::weak_ptr<const void> observedLifetime_;
    SceneAction<Contained> changeHandler_;
  };

  // Subscribes to nothing yet; it only notes the observer and the token that tells whether it
  // still exists.
  explicit ObservableBinding(Observer& observer)
      : observer_(&observer), observerLifetime_(observer.Lifetime()) {}
  // Registered handlers hold this object's address, so a copy could not take them over. Deleting
  // the copy operations also leaves the class without moves.
  ObservableBinding(const ObservableBinding&) = delete;
  ObservableBinding& operator=(const ObservableBinding&) = delete;
  ~ObservableBinding() override { Unbind(); }

  Binder& ListenTo(INotifyPropertyChanged& changeSource) override {
    if (!ObserverAlive()) return *this;
    if (observer_->PropertyName().empty()) {
      engine::Debug::LogError("misss!", observer_->PropertyOwner());
    }
    // Subscribing also triggers a first notification, so the observer may already have a new
    // value, or a type mismatch may already have been thrown, when ListenTo returns.
    Subscribe(changeSource,
              NotifyHandler(this, "OnNotifyPropertyChanged",
                            [this](engine::Object* sender, const PropertyChangedEventArgs& args) {
                              OnNotifyPropertyChanged(sender, args);
                            }));
    return *this;
  }

  // The source serves only as a trigger here: the notification's name and value are ignored, and
  // the function runs on each one, including the one raised while subscribing.
  Binder& ListenTo(INotifyPropertyChanged& changeSource,
                   std::function<Contained()> overrideChangeHandler) override {
    if (!ObserverAlive()) return *this;
    Subscribe(
        changeSource,
        NotifyHandler(
            this, "OnNotifyOverride",
            [this, overrideChangeHandler](engine::Object*, const PropertyChangedEventArgs&) {
              // The observer can go while the binding and the source remain, so this is checked on
              // each call and not just when subscribing.
              if (!ObserverAlive()) return;
              // An empty function stands for the default value. SetValue compares first, so an
              // unchanged result tells nobody.
              observer_->SetValue(overrideChangeHandler ? overrideChangeHandler() : Contained{});
            }));
    return *this;
  }

  Binder& ListenTo(TObservableType& otherObservableProperty) override {
    if (!ObserverAlive()) return *this;
    SceneAction<Contained> handler(static_cast<const void*>(this), "OnDirectChange",
                                   [this](Contained value) {
                                     if (ObserverAlive()) observer_->StoreSilently(value);
                                   });
    // Calls the handler at once, which copies the current value before any change happens.
    otherObservableProperty.AddChangeListener(handler);
    // The same handler is stored for removal; without this entry neither StopListenTo nor Unbind
    // could take the listener off.
    directPropertySubscriptions_.push_back(
        std::make_unique<DirectPropertyChangeListenerSubscription>(otherObservableProperty,
                                                                   handler));
    return *this;
  }

  // Matches the address given to ListenTo, so a source bound through a proxy is dropped by passing
  // the proxy, not its subject. The observer keeps its last value.
  Binder& StopListenTo(INotifyPropertyChanged& otherChangeSource) override {
    Drop(changeSourceSubscriptions_,
         [&](const auto& s) { return s->ChangeSource() == &otherChangeSource; });
    return *this;
  }

  Binder& StopListenTo(TObservableType& otherObservableProperty) override {
    Drop(directPropertySubscriptions_,
         [&](const auto& s) { return s->ObservedProperty() == &otherObservableProperty; });
    return *this;
  }

  // Can be called repeatedly, and the binding stays usable: a later ListenTo subscribes anew.
  void Unbind() override {
    for (auto& s : changeSourceSubscriptions_) s->Unsubscribe();
    changeSourceSubscriptions_.clear();
    for (auto& s : directPropertySubscriptions_) s->Unsubscribe();
    directPropertySubscriptions_.clear();
  }

 private:
  bool ObserverAlive() const { return !observerLifetime_.expired(); }

  // Unsubscribes and removes the subscriptions that match.
  template <class List, class Match>
  static void Drop(List& subscriptions, Match match) {
    // Unsubscribing has to happen before the erase, because destroying a subscription does not
    // undo it. All matches go, so a source listened to twice is dropped by one call.
    std::erase_if(subscriptions, [&](const auto& s) {
      if (!match(s)) return false;
      s->Unsubscribe();
      return true;
    });
  }

  void Subscribe(INotifyPropertyChanged& changeSource, NotifyHandler handler) {
    // Stored before the first notification: the handler must be in place to receive it, and if it
    // throws, the subscription is already listed and can still be undone.
    changeSourceSubscriptions_.push_back(
        std::make_unique<ChangeSourcePropertyChangeListenerSubscription>(
            changeSource, std::move(handler), observer_->PropertyOwner()));
    // A value-less notification makes the observer (and every other listener
    // of the source) read the current value.
    if (PropertyChangedEventHandler* sourceEvent = changeSource.PropertyChanged()) {
      // The sender is the object passed to ListenTo, even when the event belongs to another one,
      // so the getter is looked up on that object's type.
      sourceEvent->Invoke(dynamic_cast<engine::Object*>(&changeSource),
                          PropertyChangedEventArgs(observer_->PropertyName()));
    }
  }

  void OnNotifyPropertyChanged(engine::Object* sender, const PropertyChangedEventArgs& args) {
    if (!ObserverAlive()) return;
    const std::string& name = observer_->PropertyName();
    // One event carries the changes of a whole view model; those with other names are left to
    // other bindings.
    if (args.PropertyName() != name) return;
    // A carried value spares the getter. If its type does not fit, the exception from FromValue
    // leaves this method before the observer is changed.
    if (args.HasValue()) {
      observer_->SetValue(Traits::FromValue(args.Value()));
      return;
    }
    // The getter is looked up once per sender type: a getter of one type must
    // never be applied to an object of another.
    std::optional<std::type_index> senderType;
    // Stays empty for a null sender, which never equals the type of a stored getter, so the
    // accessor is not called with null.
    if (sender) senderType = std::type_index(typeid(*sender));
    // Only the latest type's getter is kept: senders of types A, B and A again cause three
    // lookups, while A, A and A cause one.
    if (!accessor_ || accessorType_ != senderType) {
      // Cleared first, so that a failed lookup leaves nothing behind and the next notification
      // tries again.
      accessor_ = nullptr;
      const engine::TypeInfo* info = sender ? engine::TypeRegistry::Find(typeid(*sender)) : nullptr;
      const engine::PropertyInfo* property = info ? info->FindProperty(name) : nullptr;
      if (!property) {
        engine::Debug::LogError(engine::FormatArgs("Property {0} not found on event source: {1}",
                                                   name, SenderText(sender)),
                                observer_->PropertyOwner());
        return;
      }
      // A property that cannot be read leaves the observer as it was, without a log entry.
      if (!property->getter) return;
      auto getter = property->getter;
      accessor_ = [getter](const engine::Object* source) { return getter(source); };
      accessorType_ = senderType;
    }
    engine::Value result = accessor_(sender);
    Contained value{};
    try {
      value = Traits::FromValue(result);
    } catch (const InvalidCastException&) {
      // Logged here because the names of both types are known only at this point, then passed on
      // to whoever raised the notification or called ListenTo.
      engine::Debug::LogError(
          engine::FormatArgs("Type mismatch on binding ({2}): source {0} -> destination {1}",
                             result.TypeName(), Traits::TypeName(), name),
          observer_->PropertyOwner());
      throw;
    }
    // Kept outside the try block, so that an InvalidCastException from one of the observer's own
    // listeners is not reported as a mismatch of this binding.
    observer_->SetValue(value);
  }

  static std::string SenderText(const engine::Object* sender) {
    if (!sender) return "null";
    return sender->Name() + " (" + engine::TypeRegistry::ShortName(typeid(*sender)) + ")";
  }

  std::vector<std::unique_ptr<ChangeSourcePropertyChangeListenerSubscription>>
      changeSourceSubscriptions_;
  std::vector<std::unique_ptr<DirectPropertyChangeListenerSubscription>>
      directPropertySubscriptions_;
  // The getter for senders of accessorType_, or empty when none has been found.
  std::function<engine::Value(const engine::Object*)> accessor_;
  // Keeps its old value after a failed lookup, so it means something only while accessor_ is set.
  std::optional<std::type_index> accessorType_;
  // Not owned, and valid only while observerLifetime_ has not expired.
  Observer* observer_;
  std::weak_ptr<const void> observerLifetime_;
};

}  // namespace Core::PropertyBindingSystem
