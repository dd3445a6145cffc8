#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/log.h"
#include "app/non_serializable_event.h"
#include "app/scene_action.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/object.h"
#include "foundation/argument_exception.h"
#include "foundation/i_notify_property_changed.h"
#include "foundation/i_observable_binder.h"
#include "foundation/invalid_operation_exception.h"
#include "foundation/observable_name.h"
#include "foundation/observable_value_traits.h"
#include "foundation/property_changed_event_args.h"
#include "foundation/property_changed_event_handler.h"

namespace Core::PropertyBindingSystem {

template <class TObservableType, class TContainedType>
class ObservableBinding;

// A bindable value of a view model. Storing a value through Set compares it
// with the stored one and, only on a change, tells in this order: the
// observable's own typed listeners, the owner's PropertyChanged (name and new
// value), one value-less notification per dependent property, then the local
// listeners given to Set. The first Set fixes the change handler and the owner.
//
// TObservable is the concrete subclass (chaining returns it).
template <class TObservable, class TContainedType>
class Observable {
 public:
  using ContainedType = TContainedType;
  using Traits = ObservableValueTraits<TContainedType>;
  using ChangeListener = SceneAction<TContainedType>;
  using ObservableBinding = PropertyBindingSystem::ObservableBinding<TObservable, TContainedType>;

  // Without a name; the name-taking Set must come first.
  Observable() = default;
  explicit Observable(const std::string& propertyName)
      : propertyName_(ObservableName::Normalise(propertyName)) {}
  Observable(const std::string& propertyName, TContainedType initialValue)
      : value_(std::move(initialValue)), propertyName_(ObservableName::Normalise(propertyName)) {}
  // A copy (a copied view model) keeps the value, the name and the dependents;
  // the owner, the handler and the listeners are its own again.
  Observable(const Observable& other)
      : value_(other.value_),
        propertyName_(other.propertyName_),
        dependingPropertyNames_(other.dependingPropertyNames_) {}
  Observable& operator=(const Observable&) = delete;
  virtual ~Observable() = default;

  // Stores a value for a view model and notifies; true when it changed.
  bool Set(const engine::Ref<engine::Object>& source, const TContainedType& newValue,
           PropertyChangedEventHandler* changedEventHandler,
           const std::vector<std::function<void()>>& localChangeListeners) {
    if (source.IsNull()) {
      throw ArgumentNullException("source", "A null object cannot be the source for a change");
    }
    if (source.IsDestroyed()) {
      engine::Debug::LogWarning("Object might be destroyed");
    }
    if (propertyName_.empty()) {
      InvalidOperationException error(
          "PropertyName not set! Use the string argument ctor if you want to use this method!");
      if (!propertyOwner_.Alive()) throw error;
      engine::Debug::LogException(error, propertyOwner_.Get());
    }
    if (!changedEventHandler) throw ArgumentNullException("changedEventHandler");
    if (!isInitialized_ || !engine::Application::isPlaying()) {
      AttachHandler(changedEventHandler);
      isInitialized_ = true;
    }
    if (!propertyOwner_.Alive()) propertyOwner_ = source;
    if (Traits::Equal(value_, newValue)) return false;
    value_ = newValue;
    RaiseNotifications();
    for (const auto& listener : localChangeListeners) {
      if (listener) listener();
    }
    return true;
  }

  // For observables built without a name: the first call fixes name and handler.
  bool Set(const engine::Ref<engine::Object>& source, const std::string& propertyName,
           const TContainedType& newValue, PropertyChangedEventHandler* changedEventHandler) {
    if (!source.Alive()) throw ArgumentNullException("source");
    if (propertyName.empty()) throw ArgumentNullException("propertyName");
    if (!changedEventHandler) throw ArgumentNullException("changedEventHandler");
    if (!isInitialized_ || !engine::Application::isPlaying()) {
      propertyName_ = ObservableName::Trim(propertyName);
      AttachHandler(changedEventHandler);
      isInitialized_ = true;
    }
    propertyOwner_ = source;
    if (Traits::Equal(value_, newValue)) return false;
    value_ = newValue;
    RaiseNotifications();
    return true;
  }

  const TContainedType& Value() const { return value_; }
  // Stores and, on a change, notifies with the owner and handler it already has.
  void SetValue(const TContainedType& newValue) {
    if (Traits::Equal(value_, newValue)) return;
    value_ = newValue;
    RaiseNotifications();
  }
  operator const TContainedType&() const { return value_; }  // NOLINT(google-explicit-constructor)

