#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/sprite.h"

namespace Core::Gui {

// Scene field setters shared by the widgets: a {"ref": path} value naming an object whose
// component of the member's type is meant, and a list of pictures given by name.
template <class Owner, class T>
std::function<void(Owner&, const nlohmann::json&)> ComponentRefField(
    engine::Ref<T> Owner::*member) {
  return [member](Owner& owner, const nlohmann::json& j) {
    engine::SceneObject* o = engine::SceneFile::ResolveRef(j);
    owner.*member = o ? o->GetComponent<T>() : nullptr;
  };
}

template <class Owner>
std::function<void(Owner&, const nlohmann::json&)> SpriteListField(
    std::vector<engine::SpritePtr> Owner::*member) {
  return [member](Owner& owner, const nlohmann::json& j) {
    std::vector<engine::SpritePtr> sprites;
    for (const nlohmann::json& name : j) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->name = name.get<std::string>();
      sprites.push_back(std::move(sprite));
    }
    owner.*member = std::move(sprites);
  };
}

}  // namespace Core::Gui
