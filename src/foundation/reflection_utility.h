#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/type_registry.h"
#include "foundation/sequence.h"

namespace Core::Utilities::Reflection {

// What diagnostics need to know of a type: its plain name (a generic one
// with the count of its type parameters after a grave accent, "List`1"),
// whether it is a primitive, and its type arguments.
struct TypeDescriptor {
  std::string name;
  bool isPrimitive = false;
  std::vector<TypeDescriptor> genericArguments;
};

struct MethodDescriptor {
  std::string name;
  TypeDescriptor returnType;
  std::vector<TypeDescriptor> parameterTypes;
};

enum class MemberKind { Field, Property, Method, Constructor, Event, NestedType };

struct MemberDescriptor {
  std::string name;
  MemberKind kind = MemberKind::Field;
  bool canRead = false;       // properties
  bool returnsValue = false;  // methods: anything but nothing
};

template <class T>
struct TypeOfImpl;

// The descriptor of a C++ type under the framework's type names.
template <class T>
TypeDescriptor TypeOf() {
  return TypeOfImpl<std::remove_cvref_t<T>>::Get();
}

class ReflectionUtility {
 public:
  // The prefix of the module name the application's own types carry.
  static constexpr const char* kApplicationModulePrefix = "Sim-";
  // The one module the registry's types belong to.
  static constexpr const char* kApplicationModuleName = "Sim-Application";

  // "List<int>", "Dictionary<String,List<int>>", "bool", "float", "String".
  static std::string GetShortTypeName(const TypeDescriptor& type);
  // The short name of a run-time type (an exception's, for instance).
  static std::string GetShortTypeName(const std::type_info& type);
  static std::string GetShortTypeName(const std::exception_ptr& exception);

  // "void Task.Run()"; without owner "void Run()".
  static std::string GetShortMethodSignature(const MethodDescriptor& method,
                                             const std::optional<TypeDescriptor>& owningType = {});

  static bool IsValueProvider(const MemberDescriptor& memberInfo);

  static const engine::TypeInfo* GetType(const std::string& typeName);

  static bool DefaultAssemblyFilter(const std::string& moduleFullName);

  // Registered types assignable to T other than T itself, lazily, in the
  // registry's order; missing filters accept everything.
  template <class T>
  static Core::Extension::Sequence<const engine::TypeInfo*> FindAllDerivedTypes(
      std::function<bool(const std::string&)> assemblyFilter = nullptr,
      std::function<bool(const engine::TypeInfo*)> typeFilter = nullptr) {
    return FindAllDerivedTypes(typeid(T), std::move(assemblyFilter), std::move(typeFilter));
  }
  static Core::Extension::Sequence<const engine::TypeInfo*> FindAllDerivedTypes(
      const std::type_info& baseType, std::function<bool(const std::string&)> assemblyFilter,
      std::function<bool(const engine::TypeInfo*)> typeFilter);
};

// ---- Descriptors of common types.

template <class T>
struct TypeOfImpl {
  static TypeDescriptor Get() { return {engine::TypeRegistry::ShortName(typeid(T)), false, {}}; }
};
#define CORE_REFLECTION_PRIMITIVE(Type, Name)                \
  template <>                                                \
  struct TypeOfImpl<Type> {                                  \
    static TypeDescriptor Get() { return {Name, true, {}}; } \
  };
CORE_REFLECTION_PRIMITIVE(void, "Void")
CORE_REFLECTION_PRIMITIVE(bool, "Boolean")
CORE_REFLECTION_PRIMITIVE(float, "Single")
CORE_REFLECTION_PRIMITIVE(double, "Double")
CORE_REFLECTION_PRIMITIVE(char, "Char")
CORE_REFLECTION_PRIMITIVE(std::int8_t, "SByte")
CORE_REFLECTION_PRIMITIVE(std::uint8_t, "Byte")
CORE_REFLECTION_PRIMITIVE(std::int16_t, "Int16")
CORE_REFLECTION_PRIMITIVE(std::uint16_t, "UInt16")
CORE_REFLECTION_PRIMITIVE(std::int32_t, "Int32")
CORE_REFLECTION_PRIMITIVE(std::uint32_t, "UInt32")
CORE_REFLECTION_PRIMITIVE(std::int64_t, "Int64")
CORE_REFLECTION_PRIMITIVE(std::uint64_t, "UInt64")
#undef CORE_REFLECTION_PRIMITIVE
template <>
struct TypeOfImpl<std::string> {
  static TypeDescriptor Get() { return {"String", false, {}}; }
};
template <class E, class A>
struct TypeOfImpl<std::vector<E, A>> {
  static TypeDescriptor Get() { return {"List`1", false, {TypeOf<E>()}}; }
};
template <class K, class V, class C, class A>
struct TypeOfImpl<std::map<K, V, C, A>> {
  static TypeDescriptor Get() { return {"Dictionary`2", false, {TypeOf<K>(), TypeOf<V>()}}; }
};
template <class K, class V, class H, class E, class A>
struct TypeOfImpl<std::unordered_map<K, V, H, E, A>> {
  static TypeDescriptor Get() { return {"Dictionary`2", false, {TypeOf<K>(), TypeOf<V>()}}; }
};

}  // namespace Core::Utilities::Reflection
