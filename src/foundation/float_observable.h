/*
 * Fixes the generic observable to float, handing the base its own concrete type.
 */
#pragma once

#include "foundation/observable.h"

namespace Core::PropertyBindingSystem {

class FloatObservable : public Observable<FloatObservable, float> {
 public:
  // Must be spelled out, since the constructor below suppresses the implicit default one.
  FloatObservable() = default;
  explicit FloatObservable(const std::string& propertyName) : Observable(propertyName) {}
};

}  // namespace Core::PropertyBindingSystem
