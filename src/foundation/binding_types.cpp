/*
 * Answers questions about types by their names, joining two fixed lists of built-in names with the
 * engine's type registry. The lists are searched first and the registry is asked only for names
 * they lack. Names compare exactly, letter case included.
 */
#include "foundation/binding_types.h"

#include <array>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::PropertyBindingSystem::BindingTypes {
namespace {

// The count must match the names: a slot left over would hold an empty name, and
// IsStandardConvertible would then accept the empty string.
constexpr std::array<std::string_view, 16> kConvertible = {
    "Boolean", "Char",   "SByte",  "Byte",   "Int16",   "UInt16",   "Int32",  "UInt32",
    "Int64",   "UInt64", "Single", "Double", "Decimal", "DateTime", "String", "Enum"};
constexpr std::array<std::string_view, 5> kOtherBuiltIns = {"Object", "Color", "Vector2", "Vector3",
                                                            "Sprite"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, const std::string& name) {
  for (auto n : names) {
    if (n == name) return true;
  }
  return false;
}

}  // namespace

std::string TypeOf(const engine::Value& value) {
  if (value.IsNone()) return {};
  // A reference is named after the object it points to; when there is no such object, control
  // falls through to the value's own type name.
  if (const auto* ref = value.TryGet<engine::Ref<engine::Object>>()) {
    if (const engine::Object* object = ref->Get()) {
      return engine::TypeRegistry::ShortName(typeid(*object));
    }
  }
  return value.TypeName();
}

bool IsKnown(const std::string& typeName) {
  if (typeName.empty()) return false;
  return Contains(kConvertible, typeName) || Contains(kOtherBuiltIns, typeName) ||
         engine::TypeRegistry::FindByName(typeName) != nullptr;
}

bool IsSameOrBaseOf(const std::string& baseName, const std::string& typeName) {
  if (typeName.empty()) return false;
  // Equal names and "Object" are settled without the registry, so they hold for names it does not
  // know; any other pair needs both types registered.
  if (baseName == typeName || baseName == kObject) return true;
  const engine::TypeInfo* type = engine::TypeRegistry::FindByName(typeName);
  const engine::TypeInfo* base = engine::TypeRegistry::FindByName(baseName);
  return type && base && type->IsA(*base);
}

bool IsStandardConvertible(const std::string& typeName) { return Contains(kConvertible, typeName); }

std::string Describe(const engine::Object* object) {
  if (!object || !object->IsAlive()) return "null";
  std::string name = object->Name();
  if (const auto* component = dynamic_cast<const engine::Component*>(object)) {
    // A component is shown under its scene object's name, so one on "Hud" reads "Hud (...)" with
    // the component's full type name in the brackets.
    if (component->HasOwner()) name = component->Owner().Name();
  }
  return name + " (" + engine::TypeRegistry::FullName(typeid(*object)) + ")";
}

}  // namespace Core::PropertyBindingSystem::BindingTypes
