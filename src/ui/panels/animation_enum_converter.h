#pragma once

#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "ui/panels/easing.h"
#include "ui/panels/looping.h"
#include "ui/panels/material_easing.h"

namespace Core::Gui::Animation {

// Translates the UI's animation enumerations into the tween library's kinds.
// Stateless.
class AnimationEnumConverter {
 public:
  // The library's ease of the same name. A value outside 0..34 is misuse:
  // ArgumentOutOfRangeException with the parameter name "easing".
  static engine::Ease AsTweenEase(Easing easing);
  // The library's loop kind of the same number; outside 0..2 it throws for "loopType".
  static engine::LoopType AsTweenLoopType(Looping loopType);
  // A new ease function computing the named material curve; a value outside 0..3 throws
  // ArgumentOutOfRangeException for "easing".
  static engine::EaseFunction AsEaseFunction(MaterialEasing easing);
};

}  // namespace Core::Gui::Animation
