/*
 * Declares how an observable starts and stops following its sources. Each call returns the binder,
 * so several links can be chained in one expression.
 */
#pragma once

#include <functional>

#include "foundation/i_notify_property_changed.h"
#include "foundation/i_unbindable.h"

namespace Core::PropertyBindingSystem {

// Makes an observable follow change sources or other observables of its kind.
template <class TObservableType, class TContainedType>
class IObservableBinder : public IUnbindable {
 public:
  virtual IObservableBinder& ListenTo(INotifyPropertyChanged& changeSource) = 0;
  // The handler receives no arguments, so it must capture whatever it needs to produce the
  // contained value.
  virtual IObservableBinder& ListenTo(INotifyPropertyChanged& changeSource,
                                      std::function<TContainedType()> overrideChangeHandler) = 0;
  virtual IObservableBinder& ListenTo(TObservableType& otherObservableProperty) = 0;
  // Takes only the source, so a caller cannot say which of the two change-source overloads made
  // the link.
  virtual IObservableBinder& StopListenTo(INotifyPropertyChanged& otherChangeSource) = 0;
  virtual IObservableBinder& StopListenTo(TObservableType& otherObservableProperty) = 0;
};

}  // namespace Core::PropertyBindingSystem
