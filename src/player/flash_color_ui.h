#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/math/animation_curve.h"

namespace Core {

// Makes a UI graphic blink: while blinking, the chosen colour channels follow `blinkCurve` over
// 2 s periods and the others keep the graphic's colour from when its scene started. Without
// `loop` a blink ends on its own after one period; ending gives the graphic its colour back.
class FlashColorUi : public engine::Component {
 public:
  static constexpr float kPeriod = 2.0f;

  engine::AnimationCurve blinkCurve;
  bool flashR = true;
  bool flashG = false;
  bool flashB = true;
  bool blinkFromStart = false;
  bool loop = false;

  virtual void Blink(bool blink);
  bool IsBlinking() const { return shouldBlink; }
  const engine::Color& BaseColor() const { return baseColor; }

  void Start() override;
  void Update() override;

 private:
  bool shouldBlink = false;
  float lastReset = 0;
  engine::Color baseColor{1, 1, 1, 1};
};

}  // namespace Core
