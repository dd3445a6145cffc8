/*
 * Turns elapsed time into an eased fraction. The full Evaluate divides time by duration and picks
 * a closed-form curve for the result, with helpers for the bounce, elastic, power and flash
 * families; the short Evaluate supplies default parameters and calls it. The fraction is not
 * clamped on entry, so each curve guards its own ends where its formula needs it. No state is kept
 * between calls.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

// Four parabolas of the same steepness, each touching 1 where it meets the next. kN is kD squared,
// so the first arc reaches 7.5625 / 7.5625 = 1 at t = 1 / 2.75.
float OutBounce(float t) {
  constexpr float kN = 7.5625f;
  constexpr float kD = 2.75f;
  if (t < 1 / kD) return kN * t * t;
  if (t < 2 / kD) {
    // Moves t so that the arc's lowest point lies at 0. At the arc's edges t is then 0.5 / kD
    // either way, giving 0.25 + 0.75 = 1.
    t -= 1.5f / kD;
    return kN * t * t + 0.75f;
  }
  if (t < 2.5f / kD) {
    t -= 2.25f / kD;
    return kN * t * t + 0.9375f;
  }
  t -= 2.625f / kD;
  return kN * t * t + 0.984375f;
}

// Elastic shift for amplitude `a` and period `p` (both in units of the duration).
float ElasticShift(float& a, float p) {
  // Below 1, asin(1 / a) would have no real value, so the amplitude is raised to 1. `a` is a
  // reference, so the caller's curve uses the raised value as well. With a = 1 the general formula
  // also gives p / 4, so there is no jump between the branches.
  if (a < 1) {
    a = 1;
    return p / 4;
  }
  return p / kTwoPi * std::asin(1 / a);
}

// The shift makes the sine term hit exactly 1 when t reaches 1. At the start the formula would
// leave a small remainder, about -0.0005 with the default parameters, hence the early returns.
float InElastic(float t, float a, float period) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  float p = period == 0 ? 0.3f : period;
  float s = ElasticShift(a, p);
  t -= 1;
  return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / p));
}

float OutElastic(float t, float a, float period) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  float p = period == 0 ? 0.3f : period;
  float s = ElasticShift(a, p);
  return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
}

// Runs tt from -1 to 1 and joins a halved in-curve to a halved out-curve. Both give 0.5 at tt = 0,
// since the shift makes a * sin(-s * kTwoPi / p) equal to -1.
float InOutElastic(float t, float a, float period) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  float p = period == 0 ? 0.3f * 1.5f : period;
  float s = ElasticShift(a, p);
  float tt = t * 2 - 1;
  if (tt < 0) return -0.5f * (a * std::pow(2.0f, 10 * tt) * std::sin((tt - s) * kTwoPi / p));
  return a * std::pow(2.0f, -10 * tt) * std::sin((tt - s) * kTwoPi / p) * 0.5f + 1;
}

// x to a small whole power, without the cost of std::pow.
float IntPow(float x, int power) {
  // A power of 0 or less returns 1, as the loop does not run.
  float result = 1;
  for (int i = 0; i < power; ++i) result *= x;
  return result;
}

float InOutPower(float t, int power) {
  if (t < 0.5f) return IntPow(2.0f, power - 1) * IntPow(t, power);
  return 1 - IntPow(-2 * t + 2, power) / 2;
}

// Flashes: the value runs to the end and back `count` times, one half-wave per
// flash, each half-wave shaped by `shape`; `decay` pulls it towards the final
// rest value (positive) or towards the start (negative) as time goes on.
float FlashEase(float t, float count, float decay, float (*shape)(float)) {
  int n = std::max(1, static_cast<int>(std::lround(count)));
  float s = t * static_cast<float>(n);
  // At t = 1 the floor would name a flash past the last one. The cap keeps the last flash, with u
  // at 1. With two flashes, t = 0.75 gives s = 1.5, k = 1 and u = 0.5.
  int k = std::min(static_cast<int>(std::floor(s)), n - 1);
  float u = std::clamp(s - static_cast<float>(k), 0.0f, 1.0f);
  float f = shape(u);
  // Odd half-waves run backwards, so each begins where the one before ended.
  float v = (k % 2 == 0) ? f : 1 - f;
  decay = std::clamp(decay, -1.0f, 1.0f);
  if (decay > 0) {
    // An odd number of half-waves ends at 1 and an even number at 0, so the pull grows towards the
    // value the curve ends on anyway.
    float rest = (n % 2 == 1) ? 1.0f : 0.0f;
    v += (rest - v) * decay * t;
  } else if (decay < 0) {
    v *= 1 + decay * t;
  }
  return v;
}

// FlashEase takes these as plain function pointers. Each maps 0 to 0 and 1 to 1, which keeps
// neighbouring half-waves joined.
float ShapeLinear(float u) { return u; }
float ShapeIn(float u) { return u * u; }
float ShapeOut(float u) { return 1 - (1 - u) * (1 - u); }
float ShapeInOut(float u) { return InOutPower(u, 2); }

}  // namespace

float Eases::Evaluate(Ease ease, float time, float duration, float overshootOrAmplitude,
                      float period) {
  // A zero duration must not reach the division; it gives t = 1, the end of the curve.
  float t = duration > 0 ? time / duration : 1.0f;
  const float s = overshootOrAmplitude;
  switch (ease) {
    case Ease::Unset:
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - IntPow(1 - t, 3);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InQuart:
      return IntPow(t, 4);
    case Ease::OutQuart:
      return 1 - IntPow(1 - t, 4);
    case Ease::InOutQuart:
      return InOutPower(t, 4);
    case Ease::InQuint:
      return IntPow(t, 5);
    case Ease::OutQuint:
      return 1 - IntPow(1 - t, 5);
    case Ease::InOutQuint:
      return InOutPower(t, 5);
    case Ease::InExpo:
      // The power alone would give 2^-10 at the start, so 0 is returned outright. OutExpo needs
      // the same at its end.
      return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
      return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      if (t < 0.5f) return std::pow(2.0f, 20 * t - 10) / 2;
      return (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc:
      // The max keeps the root real when t runs slightly past 1.
      return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
    case Ease::OutCirc:
      return std::sqrt(std::max(0.0f, 1 - (t - 1) * (t - 1)));
    case Ease::InOutCirc:
      if (t < 0.5f) return (1 - std::sqrt(std::max(0.0f, 1 - 4 * t * t))) / 2;
      return (std::sqrt(std::max(0.0f, 1 - (-2 * t + 2) * (-2 * t + 2))) + 1) / 2;
    case Ease::InElastic:
      return InElastic(t, s, period);
    case Ease::OutElastic:
      return OutElastic(t, s, period);
    case Ease::InOutElastic:
      return InOutElastic(t, s, period);
    case Ease::InBack:
      // Negative while t is below s / (s + 1), about 0.63 for the default overshoot: the value
      // backs away before it moves forward.
      return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
      float s2 = s * 1.525f;
      float u = t * 2;
      if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
      // u now runs from -1 to 0. At t = 0.5 the result is 0.5 * (-1 + 2) = 0.5, where the first
      // half ends.
      u -= 2;
      return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return (1 - OutBounce(1 - 2 * t)) / 2;
      return (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::Flash:
      // For the flashes, s carries the count and period the decay.
      return FlashEase(t, s, period, ShapeLinear);
    case Ease::InFlash:
      return FlashEase(t, s, period, ShapeIn);
    case Ease::OutFlash:
      return FlashEase(t, s, period, ShapeOut);
    case Ease::InOutFlash:
      return FlashEase(t, s, period, ShapeInOut);
  }
  // Reached for values outside the enumeration. The switch has no default, so compilers can warn
  // about an enumerator left out.
  return t;
}

float Eases::Evaluate(Ease ease, float fraction) {
  // A period of 0 selects the usual elastic period and means no decay for the flashes.
  return Evaluate(ease, fraction, 1.0f, DefaultOvershootOrAmplitude(ease), 0.0f);
}

float Eases::DefaultOvershootOrAmplitude(Ease ease) {
  switch (ease) {
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic:
      return kDefaultElasticAmplitude;
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      return kDefaultFlashCount;
    default:
      return kDefaultOvershoot;
  }
}

const char* Eases::Name(Ease ease) {
  // Indexed by the enumerator's value, so the order must follow Ease exactly.
  static constexpr const char* kNames[] = {
      "Unset",      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",
      "OutQuad",    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",
      "OutQuart",   "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",
      "OutExpo",    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
      "OutElastic", "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",
      "OutBounce",  "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash"};
  // A negative value becomes a large unsigned one, so a single comparison covers both ends.
  auto index = static_cast<unsigned>(ease);
  return index < std::size(kNames) ? kNames[index] : "Unknown";
}

}  // namespace engine
