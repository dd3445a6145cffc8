#pragma once

#include "foundation/i_notify_property_changed.h"
#include "foundation/observable_behaviour.h"
#include "foundation/proxy_behaviour.h"

namespace Core::PropertyBindingSystem {

// Lets bindings listen to a view model on another object.
class ObservableProxy : public ProxyBehaviour<ObservableBehaviour, INotifyPropertyChanged>,
                        public INotifyPropertyChanged {
 public:
  // The subject's change event; null without a subject.
  PropertyChangedEventHandler* PropertyChanged() override;
};

}  // namespace Core::PropertyBindingSystem
