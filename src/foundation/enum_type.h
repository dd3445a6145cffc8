#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/type_registry.h"

namespace Core::PropertyBindingSystem {

// A type handed over at run time, as EnumObservable takes it: its name and
// whether it is an enumeration.
struct EnumType {
  std::string name;
  bool isEnum = false;

  template <class T>
  static EnumType Of() {
    return {engine::TypeRegistry::FullName(typeid(T)), std::is_enum_v<T>};
  }
};

}  // namespace Core::PropertyBindingSystem
