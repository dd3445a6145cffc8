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
#include "engine/math/gradient.h"

namespace Core::Gui {

// Scene field setters shared by the widgets: a {"ref": path} value naming an object whose
// component of the member's type is meant, a list of pictures given by name, and a colour
// gradient. A malformed value throws, and the scene loader logs it with the field's name.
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

// {"colorKeys": [{"color": [r, g, b(, a)], "time": t}, ...],
//  "alphaKeys": [{"alpha": a, "time": t}, ...]}
inline engine::Gradient ReadGradient(const nlohmann::json& j) {
  std::vector<engine::GradientColorKey> colors;
  for (const nlohmann::json& key : j.at("colorKeys")) {
    const nlohmann::json& c = key.at("color");
    colors.push_back({engine::Color(c.at(0).get<float>(), c.at(1).get<float>(),
                                    c.at(2).get<float>(), c.size() > 3 ? c.at(3).get<float>() : 1),
                      key.at("time").get<float>()});
  }
  std::vector<engine::GradientAlphaKey> alphas;
  for (const nlohmann::json& key : j.at("alphaKeys"))
    alphas.push_back({key.at("alpha").get<float>(), key.at("time").get<float>()});
  return engine::Gradient(std::move(colors), std::move(alphas));
}

template <class Owner>
std::function<void(Owner&, const nlohmann::json&)> GradientField() {
  return [](Owner& owner, const nlohmann::json& j) { owner.gradient = ReadGradient(j); };
}

}  // namespace Core::Gui
