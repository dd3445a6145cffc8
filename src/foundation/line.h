#pragma once

#include <optional>
#include <vector>

#include "engine/core/math_types.h"

namespace Core::Utilities::Math {

// A 2D segment from (X1, Y1) to (X2, Y2).
class Line {
 public:
  Line(float x1, float y1, float x2, float y2) : X1(x1), Y1(y1), X2(x2), Y2(y2) {}
  Line(const engine::Vector2& from, const engine::Vector2& to) : Line(from.x, from.y, to.x, to.y) {}

  // The crossing point of the two segments, or nothing when they do not
  // cross or are parallel. The point is rounded the way integer segment
  // intersection rounds, so it may lie up to half a unit off.
  std::optional<engine::Vector2> Intersection(const Line& otherLine) const;

  // Crossings with the rectangle's edges in the order bottom, right, top, left.
  std::vector<engine::Vector2> GetIntersections(const engine::Rect& rect) const;

  static void AddIfIntersect(const Line& line, float x1, float y1, float x2, float y2,
                             std::vector<engine::Vector2>& result);

  float X1;
  float Y1;
  float X2;
  float Y2;
};

}  // namespace Core::Utilities::Math
