#pragma once

#include "engine/core/math_types.h"

namespace Core::Utilities::Math {

class MathEx {
 public:
  // True, with the shared area, when the interiors overlap; rectangles that
  // only touch give false and (0, 0, 0, 0).
  static bool RectIntersection(const engine::Rect& a, const engine::Rect& b,
                               engine::Rect& intersection);
};

}  // namespace Core::Utilities::Math
