#pragma once

namespace Core::PropertyBindingSystem {

class PropertyChangedEventHandler;

// The way scene bindings reach a view model's change event. May answer null
// (a proxy without a subject).
class INotifyPropertyChanged {
 public:
  virtual ~INotifyPropertyChanged() = default;
  virtual PropertyChangedEventHandler* PropertyChanged() = 0;
};

}  // namespace Core::PropertyBindingSystem
