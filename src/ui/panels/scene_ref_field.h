#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"

namespace Core::Gui {

// The setter of a scene field that links a component: {"ref": "Path/To/Object"} names the object,
// whose component of that kind the field takes (none when the object has none).
template <class Owner, class T>
std::function<void(Owner&, const nlohmann::json&)> SceneRefField(engine::Ref<T> Owner::*member) {
  return [member](Owner& owner, const nlohmann::json& value) {
    if (engine::SceneObject* o = engine::SceneFile::ResolveRef(value))
      owner.*member = o->GetComponent<T>();
  };
}

}  // namespace Core::Gui
