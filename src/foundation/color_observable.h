/*
 * Makes a colour version of the Observable template by passing it this class and the colour type;
 * the constructors just forward to the base.
 */
#pragma once

#include "engine/core/math_types.h"
#include "foundation/observable.h"

namespace Core::PropertyBindingSystem {

class ColorObservable : public Observable<ColorObservable, engine::Color> {
 public:
  ColorObservable() = default;
  explicit ColorObservable(const std::string& propertyName) : Observable(propertyName) {}
  ColorObservable(const std::string& propertyName, engine::Color initialValue)
      : Observable(propertyName, initialValue) {}
};

}  // namespace Core::PropertyBindingSystem
