#pragma once

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

// Outside any namespace, as the rest of the code expects it.
class TransformExtensions {
 public:
  // True when the transform is its own root.
  static bool IsRoot(const engine::Transform& transform) { return transform.Owner().IsRoot(); }
};
