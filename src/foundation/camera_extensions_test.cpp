/*
 * Checks the frustum formulas against known values for a 60 degree camera and against each other
 * in a round trip.
 */
#include "foundation/camera_extensions.h"

#include <gtest/gtest.h>

namespace Core::Utilities {
namespace {

struct FakeCamera {
  float fov = 60;
  float ratio = 16.0f / 9.0f;
  float fieldOfView() const { return fov; }
  float aspect() const { return ratio; }
};

TEST(CameraExtensions, FrustumFormsAreInverses) {
  FakeCamera camera;
  // Half of 60 degrees is 30, so the height is 2 * 1 * tan(30) = 1.1547.
  EXPECT_NEAR(CameraExtensions::CalculateFrustrumHeightAtDistance(camera, 1), 1.1547f, 1e-4f);
  EXPECT_NEAR(CameraExtensions::CalculateFrustumWidthAtDistance(camera, 1), 1.1547f * 16 / 9,
              1e-4f);
  EXPECT_NEAR(CameraExtensions::GetDistanceToFitHeightInFrustum(camera, 1.1547f), 1.0f, 1e-4f);
  for (float size : {0.5f, 2.0f, 10.0f}) {
    FakeCamera fitted;
    // For size 2 at distance 4 this is 2 * atan(0.25), about 28.07 degrees.
    fitted.fov = CameraExtensions::CalculateFOVToFitSizeAtDistance(camera, size, 4.0f);
    EXPECT_NEAR(CameraExtensions::CalculateFrustrumHeightAtDistance(fitted, 4.0f), size, 1e-4f);
  }
}

}  // namespace
}  // namespace Core::Utilities
