/*
 * Computes the shared area of two axis-aligned rectangles from their edge coordinates.
 */
#include "foundation/math_ex.h"

#include <algorithm>
#include <cmath>

namespace Core::Utilities::Math {

bool MathEx::RectIntersection(const engine::Rect& a, const engine::Rect& b,
                              engine::Rect& intersection) {
  if (a.xMax() > b.xMin() && b.xMax() > a.xMin() && a.yMax() > b.yMin() && b.yMax() > a.yMin()) {
    // The overlap runs from the larger minimum to the smaller maximum: x ranges 0 to 4 and 2 to 6
    // give 2 and width 2.
    const float x = std::max(a.xMin(), b.xMin());
    const float y = std::max(a.yMin(), b.yMin());
    intersection = engine::Rect(x, y, std::abs(std::min(a.xMax(), b.xMax()) - x),
                                std::abs(std::min(a.yMax(), b.yMax()) - y));
    return true;
  }
  intersection = engine::Rect(0, 0, 0, 0);
  return false;
}

}  // namespace Core::Utilities::Math
