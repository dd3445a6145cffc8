/*
 * Keeps a colour, a string and an integer as named observables that binders can read and follow.
 * Each setter passes the new value to its observable together with this object and its
 * PropertyChanged, so changes are announced through the behaviour itself.
 */
#pragma once

#include <string>

#include "engine/core/math_types.h"
#include "foundation/color_observable.h"
#include "foundation/int_observable.h"
#include "foundation/observable_behaviour.h"
#include "foundation/string_observable.h"

namespace Core {

// The bindable texts of a pop-up text template ("Color", "Text", "Value"), for templates that put
// their texts on screen through binders.
class FloatingTextViewModel : public PropertyBindingSystem::ObservableBehaviour {
 public:
  FloatingTextViewModel() = default;
  // Only the base is copied. The observables start again from their initialisers, so a copy has
  // the same property names but not the values of its source.
  FloatingTextViewModel(const FloatingTextViewModel& other)
      : PropertyBindingSystem::ObservableBehaviour(other) {}

  const engine::Color& Color() const { return color_.Value(); }
  void SetColor(const engine::Color& value) {
    color_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
  }
  const std::string& Text() const { return text_.Value(); }
  void SetText(const std::string& value) {
    text_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
  }
  int Value() const { return value_.Value(); }
  void SetValue(int value) {
    value_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
  }

 private:
  // Binders refer to these names, so changing one breaks the templates bound to it.
  PropertyBindingSystem::ColorObservable color_{"Color"};
  PropertyBindingSystem::StringObservable text_{"Text"};
  PropertyBindingSystem::IntObservable value_{"Value"};
};

}  // namespace Core
