#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "game/scenarios/scenario_master.h"

// Scene field setters of the scenario driver and the scenario scripts. A value the setter cannot
// take throws, so the scene loader logs it with the field's name and the field keeps the value it
// had (its default in a new component).
namespace ScenarioFields {

// One of the driver's enumerations, written as its value name ("SignOn") or its number.
template <class E>
E ReadEnum(const nlohmann::json& value) {
  // The value names end where NameOf starts answering with the bare number.
  constexpr int kMostValues = 64;
  if (value.is_number_integer()) {
    const auto number = value.get<long long>();
    if (number >= 0 && number < kMostValues &&
        ScenarioMaster::NameOf(static_cast<E>(number)) != std::to_string(number))
      return static_cast<E>(number);
    throw std::invalid_argument(std::to_string(number) + " is not one of its values");
  }
  if (value.is_string()) {
    const auto name = value.get<std::string>();
    for (int i = 0; i < kMostValues; ++i) {
      const std::string known = ScenarioMaster::NameOf(static_cast<E>(i));
      if (known == std::to_string(i)) break;
      if (known == name) return static_cast<E>(i);
    }
    throw std::invalid_argument("\"" + name + "\" is not one of its values");
  }
  throw std::invalid_argument("expected a value name or number, got " + value.dump());
}

template <class Owner, class E>
std::function<void(Owner&, const nlohmann::json&)> EnumField(E Owner::*member) {
  return
      [member](Owner& owner, const nlohmann::json& value) { owner.*member = ReadEnum<E>(value); };
}

// A list of enumeration values; one bad entry rejects the whole list.
template <class Owner, class E>
std::function<void(Owner&, const nlohmann::json&)> EnumListField(std::vector<E> Owner::*member) {
  return [member](Owner& owner, const nlohmann::json& value) {
    if (!value.is_array()) throw std::invalid_argument("expected a list, got " + value.dump());
    std::vector<E> read;
    for (const nlohmann::json& entry : value) read.push_back(ReadEnum<E>(entry));
    owner.*member = std::move(read);
  };
}

// {"ref": path} naming a scene object; a path that names none is an error, not an empty link.
inline engine::SceneObject* RequireObject(const nlohmann::json& value) {
  engine::SceneObject* object = engine::SceneFile::ResolveRef(value);
  if (!object) throw std::invalid_argument("names no object: " + value.dump());
  return object;
}

template <class Owner>
std::function<void(Owner&, const nlohmann::json&)> ObjectField(
    engine::Ref<engine::SceneObject> Owner::*member) {
  return [member](Owner& owner, const nlohmann::json& value) {
    owner.*member = engine::Ref<engine::SceneObject>(RequireObject(value));
  };
}

// A list of {"ref": path}, each naming a scene object; one that names none rejects the whole list.
template <class Owner>
std::function<void(Owner&, const nlohmann::json&)> ObjectListField(
    std::vector<engine::Ref<engine::SceneObject>> Owner::*member) {
  return [member](Owner& owner, const nlohmann::json& value) {
    if (!value.is_array()) throw std::invalid_argument("expected a list, got " + value.dump());
    std::vector<engine::Ref<engine::SceneObject>> read;
    for (const nlohmann::json& entry : value) read.emplace_back(RequireObject(entry));
    owner.*member = std::move(read);
  };
}

// {"ref": path} naming an object that carries a component of the member's kind.
template <class Owner, class T>
std::function<void(Owner&, const nlohmann::json&)> ComponentField(engine::Ref<T> Owner::*member) {
  return [member](Owner& owner, const nlohmann::json& value) {
    engine::SceneObject* object = RequireObject(value);
    T* component = object->GetComponent<T>();
    if (!component) throw std::invalid_argument("'" + object->Name() + "' has no such component");
    owner.*member = engine::Ref<T>(component);
  };
}

}  // namespace ScenarioFields
