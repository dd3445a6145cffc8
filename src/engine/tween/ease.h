#pragma once

#include <functional>

namespace engine {

// The library's eases. 0 is "unset" (the tween takes the default ease); the
// named curves follow in the order Linear, Sine, Quad, Cubic, Quart, Quint,
// Expo, Circ, Elastic, Back, Bounce, Flash, so that an outside enumeration that
// starts at Linear = 0 converts by adding 1.
enum class Ease {
  Unset = 0,
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};

// A custom ease: (time, duration, overshootOrAmplitude, period) -> eased
// fraction, 0 at time 0 and normally 1 at time == duration.
using EaseFunction =
    std::function<float(float time, float duration, float overshootOrAmplitude, float period)>;

// The closed-form easing equations.
class Eases {
 public:
  static constexpr float kDefaultOvershoot = 1.70158f;
  static constexpr float kDefaultElasticAmplitude = 1.0f;
  static constexpr float kDefaultFlashCount = 1.0f;

  // Eased fraction of `time` within `duration`. `overshootOrAmplitude` is the
  // overshoot of the Back eases, the amplitude of the Elastic eases and the
  // number of flashes of the Flash eases; `period` is the Elastic period (0:
  // the usual 0.3 of the duration, 0.45 for InOut) and the Flash decay
  // (-1..1). A non-positive duration counts as finished. Unset evaluates as
  // Linear here; the tween resolves Unset to its default before calling.
  static float Evaluate(Ease ease, float time, float duration, float overshootOrAmplitude,
                        float period);

  // Evaluate with each ease's own default parameters.
  static float Evaluate(Ease ease, float fraction);

  // The parameter a tween uses when none was set: the overshoot for Back, the
  // amplitude for Elastic, the flash count for Flash.
  static float DefaultOvershootOrAmplitude(Ease ease);

  static const char* Name(Ease ease);
};

}  // namespace engine
