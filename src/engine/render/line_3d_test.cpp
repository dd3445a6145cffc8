/*
 * Checks the sampled curve's size, ends and closeness to its points, and the cases where a line
 * has too few points or is switched off.
 */
#include "engine/render/line_3d.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Line3DTest, SplinePassesThroughItsPointsAndLoopsBackWhenAsked) {
  Line3D line("path", 3, nullptr, 5);
  EXPECT_EQ(line.points(), std::vector<Vector3>(3, Vector3(0, 0, 0)));
  EXPECT_EQ(line.DrawnPoints().size(), 3u) << "not a spline yet: the points themselves";
  // The points are replaced through the reference, which keeps their number at three.
  line.points() = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
  line.MakeSpline(20, false);
  const std::vector<Vector3>& open = line.DrawnPoints();
  ASSERT_EQ(open.size(), 21u);
  EXPECT_EQ(open.front(), Vector3(0, 0, 0));
  EXPECT_NEAR(glm::distance(open.back(), Vector3(1, 0, 1)), 0, 1e-4f);
  // The middle point lies on the curve: some sample comes close to it.
  float nearest = 1;
  // The curve is a little over 2 units long, so 20 even pieces put samples about 0.1 apart and one
  // falls within roughly half that of the corner.
  for (const Vector3& p : open) nearest = std::min(nearest, glm::distance(p, Vector3(1, 0, 0)));
  EXPECT_LT(nearest, 0.1f);

  // This refills the vector that open refers to, so open no longer holds the first curve from here
  // on.
  line.MakeSpline(30, true);
  ASSERT_EQ(line.DrawnPoints().size(), 31u);
  EXPECT_NEAR(glm::distance(line.DrawnPoints().back(), Vector3(0, 0, 0)), 0, 1e-4f);
}

TEST(Line3DTest, TooFewPointsStayAsTheyAreAndAutoDrawStopsWhenSwitchedOff) {
  Line3D single("dot", 1, nullptr, 2);
  single.points()[0] = {1, 2, 3};
  // One point makes no curve, whatever the segment count, so the point itself is still what is
  // drawn.
  single.MakeSpline(500, false);
  EXPECT_EQ(single.DrawnPoints(), std::vector<Vector3>{Vector3(1, 2, 3)});
  EXPECT_FALSE(single.DrawsEveryFrame());
  single.Draw3DAuto();
  EXPECT_TRUE(single.DrawsEveryFrame());
  single.SetActive(false);
  EXPECT_FALSE(single.DrawsEveryFrame());
  // A negative count is taken as 0.
  EXPECT_EQ(Line3D("none", -2, nullptr, 1).points().size(), 0u);
}

}  // namespace
}  // namespace engine
