/*
 * Checks that colour channels saturate and scale, and that the operator token lists keep their
 * contents and order.
 */
#include "foundation/color_utility.h"

#include <gtest/gtest.h>

#include "foundation/operators.h"

namespace Core::Utilities {
namespace {

TEST(ColorUtility, ChannelsAreClampedAndScaled) {
  const engine::Color color = ColorUtility::From8BitRgb(300, -5, 128);
  EXPECT_FLOAT_EQ(color.r, 1.0f);
  EXPECT_FLOAT_EQ(color.g, 0.0f);
  // An in-range channel is only scaled: 128 / 255 = 0.50196.
  EXPECT_NEAR(color.b, 0.50196f, 1e-5f);
  EXPECT_FLOAT_EQ(color.a, 1.0f);
  EXPECT_FLOAT_EQ(ColorUtility::Bit8IntColorComponentToColorComponent(255), 1.0f);
}

TEST(Operators, TokensInScanOrder) {
  // The vectors are compared element by element, so reordered tokens fail as well as missing ones.
  EXPECT_EQ(Operators::CompareOperators(),
            (std::vector<std::string>{"<", "<=", "==", ">=", ">", "!="}));
  EXPECT_EQ(Operators::ManipulateOperators(), (std::vector<std::string>{"+", "-", "*", "/"}));
}

}  // namespace
}  // namespace Core::Utilities
