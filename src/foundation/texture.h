#pragma once

#include <string>
#include <utility>

#include "engine/core/object.h"

namespace Core::PropertyBindingSystem {

// A texture asset as the bindings see it: an engine object that values carry
// by reference. Kinds of texture derive from it.
class Texture : public engine::Object {
 public:
  Texture() = default;
  explicit Texture(std::string name) : engine::Object(std::move(name)) {}
};

}  // namespace Core::PropertyBindingSystem
