/*
 * Fixes Observable to bool values, passing the class itself as the template's first argument.
 */
#pragma once

#include "foundation/observable.h"

namespace Core::PropertyBindingSystem {

class BoolObservable : public Observable<BoolObservable, bool> {
 public:
  BoolObservable() = default;
  explicit BoolObservable(const std::string& propertyName) : Observable(propertyName) {}
};

}  // namespace Core::PropertyBindingSystem
