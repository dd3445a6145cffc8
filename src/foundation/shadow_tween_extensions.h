#pragma once

#include "engine/tween/tweens.h"

namespace Core::Extension {

// Tweens of a shadow's elevation. Any coordinator with `float Elevation() const` and
// `void SetElevation(float)` serves, so the shadow widgets need not be known here.
class ShadowTweenExtensions {
 public:
  // Drives the coordinator's elevation from its current value to `endValue`; every step goes
  // through the coordinator's setter, so its own limits apply. The coordinator is the tween's
  // target: killing its tweens stops this one. Ease, delay and callbacks are the caller's.
  template <class Coordinator>
  static engine::TweenerHandle<float> DOElevation(Coordinator& target, float endValue,
                                                  float duration) {
    Coordinator* coordinator = &target;
    auto tween = engine::Tweens::To<float>(
        [coordinator] { return coordinator->Elevation(); },
        [coordinator](float value) { coordinator->SetElevation(value); }, endValue, duration);
    tween.SetTarget(coordinator);
    return tween;
  }
};

}  // namespace Core::Extension
