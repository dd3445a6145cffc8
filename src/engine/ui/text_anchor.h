#pragma once

#include "engine/core/math_types.h"

namespace engine::ui {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Fraction along each axis: x 0 left .. 1 right, y 0 upper .. 1 lower.
inline Vector2 AlignmentFraction(TextAnchor anchor) {
  int i = static_cast<int>(anchor);
  return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

}  // namespace engine::ui
