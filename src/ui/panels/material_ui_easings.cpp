/*
 * Turns elapsed time into eased progress along cubic Bezier curves running from (0, 0) to (1, 1).
 * Time gives x, GetTForX() finds the curve parameter for that x, and CalcBezier() gives the y at
 * that parameter.
 */
#include "ui/panels/material_ui_easings.h"

namespace Core::Gui::Animation {

namespace {

// The inner control points' x values; y is 0 and 1 for all four curves.
struct CurveX {
  float x1, x2;
};
constexpr CurveX kStandard{0.4f, 0.2f};
constexpr CurveX kDeceleration{0.0f, 0.2f};
constexpr CurveX kAcceleration{0.4f, 1.0f};
constexpr CurveX kSharp{0.4f, 0.6f};

// The duration must not be zero, as it divides the time.
float Curve(const CurveX& curve, float time, float duration) {
  const float x = time / duration;
  const float t = MaterialUiEasings::GetTForX(x, curve.x1, curve.x2);
  return MaterialUiEasings::CalcBezier(t, 0.0f, 1.0f);
}

}  // namespace

float MaterialUiEasings::Standard(float time, float duration, float, float) {
  return Curve(kStandard, time, duration);
}
float MaterialUiEasings::Deceleration(float time, float duration, float, float) {
  return Curve(kDeceleration, time, duration);
}
float MaterialUiEasings::Acceleration(float time, float duration, float, float) {
  return Curve(kAcceleration, time, duration);
}
float MaterialUiEasings::Sharp(float time, float duration, float, float) {
  return Curve(kSharp, time, duration);
}

float MaterialUiEasings::GetBezierEasingValue(float p1X, float p1Y, float p2X, float p2Y, float x) {
  return CalcBezier(GetTForX(x, p1X, p2X), p1Y, p2Y);
}

// Inverts x(t) = ((a * t + b) * t + c) * t with four Newton steps, starting from x itself. For the
// standard curve at x = 0.5, a = 1.6, b = -1.8 and c = 1.2, so the first step has slope 0.6 and
// error -0.15 and moves the guess from 0.5 to 0.75.
float MaterialUiEasings::GetTForX(float aX, float p1X, float p2X) {
  const float c = 3.0f * p1X;
  const float b = 3.0f * p2X - 6.0f * p1X;
  const float a = 3.0f * p1X + (1.0f - 3.0f * p2X);
  float guess = aX;
  for (int i = 0; i < 4; ++i) {
    const float slope = c + (2.0f * b * guess + guess * (3.0f * a * guess));
    // A flat curve would mean dividing by zero. Deceleration at x = 0 ends here, with the exact
    // answer 0.
    if (slope == 0.0f) return guess;
    const float currentX = guess * (c + guess * (b + a * guess)) - aX;
    guess -= currentX / slope;
  }
  return guess;
}

float MaterialUiEasings::CalcBezier(float t, float p1Y, float p2Y) {
  return ((A(p1Y, p2Y) * t + B(p1Y, p2Y)) * t + C(p1Y)) * t;
}

float MaterialUiEasings::GetSlope(float t, float a1, float a2) {
  return 3.0f * A(a1, a2) * t * t + 2.0f * B(a1, a2) * t + C(a1);
}

}  // namespace Core::Gui::Animation
