#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/math/animation_curve.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_handle.h"

namespace engine {

// A tween set up in a scene file on the object it moves: what it animates,
// the target value, duration, ease (or a curve), loops. Its tween is made once
// (when the component starts, or at the first control call) and is not killed
// when it completes, so it can be played forwards and backwards, restarted and
// rewound as often as wanted. Colour and fade go to the object's UI graphic,
// else its text-mesh label, else its renderer's material; a fade prefers the
// object's canvas group.
class TweenAnimation : public Component {
 public:
  enum class Kind { Move, LocalMove, LocalRotate, Scale, Color, Fade };

  Kind animationType = Kind::Scale;
  // x, y, z for the transform kinds, r, g, b, a for Color, x for Fade.
  Vector4 endValue{1, 1, 1, 1};
  float duration = 1;
  float delay = 0;
  Ease easeType = Ease::OutQuad;
  std::optional<AnimationCurve> easeCurve;  // replaces easeType when set
  int loops = 1;                            // -1: endless
  LoopType loopType = LoopType::Restart;
  bool isRelative = false;
  RotateMode rotateMode = RotateMode::Fast;
  bool autoPlay = true;

  void Start() override;
  void OnDestroy() override;

  void Play();
  void Pause();
  void PlayForward();
  void PlayBackwards();
  // From the beginning, forwards.
  void Restart();
  // Back to the beginning, paused.
  void Rewind();

  // The tween (made on first use); empty while the object has no owner.
  TweenHandle tween();

 private:
  TweenHandle Create();
  TweenHandle tween_;
};

}  // namespace engine
