#pragma once

#include <string>

#include "engine/core/type_registry.h"
#include "engine/core/value.h"

namespace Core::PropertyBindingSystem {

// A read-only property that bindings find by name and whose changes the component announces
// through its observables: a getter member of the component, read whatever object asks.
template <class T, class V>
engine::PropertyInfo ObservedProperty(const std::string& name, const std::string& typeName,
                                      V (T::*get)() const) {
  return {name,
          typeName,
          false,
          true,
          [get](const engine::Object* object) {
            return engine::Value((static_cast<const T*>(object)->*get)());
          },
          {}};
}

}  // namespace Core::PropertyBindingSystem
