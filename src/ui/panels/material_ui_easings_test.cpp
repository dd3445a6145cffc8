#include "ui/panels/material_ui_easings.h"

#include <gtest/gtest.h>

#include "foundation/argument_exception.h"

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
    const engine::EaseFunction ease = MaterialUiEasings::AsEaseFunction(c.easing);
    EXPECT_EQ(ease(0, 2, 0, 0), 0.0f);
    EXPECT_EQ(ease(2, 2, 0, 0), 1.0f);
    EXPECT_NEAR(ease(0.5f, 2, 0, 0), c.atQuarter, 2e-3f);
    EXPECT_NEAR(ease(1, 2, 0, 0), c.atHalf, 2e-3f);
  }
}

TEST(MaterialUiEasingsTest, ZeroSlopeStopsTheSolverAndBadValuesThrow) {
  EXPECT_EQ(MaterialUiEasings::GetTForX(0, 0, 0.2f), 0.0f);  // slope 0 at the start
  EXPECT_EQ(MaterialUiEasings::GetTForX(1, 0.4f, 1), 1.0f);  // slope 0 at the end
  try {
    MaterialUiEasings::AsEaseFunction(static_cast<MaterialEasing>(4));
    FAIL() << "no error";
  } catch (const Core::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "easing");
  }
}

}  // namespace
}  // namespace Core::Gui::Animation
