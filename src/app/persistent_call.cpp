/*
 * Turns listener entries of a scene file into calls on engine objects. FromJson resolves the
 * target object or one of its components, converts an optional fixed argument and has FindMethod
 * look up the member by name. Methods must be registered before the entries that name them are
 * read, because the lookup happens once and its result is stored in the call. An entry that can't
 * be resolved is logged and yields a call that Invoke ignores.
 */
#include "app/persistent_call.h"

#include <cstdint>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

// A function-local static is built on first use, so registrations made during static
// initialization of other source files find the map ready.
std::unordered_map<std::type_index, std::map<std::string, PersistentCall::Method>>& Methods() {
  static std::unordered_map<std::type_index, std::map<std::string, PersistentCall::Method>> methods;
  return methods;
}

PersistentCall::Method FindRegistered(std::type_index type, const std::string& name) {
  auto& methods = Methods();
  auto it = methods.find(type);
  if (it == methods.end()) return {};
  auto m = it->second.find(name);
  return m == it->second.end() ? PersistentCall::Method{} : m->second;
}

// Picks the value type from the JSON shape alone, without knowing what the method expects. Throws
// on a shape it doesn't support, which FromJson catches and logs.
engine::Value ArgumentFromJson(const nlohmann::json& j) {
  if (j.is_null()) return {};
  if (j.is_boolean()) return engine::Value(j.get<bool>());
  // Must come before is_number, which is true for integers too and would turn them into floats. 7
  // becomes an int, while 3000000000 exceeds INT32_MAX and stays 64 bits wide.
  if (j.is_number_integer()) {
    auto v = j.get<std::int64_t>();
    if (v >= INT32_MIN && v <= INT32_MAX) return engine::Value(static_cast<int>(v));
    return engine::Value(v);
  }
  if (j.is_number()) return engine::Value(j.get<float>());
  if (j.is_string()) return engine::Value(j.get<std::string>());
  if (j.is_object() && j.contains("ref")) return engine::Value(engine::SceneFile::ResolveRef(j));
  // A color is recognized by its "r" key; absent channels default, so {"r": 1} gives (1, 0, 0, 1).
  if (j.is_object() && j.contains("r")) {
    return engine::Value(engine::Color(j.value("r", 0.0f), j.value("g", 0.0f), j.value("b", 0.0f),
                                       j.value("a", 1.0f)));
  }
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    return engine::Value(engine::Vector2(j[0].get<float>(), j[1].get<float>()));
  }
  if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number()) {
    return engine::Value(engine::Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()));
  }
  throw std::invalid_argument("unsupported argument " + j.dump());
}

}  // namespace

PersistentCall::PersistentCall(engine::Object* target, std::string methodName, Method method,
                               std::optional<engine::Value> fixedArgument)
    : target_(target),
      methodName_(std::move(methodName)),
      method_(std::move(method)),
      fixedArgument_(std::move(fixedArgument)) {}

void PersistentCall::RegisterMethod(std::type_index type, const std::string& methodName,
                                    Method method) {
  // Registering a name again for the same type replaces the earlier method.
  Methods()[type][methodName] = std::move(method);
}

// The first match wins: a method registered for the target's own type, then one of its nearest
// base, then a property setter, then the built-in SetActive. A registered method therefore hides a
// property of the same name. The result is empty when nothing matches.
PersistentCall::Method PersistentCall::FindMethod(const engine::Object& target,
                                                  const std::string& methodName) {
  if (auto m = FindRegistered(typeid(target), methodName)) return m;
  const engine::TypeInfo* info = engine::TypeRegistry::Find(typeid(target));
  // Starts at the base because the target's own type was tried above. A type unknown to the
  // registry has no info, so both this walk and the property lookup are skipped.
  for (const engine::TypeInfo* t = info ? info->base : nullptr; t; t = t->base) {
    if (auto m = FindRegistered(t->type, methodName)) return m;
  }
  if (info) {
    if (const engine::PropertyInfo* p = info->FindProperty(methodName); p && p->setter) {
      auto setter = p->setter;
      return [setter](engine::Object& o, const engine::Value& v) { setter(&o, v); };
    }
  }
  if (dynamic_cast<const engine::SceneObject*>(&target) && methodName == "SetActive") {
    return [](engine::Object& o, const engine::Value& v) {
      // The static_cast relies on the dynamic_cast above, so this method may only be invoked on a
      // scene object.
      static_cast<engine::SceneObject&>(o).SetActive(v.ToBool());
    };
  }
  return {};
}

PersistentCall PersistentCall::FromJson(const nlohmann::json& entry, const std::string& where) {
  PersistentCall call;
  if (!entry.is_object()) {
    engine::Debug::LogError(where + ": a wired listener must be a JSON object");
    return call;
  }
  call.methodName_ = entry.value("method", std::string());
  engine::SceneObject* object =
      entry.contains("target") ? engine::SceneFile::ResolveRef(entry["target"]) : nullptr;
  if (!object) {
    engine::Debug::LogError(where + ": the target of wired listener '" + call.methodName_ +
                            "' was not found");
    return call;
  }
  engine::Object* target = object;
  if (entry.contains("component")) {
    std::string typeName =
        entry["component"].is_string() ? entry["component"].get<std::string>() : std::string();
    target = object->GetComponent(typeName);
    if (!target) {
      engine::Debug::LogError(where + ": '" + object->Name() + "' has no component '" + typeName +
                              "' for wired listener '" + call.methodName_ + "'");
      return call;
    }
  }
  // Set only once object and component are resolved; the earlier returns leave the call without a
  // target.
  call.target_ = engine::Ref<engine::Object>(target);
  if (entry.contains("argument")) {
    try {
      call.fixedArgument_ = ArgumentFromJson(entry["argument"]);
    } catch (const std::exception& e) {
      engine::Debug::LogError(where + ": wired listener '" + call.methodName_ + "': " + e.what());
      call.target_.Reset();
      return call;
    }
  }
  call.method_ = FindMethod(*target, call.methodName_);
  if (!call.method_) {
    engine::Debug::LogError(where + ": '" + object->Name() + "' offers no member '" +
                            call.methodName_ + "' to wire");
  }
  return call;
}

void PersistentCall::Invoke(const engine::Value& eventArgument) const {
  engine::Object* target = target_.Get();
  if (!target || !method_) return;
  // A fixed argument takes precedence over the event's. An entry with "argument": null counts as
  // having one, so the method then receives a default Value and not what the event sent.
  method_(*target, fixedArgument_ ? *fixedArgument_ : eventArgument);
}

}  // namespace Core
