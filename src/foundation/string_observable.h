/*
 * Fixes Observable's value type to std::string and passes the class itself as the template's first
 * argument, adding no state.
 */
#pragma once

#include <string>

#include "foundation/observable.h"

namespace Core::PropertyBindingSystem {

class StringObservable : public Observable<StringObservable, std::string> {
 public:
  StringObservable() = default;
  explicit StringObservable(const std::string& propertyName) : Observable(propertyName) {}
};

}  // namespace Core::PropertyBindingSystem
