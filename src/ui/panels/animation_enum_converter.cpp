/*
 * Maps the UI's easing and loop values onto the tween library's, by number for the plain
 * enumerations and by function for the material curves. A value outside an enumeration ends in
 * OutOfRange, which always throws.
 */
#include "ui/panels/animation_enum_converter.h"

#include <string>

#include "foundation/argument_exception.h"
#include "ui/panels/material_ui_easings.h"

namespace Core::Gui::Animation {

namespace {
// Both counts must follow their enumerations; an entry added there is rejected until its count
// grows here.
constexpr unsigned kEasingCount = 35;
constexpr unsigned kLoopingCount = 3;

[[noreturn]] void OutOfRange(const char* parameter, int value) {
  throw Core::ArgumentOutOfRangeException(
      parameter, "Specified argument was out of the range of valid values. Actual value was " +
                     std::to_string(value) + ".");
}
}  // namespace

engine::Ease AnimationEnumConverter::AsTweenEase(Easing easing) {
  // Linear, 0, becomes 1 and the last value, 34, becomes 35; -1 turns into a huge unsigned number
  // and throws.
  const int value = static_cast<int>(easing);
  // One unsigned comparison also turns negative values away.
  if (static_cast<unsigned>(value) >= kEasingCount) OutOfRange("easing", value);
  // The library numbers its eases from an "unset" entry at 0.
  return static_cast<engine::Ease>(value + 1);
}

engine::LoopType AnimationEnumConverter::AsTweenLoopType(Looping loopType) {
  const int value = static_cast<int>(loopType);
  if (static_cast<unsigned>(value) >= kLoopingCount) OutOfRange("loopType", value);
  return static_cast<engine::LoopType>(value);
}

engine::EaseFunction AnimationEnumConverter::AsEaseFunction(MaterialEasing easing) {
  switch (easing) {
    case MaterialEasing::Standard:
      return &MaterialUiEasings::Standard;
    case MaterialEasing::Deceleration:
      return &MaterialUiEasings::Deceleration;
    case MaterialEasing::Acceleration:
      return &MaterialUiEasings::Acceleration;
    case MaterialEasing::Sharp:
      return &MaterialUiEasings::Sharp;
  }
  // Reached only by a value cast from outside the enumerators; the function needs no return here
  // because OutOfRange is [[noreturn]].
  OutOfRange("easing", static_cast<int>(easing));
}

}  // namespace Core::Gui::Animation
