/*
 * Checks the material curves through the functions AnimationEnumConverter hands out and through
 * direct calls to the Bezier solver, and checks how both enum conversions treat values outside
 * their enums. An ease takes an elapsed time and a duration, so with a duration of 2 the quarter
 * point lies at 0.5. The inputs are chosen to hit exact end points and a slope of 0.
 */
#include "ui/panels/material_ui_easings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/argument_exception.h"
#include "ui/panels/animation_enum_converter.h"

namespace Core::Gui::Animation {
namespace {

TEST(MaterialUiEasingsTest, CurvesAtKnownPoints) {
  struct Case {
    MaterialEasing easing;
    float atQuarter, atHalf;
  };
  const Case cases[] = {{MaterialEasing::Standard, 0.237f, 0.776f},
                        {MaterialEasing::Deceleration, 0.578f, 0.839f},
                        {MaterialEasing::Acceleration, 0.099f, 0.325f},
                        {MaterialEasing::Sharp, 0.135f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.easing));
    const engine::EaseFunction ease = AnimationEnumConverter::AsEaseFunction(c.easing);
    // The end points are compared exactly, while the inner points allow 0.002 for the rounded
    // expectations and the fixed number of solver steps.
    EXPECT_EQ(ease(0, 2, 0, 0), 0.0f);
    EXPECT_EQ(ease(2, 2, 0, 0), 1.0f);
    EXPECT_NEAR(ease(0.5f, 2, 0, 0), c.atQuarter, 2e-3f);
    EXPECT_NEAR(ease(1, 2, 0, 0), c.atHalf, 2e-3f);
    // Each call hands out a function of its own that computes the same curve.
    const engine::EaseFunction again = AnimationEnumConverter::AsEaseFunction(c.easing);
    EXPECT_EQ(again(0.7f, 2, 0, 0), ease(0.7f, 2, 0, 0));
  }
}

TEST(MaterialUiEasingsTest, ZeroSlopeStopsTheSolverAndBadValuesThrow) {
  EXPECT_EQ(MaterialUiEasings::GetTForX(0, 0, 0.2f), 0.0f);  // slope 0 at the start
  // For a1 = 0.4 and a2 = 1 the coefficients are A = -0.8, B = 0.6 and C = 1.2, so the slope 3A +
  // 2B + C at t = 1 is 0.
  EXPECT_EQ(MaterialUiEasings::GetTForX(1, 0.4f, 1), 1.0f);  // slope 0 at the end
  for (int value : {4, -1}) {
    try {
      AnimationEnumConverter::AsEaseFunction(static_cast<MaterialEasing>(value));
      // Reached only when the conversion returned normally, so an accepted value fails the test.
      ADD_FAILURE() << "no error for " << value;
    } catch (const Core::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "easing");
    }
  }
}

TEST(MaterialUiEasingsTest, GeneralCurveMatchesTheNamedOnes) {
  EXPECT_FLOAT_EQ(MaterialUiEasings::GetBezierEasingValue(0.4f, 0, 0.6f, 1, 0.25f),
                  MaterialUiEasings::Sharp(0.25f, 1, 0, 0));
  // A zero duration passes the non-finite x on.
  EXPECT_FALSE(std::isfinite(MaterialUiEasings::Standard(1, 0, 0, 0)));
}

TEST(LoopingConversionTest, LoopKindsKeepTheirNumbersAndOthersThrow) {
  EXPECT_EQ(AnimationEnumConverter::AsTweenLoopType(Looping::Restart), engine::LoopType::Restart);
  EXPECT_EQ(AnimationEnumConverter::AsTweenLoopType(Looping::Yoyo), engine::LoopType::Yoyo);
  EXPECT_EQ(AnimationEnumConverter::AsTweenLoopType(Looping::Incremental),
            engine::LoopType::Incremental);
  for (int value : {3, -1}) {
    try {
      AnimationEnumConverter::AsTweenLoopType(static_cast<Looping>(value));
      ADD_FAILURE() << "no error for " << value;
    } catch (const Core::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "loopType");
    }
  }
}

}  // namespace
}  // namespace Core::Gui::Animation
