#pragma once

#include "engine/core/component.h"
#include "foundation/i_notify_property_changed.h"
#include "foundation/property_changed_event_handler.h"

namespace Core::PropertyBindingSystem {

// The base of every view model: a component with one change event, which the
// scene bindings and code listen to.
class ObservableBehaviour : public engine::Component, public INotifyPropertyChanged {
 public:
  ObservableBehaviour() = default;
  ObservableBehaviour(const ObservableBehaviour& other) = default;

  PropertyChangedEventHandler* PropertyChanged() override { return &propertyChanged_; }
  // Read by tools that list a view model's observers.
  virtual bool IsEditorObserverListVisible() const { return true; }

 private:
  PropertyChangedEventHandler propertyChanged_;
};

}  // namespace Core::PropertyBindingSystem
