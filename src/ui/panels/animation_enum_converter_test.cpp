#include "ui/panels/animation_enum_converter.h"

#include <gtest/gtest.h>

#include "foundation/argument_exception.h"

namespace {

using Core::Gui::Animation::AnimationEnumConverter;
using Core::Gui::Animation::Easing;

TEST(AnimationEnumConverterTest, EveryEasingMapsToTheLibraryEaseOfTheSameName) {
  for (int value = 0; value < 35; ++value) {
    const engine::Ease ease = AnimationEnumConverter::AsTweenEase(static_cast<Easing>(value));
    EXPECT_EQ(static_cast<int>(ease), value + 1) << value;
  }
  EXPECT_EQ(AnimationEnumConverter::AsTweenEase(Easing::Linear), engine::Ease::Linear);
  EXPECT_EQ(AnimationEnumConverter::AsTweenEase(Easing::OutBack), engine::Ease::OutBack);
  EXPECT_EQ(AnimationEnumConverter::AsTweenEase(Easing::InOutFlash), engine::Ease::InOutFlash);
  EXPECT_STREQ(engine::Eases::Name(AnimationEnumConverter::AsTweenEase(Easing::InOutElastic)),
               engine::Eases::Name(engine::Ease::InOutElastic));
}

TEST(AnimationEnumConverterTest, ValuesOutsideTheEnumerationAreRejectedAsEasing) {
  for (int value : {35, -1, 1000}) {
    try {
      AnimationEnumConverter::AsTweenEase(static_cast<Easing>(value));
      ADD_FAILURE() << "no error for " << value;
    } catch (const Core::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "easing");
      EXPECT_NE(std::string(e.what()).find(std::to_string(value)), std::string::npos);
    }
  }
}

}  // namespace
