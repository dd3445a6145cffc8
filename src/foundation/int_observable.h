/*
 * Gives Observable an int form, passing the class itself as the template's first argument.
 */
#pragma once

#include "foundation/observable.h"

namespace Core::PropertyBindingSystem {

class IntObservable : public Observable<IntObservable, int> {
 public:
  IntObservable() = default;
  explicit IntObservable(const std::string& propertyName) : Observable(propertyName) {}
};

}  // namespace Core::PropertyBindingSystem
