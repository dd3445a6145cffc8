#pragma once

#include "engine/tween/ease.h"
#include "ui/panels/easing.h"

namespace Core::Gui::Animation {

// Translates the UI's animation enumerations into the tween library's kinds.
// Stateless.
class AnimationEnumConverter {
 public:
  // The library's ease of the same name. A value outside 0..34 is misuse:
  // ArgumentOutOfRangeException with the parameter name "easing".
  static engine::Ease AsTweenEase(Easing easing);
};

}  // namespace Core::Gui::Animation
