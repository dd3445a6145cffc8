#include "ui/panels/animation_enum_converter.h"

#include <string>

#include "foundation/argument_exception.h"

namespace Core::Gui::Animation {

namespace {
constexpr unsigned kEasingCount = 35;
}  // namespace

engine::Ease AnimationEnumConverter::AsTweenEase(Easing easing) {
  const int value = static_cast<int>(easing);
  // One unsigned comparison also turns negative values away.
  if (static_cast<unsigned>(value) >= kEasingCount) {
    throw Core::ArgumentOutOfRangeException(
        "easing", "Specified argument was out of the range of valid values. Actual value was " +
                      std::to_string(value) + ".");
  }
  // The library numbers its eases from an "unset" entry at 0.
  return static_cast<engine::Ease>(value + 1);
}

}  // namespace Core::Gui::Animation
