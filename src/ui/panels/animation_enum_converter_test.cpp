/*
 * Checks the easing conversion against names instead of numbers: each easing must come out as the
 * library ease that carries its name, and values outside the enumeration must throw. The name
 * check catches a shift by one that a bare numeric comparison might repeat.
 */
#include "ui/panels/animation_enum_converter.h"

#include <gtest/gtest.h>

#include <iterator>

#include "foundation/argument_exception.h"

namespace {

using Core::Gui::Animation::AnimationEnumConverter;
using Core::Gui::Animation::Easing;

TEST(AnimationEnumConverterTest, EveryEasingMapsToTheLibraryEaseOfTheSameName) {
  struct Case {
    Easing easing;
    const char* name;
  };
  // Every easing with the name it has in the view's enumeration, by its value 0 to 34.
  const Case cases[] = {
      {Easing::Linear, "Linear"}, {Easing::InSine, "InSine"}, {Easing::OutSine, "OutSine"},
      {Easing::InOutSine, "InOutSine"}, {Easing::InQuad, "InQuad"}, {Easing::OutQuad, "OutQuad"},
      {Easing::InOutQuad, "InOutQuad"}, {Easing::InCubic, "InCubic"},
      {Easing::OutCubic, "OutCubic"}, {Easing::InOutCubic, "InOutCubic"},
      {Easing::InQuart, "InQuart"}, {Easing::OutQuart, "OutQuart"},
      {Easing::InOutQuart, "InOutQuart"}, {Easing::InQuint, "InQuint"},
      {Easing::OutQuint, "OutQuint"}, {Easing::InOutQuint, "InOutQuint"},
      {Easing::InExpo, "InExpo"}, {Easing::OutExpo, "OutExpo"}, {Easing::InOutExpo, "InOutExpo"},
      {Easing::InCirc, "InCirc"}, {Easing::OutCirc, "OutCirc"}, {Easing::InOutCirc, "InOutCirc"},
      {Easing::InElastic, "InElastic"}, {Easing::OutElastic, "OutElastic"},
      {Easing::InOutElastic, "InOutElastic"}, {Easing::InBack, "InBack"},
      {Easing::OutBack, "OutBack"}, {Easing::InOutBack, "InOutBack"},
      {Easing::InBounce, "InBounce"}, {Easing::OutBounce, "OutBounce"},
      {Easing::InOutBounce, "InOutBounce"}, {Easing::Flash, "Flash"}, {Easing::InFlash, "InFlash"},
      {Easing::OutFlash, "OutFlash"}, {Easing::InOutFlash, "InOutFlash"},
  };
  // The loop indexes 35 rows, so a missing row has to stop the test first.
  ASSERT_EQ(std::size(cases), 35u);
  for (int value = 0; value < 35; ++value) {
    const Case& c = cases[value];
    // The row position must equal the enumerator's value, or the sweep would not cover 0 to 34
    // without gaps.
    ASSERT_EQ(static_cast<int>(c.easing), value) << c.name;
    EXPECT_STREQ(engine::Eases::Name(AnimationEnumConverter::AsTweenEase(c.easing)), c.name);
  }
}

TEST(AnimationEnumConverterTest, ValuesOutsideTheEnumerationAreRejectedAsEasing) {
  // 35 is the first value past the end, -1 goes through the unsigned comparison, and 1000 lies far
  // outside.
  for (int value : {35, -1, 1000}) {
    try {
      AnimationEnumConverter::AsTweenEase(static_cast<Easing>(value));
      // Reached only when nothing was thrown.
      ADD_FAILURE() << "no error for " << value;
    } catch (const Core::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "easing");
      // The message must quote the rejected number.
      EXPECT_NE(std::string(e.what()).find(std::to_string(value)), std::string::npos);
    }
  }
}

}  // namespace
