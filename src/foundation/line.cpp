/*
 * Intersects segments by putting the endpoints of each into the line equation of the other, then
 * solving both equations with determinants. Rectangle crossings repeat this for the four edges.
 */
#include "foundation/line.h"

#include <cmath>

namespace Core::Utilities::Math {

namespace {

constexpr float kEpsilon = 1e-6f;

// Both clearly away from the line and on the same side of it.
bool SameSide(float a, float b) {
  // A value near zero lies on the line and is not rejected, so touching endpoints count as
  // crossing.
  return std::abs(a) > kEpsilon && std::abs(b) > kEpsilon && ((a >= 0) == (b >= 0));
}

}  // namespace

std::optional<engine::Vector2> Line::Intersection(const Line& otherLine) const {
  const float x3 = otherLine.X1, y3 = otherLine.Y1, x4 = otherLine.X2, y4 = otherLine.Y2;
  // a1*x + b1*y + c1 is zero on this line. For (0,0)-(2,2) the points (0,2) and (2,0) give -4 and
  // 4: opposite sides.
  const float a1 = Y2 - Y1;
  const float b1 = X1 - X2;
  const float c1 = X2 * Y1 - X1 * Y2;
  if (SameSide(a1 * x3 + b1 * y3 + c1, a1 * x4 + b1 * y4 + c1)) return std::nullopt;

  const float a2 = y4 - y3;
  const float b2 = x3 - x4;
  const float c2 = x4 * y3 - x3 * y4;
  if (SameSide(a2 * X1 + b2 * Y1 + c2, a2 * X2 + b2 * Y2 + c2)) return std::nullopt;

  const float d = a1 * b2 - a2 * b1;
  // Collinear segments pass both side tests with zeros and are turned away here.
  if (std::abs(d) < kEpsilon) return std::nullopt;

  // Half of |d| moves the result half a unit away from zero: nx = -8 and d = -8 give -12 / -8 =
  // 1.5.
  const float half = std::abs(d) / 2;
  const float nx = b1 * c2 - b2 * c1;
  const float ny = a2 * c1 - a1 * c2;
  const float x = (nx < 0 ? nx - half : nx + half) / d;
  const float y = (ny < 0 ? ny - half : ny + half) / d;
  return engine::Vector2(x, y);
}

std::vector<engine::Vector2> Line::GetIntersections(const engine::Rect& rect) const {
  std::vector<engine::Vector2> result;
  const float xMin = rect.xMin(), xMax = rect.xMax(), yMin = rect.yMin(), yMax = rect.yMax();
  AddIfIntersect(*this, xMin, yMin, xMax, yMin, result);
  AddIfIntersect(*this, xMax, yMin, xMax, yMax, result);
  AddIfIntersect(*this, xMax, yMax, xMin, yMax, result);
  AddIfIntersect(*this, xMin, yMax, xMin, yMin, result);
  return result;
}

void Line::AddIfIntersect(const Line& line, float x1, float y1, float x2, float y2,
                          std::vector<engine::Vector2>& result) {
  if (auto point = line.Intersection(Line(x1, y1, x2, y2))) result.push_back(*point);
}

}  // namespace Core::Utilities::Math