  // Registers once and calls the listener at once with the current value.
  void AddChangeListener(ChangeListener changeHandler) {
    OnChanged().RemoveListener(changeHandler);
    OnChanged().AddListener(changeHandler);
    if (changeHandler) changeHandler(value_);
  }
  void RemoveChangeListener(const ChangeListener& changeHandler) {
    if (onChanged_) onChanged_->RemoveListener(changeHandler);
  }
  // The typed listeners' event, made on first use.
  NonSerializableEvent<TContainedType>& OnChanged() {
    if (!onChanged_) onChanged_ = std::make_unique<NonSerializableEvent<TContainedType>>();
    return *onChanged_;
  }

  TObservable& AddDependentProperty(const std::string& dependingProperty) {
    if (std::find(dependingPropertyNames_.begin(), dependingPropertyNames_.end(),
                  dependingProperty) == dependingPropertyNames_.end()) {
      dependingPropertyNames_.push_back(dependingProperty);
    }
    return static_cast<TObservable&>(*this);
  }

  // Makes `newPropertyOwner` the owner and notifies the current value, changed or not.
  void TriggerPropertyChanged(const engine::Ref<engine::Object>& newPropertyOwner) {
    propertyOwner_ = newPropertyOwner;
    RaiseNotifications();
  }

  // Makes `owner` (a component) the owner and its change event the handler,
  // without marking the observable initialised, and returns a binding that
  // makes this observable follow others.
  std::unique_ptr<IObservableBinder<TObservable, TContainedType>> AttachTo(
      INotifyPropertyChanged& owner);

  const std::string& PropertyName() const { return propertyName_; }
  const std::vector<std::string>& DependingPropertyNames() const { return dependingPropertyNames_; }
  bool IsInitialized() const { return isInitialized_; }
  engine::Object* PropertyOwner() const { return propertyOwner_.Get(); }
  // The change handler, or null when none was given or it has gone since.
  PropertyChangedEventHandler* Handler() const {
    return handlerLifetime_.expired() ? nullptr : handler_;
  }
  // Expires when this observable goes.
  std::weak_ptr<const void> Lifetime() const { return lifetime_; }

 protected:
  // What the owner's notification carries.
  virtual engine::Value NotificationValue() const { return Traits::ToValue(value_); }

 private:
  friend class PropertyBindingSystem::ObservableBinding<TObservable, TContainedType>;

  void AttachHandler(PropertyChangedEventHandler* handler) {
    handler_ = handler;
    handlerLifetime_ = handler ? handler->Lifetime() : std::weak_ptr<const void>();
  }
  // Follows another observable without telling anyone.
  void StoreSilently(const TContainedType& value) { value_ = value; }

  std::string LogLine(const std::string& message) const {
    return Extension::Log::Message(Extension::Log::Creator(Extension::TypeNameOf<TObservable>()),
                                   message, engine::LogLevel::Error);
  }

  void RaiseNotifications() {
    if (onChanged_) onChanged_->Invoke(value_);
    PropertyChangedEventHandler* handler = Handler();
    if (engine::Object* owner = propertyOwner_.Get()) {
      if (!handler) {
        engine::Debug::LogError(LogLine("PropertyChangedEventHandler is null"), owner);
        return;
      }
      // Nobody to tell: skip making the notifications (a clock ticking unseen allocates nothing).
      if (handler->RuntimeListenerCount() == 0 && handler->GetPersistentEventCount() == 0) return;
      // Copies, so that a listener adding a dependent cannot disturb the walk.
      const std::string name = propertyName_;
      const std::vector<std::string> dependents = dependingPropertyNames_;
      handler->Invoke(owner, PropertyChangedEventArgs(name, NotificationValue()));
      for (const auto& dependent : dependents) {
        handler->Invoke(owner, PropertyChangedEventArgs(dependent));
      }
      return;
    }
    if (!handler) engine::Debug::LogError(LogLine("PropertyChangedEventHandler is null"));
    engine::Debug::LogError(LogLine("Owner is null"));
  }

  TContainedType value_{};
  std::string propertyName_;
  PropertyChangedEventHandler* handler_ = nullptr;
  std::weak_ptr<const void> handlerLifetime_;
  std::unique_ptr<NonSerializableEvent<TContainedType>> onChanged_;
  engine::Ref<engine::Object> propertyOwner_;
  bool isInitialized_ = false;
  std::vector<std::string> dependingPropertyNames_;
  std::shared_ptr<const char> lifetime_ = std::make_shared<const char>(0);
};

}  // namespace Core::PropertyBindingSystem

#include "foundation/observable_binding.h"

namespace Core::PropertyBindingSystem {

template <class TObservable, class TContainedType>
std::unique_ptr<IObservableBinder<TObservable, TContainedType>>
Observable<TObservable, TContainedType>::AttachTo(INotifyPropertyChanged& owner) {
  propertyOwner_ = engine::Ref<engine::Object>(dynamic_cast<engine::Object*>(&owner));
  AttachHandler(owner.PropertyChanged());
  return std::make_unique<ObservableBinding>(*this);
}

}  // namespace Core::PropertyBindingSystem
