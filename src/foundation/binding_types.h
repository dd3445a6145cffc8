#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/value.h"

namespace Core::PropertyBindingSystem {

// Types as the bindings name them: "Boolean", "Int32", "Int64", "Single",
// "Double", "String", "Color", "Sprite", "Object", or the short name of a
// registered engine type ("Texture"). Every type has "Object" as its base.
namespace BindingTypes {

inline constexpr const char* kObject = "Object";

// The run-time type of a value; empty for none. An engine object is named by
// its run-time type.
std::string TypeOf(const engine::Value& value);
// A type that exists: a built-in value type or a registered type.
bool IsKnown(const std::string& typeName);
// True when `baseName` is `typeName` or one of its bases.
bool IsSameOrBaseOf(const std::string& baseName, const std::string& typeName);
// bool, char, the integer, floating-point and decimal numbers, date and time, text.
bool IsStandardConvertible(const std::string& typeName);

// An object as messages show it: its name and its type, or "null".
std::string Describe(const engine::Object* object);

}  // namespace BindingTypes
}  // namespace Core::PropertyBindingSystem
