#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"

// Readers of scene-file values that the shell's small components share.
namespace SceneFields {

// A colour as scene files write it: {"r", "g", "b", "a"}, missing channels 0 (alpha 1).
inline engine::Color ColorOf(const nlohmann::json& value) {
  auto channel = [&value](const char* name, float fallback) {
    auto it = value.is_object() ? value.find(name) : value.end();
    return it != value.end() && it->is_number() ? it->get<float>() : fallback;
  };
  return engine::Color(channel("r", 0), channel("g", 0), channel("b", 0), channel("a", 1));
}

// The component of that type on the object a reference names; empty when either is missing.
template <class C>
engine::Ref<C> ComponentOf(const nlohmann::json& ref) {
  engine::SceneObject* object = engine::SceneFile::ResolveRef(ref);
  return object ? object->GetComponent<C>() : nullptr;
}

// The setter of a field that links a scene object by {"ref": path}; empty when the path names none.
template <class Owner>
auto ObjectField(engine::Ref<engine::SceneObject> Owner::*member) {
  return [member](Owner& owner, const nlohmann::json& ref) {
    owner.*member = engine::SceneFile::ResolveRef(ref);
  };
}

}  // namespace SceneFields
