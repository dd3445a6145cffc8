#pragma once

#include "engine/tween/ease.h"
#include "ui/panels/material_easing.h"

namespace Core::Gui::Animation {

// The four material timing curves as custom ease functions of the tween library: cubic Beziers
// from (0, 0) to (1, 1) through two inner control points, solved for x with a fixed Newton budget.
// 32-bit float arithmetic throughout. Stateless.
class MaterialUiEasings {
 public:
  static float Standard(float time, float duration, float overshootOrAmplitude, float period);
  static float Deceleration(float time, float duration, float overshootOrAmplitude, float period);
  static float Acceleration(float time, float duration, float overshootOrAmplitude, float period);
  static float Sharp(float time, float duration, float overshootOrAmplitude, float period);

  static float GetBezierEasingValue(float p1X, float p1Y, float p2X, float p2Y, float x);
  // Four Newton steps from aX; stops early only on a slope of exactly 0.
  static float GetTForX(float aX, float p1X, float p2X);
  static float CalcBezier(float t, float p1Y, float p2Y);
  static float GetSlope(float t, float a1, float a2);

 private:
  static float A(float a1, float a2) { return 1.0f - 3.0f * a2 + 3.0f * a1; }
  static float B(float a1, float a2) { return 3.0f * a2 - 6.0f * a1; }
  static float C(float a1) { return 3.0f * a1; }
};

}  // namespace Core::Gui::Animation
