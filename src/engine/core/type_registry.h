#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/value.h"

namespace engine {

class Component;

// A property reachable by name at run time.
struct PropertyInfo {
  std::string name;
  std::string typeName;  // framework type name: "Int32", "Single", "String", "List<int>"...
  bool isStatic = false;
  bool observable = false;  // marked as an observable property
  std::function<Value(const Object*)> getter;
  std::function<void(Object*, const Value&)> setter;  // empty for read-only properties
};

// A field set from a scene file (what the scene editor would have set).
struct FieldInfo {
  std::string name;
  std::function<void(Object*, const nlohmann::json&)> setter;
};

struct TypeInfo {
  std::string name;      // short name: "Execute"
  std::string fullName;  // with namespace: "Core.Utilities.Execute"
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  bool isComponent = false;
  std::function<std::unique_ptr<Component>()> factory;
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::vector<std::string> requiredComponents;  // type names
  std::vector<PropertyInfo> properties;
  std::vector<FieldInfo> fields;
  std::vector<std::string> attributes;

  const PropertyInfo* FindProperty(const std::string& propertyName) const;  // searches bases too
  const FieldInfo* FindField(const std::string& fieldName) const;           // searches bases too
  bool HasAttribute(const std::string& attribute) const;
  bool IsA(const TypeInfo& other) const;
  int DepthBelow(const TypeInfo& root) const;  // -1 when not derived from root
};

// The run-time type registry: answers the type questions that engine code
// asks by name, and builds scene components from their type names.
class TypeRegistry {
 public:
  template <class T>
  class Builder {
   public:
    explicit Builder(TypeInfo& info) : info_(info) {}
    template <class Base>
    Builder& BaseType() {
      // Registrations run in no fixed order: a base not registered yet gets its entry now, and
      // its fields and properties are found through it once it registers.
      info_.base = TypeRegistry::Reserve(typeid(Base));
      return *this;
    }
    Builder& Requires(const std::string& typeName) {
      info_.requiredComponents.push_back(typeName);
      return *this;
    }
    Builder& Attribute(const std::string& attribute) {
      info_.attributes.push_back(attribute);
      return *this;
    }
    Builder& Property(PropertyInfo property) {
      info_.properties.push_back(std::move(property));
      return *this;
    }
    // A scene field bound to a member through a JSON conversion.
    template <class M>
    Builder& Field(const std::string& name, M T::*member) {
      info_.fields.push_back({name, [member](Object* o, const nlohmann::json& j) {
                                static_cast<T*>(o)->*member = j.get<M>();
                              }});
      return *this;
    }
    Builder& Field(const std::string& name, std::function<void(T&, const nlohmann::json&)> setter) {
      info_.fields.push_back(
          {name, [setter](Object* o, const nlohmann::json& j) { setter(*static_cast<T*>(o), j); }});
      return *this;
    }

   private:
    TypeInfo& info_;
  };

  // Registers T under its full dotted name ("Core.Utilities.Execute").
  template <class T>
  static Builder<T> Register(const std::string& fullName) {
    TypeInfo& info = RegisterInfo(typeid(T), fullName);
    if constexpr (std::is_base_of_v<Component, T>) {
      info.isComponent = true;
      if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info.factory = [] {
          auto component = std::unique_ptr<Component>(new T());
          component->SetSteps(StepsOf<T>());
          return component;
        };
      }
      if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
        info.clone = [](const Component& c) {
          return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
        };
      }
    }
    return Builder<T>(info);
  }

  static const TypeInfo* Find(std::type_index type);
  // By full name, else by short name.
  static const TypeInfo* FindByName(const std::string& name);
  static std::vector<const TypeInfo*> DerivedTypes(const TypeInfo& base);
  static std::vector<const TypeInfo*> All();

  // The short name of an object's run-time type: registered name, else the
  // demangled C++ name without its namespaces.
  static std::string ShortName(const std::type_info& type);
  static std::string FullName(const std::type_info& type);

  // Readable names of primitive and generic type names: "Int32" -> "int",
  // "Single" -> "float", "List`1[Int32]" style is not used; generics are kept
  // as "List<int>" with their arguments made readable.
  static std::string ReadableTypeName(const std::string& typeName);

 private:
  static TypeInfo& RegisterInfo(std::type_index type, const std::string& fullName);
  // The entry of a type, registered or not yet; Find sees it only once the type registers.
  static const TypeInfo* Reserve(std::type_index type);
};

template <class T>
std::string ShortTypeName(const T& object) {
  return TypeRegistry::ShortName(typeid(object));
}

}  // namespace engine
