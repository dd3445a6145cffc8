#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {

// An axis-aligned box in its object's local space (scaled by the object's transform). A trigger
// reports overlaps instead of stopping bodies; pointer ray casts into the world hit it either way.
class BoxCollider : public Component {
 public:
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};
  bool isTrigger = false;
};

}  // namespace engine
