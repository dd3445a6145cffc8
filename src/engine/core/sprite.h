#pragma once

#include <memory>
#include <string>

#include "engine/core/math_types.h"

namespace engine {

// A named picture (or a region of one). Nothing is drawn; the name and size
// are what views and tests look at.
struct Sprite {
  std::string name;
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  std::string textureName;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
