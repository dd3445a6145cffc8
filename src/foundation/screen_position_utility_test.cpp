/*
 * Checks the conversions between screen pixels, normalized positions and centre offsets. One table
 * of equivalent triples on an 800 by 600 screen runs through six conversions, so each pair of
 * spaces is tested in both directions. A second test resizes the screen between two calls, so a
 * size remembered from the first call would show.
 */
#include "foundation/screen_position_utility.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "tests/support/engine_fixture.h"

namespace {

using Core::Utilities::ScreenPositionUtility;
using engine::Vector2;

class ScreenPositionUtilityTest : public testsupport::EngineTest {
 protected:
  // The size comes after the base set-up; the expected numbers in both tests depend on it.
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(800, 600);
  }
};

void ExpectNear(const Vector2& actual, const Vector2& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(ScreenPositionUtilityTest, ConvertsBetweenPixelsNormalizedAndCentreOffsets) {
  ExpectNear(ScreenPositionUtility::ScreenPixelCenter(), {400, 300});
  struct Case {
    Vector2 pixels, normalized, offset;
  };
  // Normalized is pixel / centre - 1, and the offset is normalized times the full screen size: x =
  // 600 gives 600 / 400 - 1 = 0.5, then 0.5 * 800 = 400.
  const Case cases[] = {
      {{400, 300}, {0, 0}, {0, 0}},              // centre
      {{800, 600}, {1, 1}, {800, 600}},          // upper-right corner
      {{0, 0}, {-1, -1}, {-800, -600}},          // lower-left corner
      {{600, 150}, {0.5f, -0.5f}, {400, -300}},  // offset is twice the pixel distance
      {{1200, 300}, {2, 0}, {1600, 0}},          // off screen stays linear
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixels.x << "," << c.pixels.y);
    ExpectNear(ScreenPositionUtility::NormalizedScreenPositionFromScreenPosition(c.pixels),
               c.normalized);
    ExpectNear(ScreenPositionUtility::ScreenPositionFromNormalizedPosition(c.normalized), c.pixels);
    ExpectNear(ScreenPositionUtility::ScreenCenterOffsetFromNormalizedPosition(c.normalized),
               c.offset);
    ExpectNear(ScreenPositionUtility::NormalizedPositionFromScreenCenterOffset(c.offset),
               c.normalized);
    ExpectNear(ScreenPositionUtility::ScreenCenterOffsetFromScreenPosition(c.pixels), c.offset);
    ExpectNear(ScreenPositionUtility::ScreenPositionFromScreenCenterOffset(c.offset), c.pixels);
  }
}

TEST_F(ScreenPositionUtilityTest, ReadsTheScreenSizeAtEveryCall) {
  const Vector2 pixels(100, 100);
  // 100 / 400 - 1 = -0.75 and 100 / 300 - 1 = -2/3.
  ExpectNear(ScreenPositionUtility::NormalizedScreenPositionFromScreenPosition(pixels),
             {-0.75f, -2.0f / 3.0f});
  engine::Screen::SetSize(200, 200);
  // The same pixel is now the centre, as 100 / 100 - 1 = 0.
  ExpectNear(ScreenPositionUtility::NormalizedScreenPositionFromScreenPosition(pixels), {0, 0});
}

}  // namespace
