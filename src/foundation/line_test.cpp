#include "foundation/line.h"

#include <gtest/gtest.h>

namespace Core::Utilities::Math {
namespace {

struct CrossCase {
  const char* name;
  Line a;
  Line b;
  std::optional<engine::Vector2> expected;
};

TEST(Line, IntersectionTable) {
  const std::vector<CrossCase> cases = {
      // Exact crossing (1, 1), moved half a unit away from zero on each axis.
      {"crossing diagonals", Line(0, 0, 2, 2), Line(0, 2, 2, 0), engine::Vector2(1.5f, 1.5f)},
      {"parallel", Line(0, 0, 2, 0), Line(0, 1, 2, 1), std::nullopt},
      {"collinear overlap", Line(0, 0, 2, 0), Line(1, 0, 3, 0), std::nullopt},
      {"other wholly on one side", Line(0, 0, 2, 2), Line(3, 0, 4, 0), std::nullopt},
      {"lines cross beyond the segment", Line(0, 0, 1, 0), Line(5, -1, 5, 1), std::nullopt},
      // Touching at the shared endpoint (2, 0): d = 4, h = 2, nx = 8 -> (8 + 2) / 4.
      {"touching endpoints", Line(0, 0, 2, 0), Line(2, 0, 2, 2), engine::Vector2(2.5f, 0.5f)},
  };
  for (const CrossCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto point = c.a.Intersection(c.b);
    ASSERT_EQ(point.has_value(), c.expected.has_value());
    if (point) {
      EXPECT_FLOAT_EQ(point->x, c.expected->x);
      EXPECT_FLOAT_EQ(point->y, c.expected->y);
    }
  }
}

TEST(Line, RectangleEdgesInOrder) {
  const engine::Rect rect(0, 0, 10, 10);
  EXPECT_TRUE(Line(2, 2, 8, 8).GetIntersections(rect).empty());  // wholly inside
  // A horizontal segment through the box crosses the right edge, then the left.
  auto points = Line(-5, 5, 15, 5).GetIntersections(rect);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_GT(points[0].x, 9.0f);  // right edge comes before left
  EXPECT_LT(points[1].x, 1.0f);

  std::vector<engine::Vector2> result;
  Line::AddIfIntersect(Line(0, 0, 2, 2), 0, 2, 2, 0, result);
  Line::AddIfIntersect(Line(0, 0, 2, 0), 0, 1, 2, 1, result);
  EXPECT_EQ(result.size(), 1u);
}

}  // namespace
}  // namespace Core::Utilities::Math
