#pragma once

#include "engine/core/math_types.h"

namespace Core::Utilities {

// The placement of one scene object: world position, world rotation as
// Euler angles in degrees, and local scale.
struct TransformState {
  engine::Vector3 Position{0, 0, 0};
  engine::Vector3 Rotation{0, 0, 0};
  engine::Vector3 Scale{1, 1, 1};
};

}  // namespace Core::Utilities
