/*
 * Runs the intersection over a table of overlapping, contained, touching and separate pairs,
 * checking both the returned flag and the rectangle written.
 */
#include "foundation/math_ex.h"

#include <gtest/gtest.h>

namespace Core::Utilities::Math {
namespace {

struct RectCase {
  const char* name;
  engine::Rect a;
  engine::Rect b;
  bool overlaps;
  engine::Rect expected;
};

TEST(MathEx, RectIntersectionTable) {
  const std::vector<RectCase> cases = {
      {"overlap", {0, 0, 4, 4}, {2, 1, 4, 4}, true, {2, 1, 2, 3}},
      {"contained", {0, 0, 10, 10}, {2, 3, 1, 1}, true, {2, 3, 1, 1}},
      {"shared edge only", {0, 0, 2, 2}, {2, 0, 2, 2}, false, {0, 0, 0, 0}},
      {"shared corner only", {0, 0, 2, 2}, {2, 2, 2, 2}, false, {0, 0, 0, 0}},
      {"apart", {0, 0, 1, 1}, {5, 5, 1, 1}, false, {0, 0, 0, 0}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with values no row expects, so a call that left the output untouched would fail, also
    // where the result is false.
    engine::Rect result(9, 9, 9, 9);
    EXPECT_EQ(MathEx::RectIntersection(c.a, c.b, result), c.overlaps);
    EXPECT_EQ(result, c.expected);
  }
}

}  // namespace
}  // namespace Core::Utilities::Math
