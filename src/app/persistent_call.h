#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeindex>

#include "engine/core/object.h"
#include "engine/core/value.h"

namespace Core {

// A listener wired in the scene file: a target object, a member of it by name
// and, optionally, a fixed argument. Without a fixed argument the event's own
// first argument is passed on (none for an event without arguments).
//
// Scene-file form, one entry of an event field's list:
//   {"target": {"ref": "Door"}, "component": "Core.Door", "method": "Open", "argument": 2}
// Without "component" the member belongs to the scene object itself.
class PersistentCall {
 public:
  using Method = std::function<void(engine::Object& target, const engine::Value& argument)>;

  PersistentCall() = default;
  PersistentCall(engine::Object* target, std::string methodName, Method method,
                 std::optional<engine::Value> fixedArgument = std::nullopt);

  // Resolves an entry while the scene is being built. An entry that names no
  // reachable member is logged (with `where`) and kept as a call that does nothing,
  // so that it still counts as wired.
  static PersistentCall FromJson(const nlohmann::json& entry, const std::string& where);

  // Members that scene files may wire, per component type (bases are searched
  // too). A member not registered here is looked for among the type's
  // properties with a setter. Scene objects offer "SetActive".
  static void RegisterMethod(std::type_index type, const std::string& methodName, Method method);
  template <class T>
  static void RegisterMethod(const std::string& methodName,
                             std::function<void(T&, const engine::Value&)> method) {
    RegisterMethod(typeid(T), methodName, [method](engine::Object& o, const engine::Value& v) {
      method(static_cast<T&>(o), v);
    });
  }
  // The member of that name on the object's run-time type; empty when none.
  static Method FindMethod(const engine::Object& target, const std::string& methodName);

  void Invoke(const engine::Value& eventArgument) const;

  const engine::Object* Target() const { return target_.Raw(); }
  const std::string& MethodName() const { return methodName_; }
  bool IsResolved() const { return static_cast<bool>(method_); }

  friend bool operator==(const PersistentCall& a, const PersistentCall& b) {
    return a.target_.Raw() == b.target_.Raw() && a.methodName_ == b.methodName_;
  }

 private:
  engine::Ref<engine::Object> target_;
  std::string methodName_;
  Method method_;
  std::optional<engine::Value> fixedArgument_;
};

}  // namespace Core
