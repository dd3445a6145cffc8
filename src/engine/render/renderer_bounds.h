#pragma once

#include "engine/core/math_types.h"

namespace engine {

class Renderer;

// An axis-aligned box in world space.
struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 size{0, 0, 0};

  Vector3 min() const { return center - size * 0.5f; }
  Vector3 max() const { return center + size * 0.5f; }
};

// The world box around what a renderer draws: the bounds of the mesh in the mesh filter on its
// object, through the object's placement (rotation and scale included). A renderer without a
// mesh has an empty box at its object's position.
Bounds RendererBounds(const Renderer& renderer);

}  // namespace engine
