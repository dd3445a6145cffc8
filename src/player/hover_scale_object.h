#pragma once

#include "engine/tween/tweener_handle.h"
#include "player/pointer_hover_behaviour.h"
#include "ui/panels/easing.h"
#include "ui/panels/transition_events.h"

namespace Core {

// Grows the target while the pointer is over it. An enter or exit against the running direction
// pauses the animation until the pointer has moved more than 2 pixels, so a target that grows
// under a resting pointer does not flicker between growing and shrinking.
class HoverScaleObject : public PointerHoverBehaviour<engine::Transform> {
 public:
  using Easing = Gui::Animation::Easing;
  // Further than this (pixels) from where a tween paused, the pointer decides again.
  static constexpr float kResumeDistance = 2;

  // Scene settings.
  float hoverScale = 2;
  engine::Vector3 scaleFactors{1, 1, 1};
  float inDelay = 0;
  float inDuration = 0.5f;
  Easing inEase = Easing::Linear;
  float inOvershoot = 1.5f;
  float outDelay = 0;
  float outDuration = 0.25f;
  Easing outEase = Easing::Linear;
  float outOvershoot = 1.5f;
  bool debug = false;  // write the hover and tween lines
  Gui::TransitionEvents events;

  engine::Vector3 HoverScale() const { return scaleFactors * hoverScale; }
  // +1 growing, -1 shrinking, 0 idle.
  int AnimationDirection() const { return animationDirection_; }
  bool IsInside() const { return isInside_; }
  const engine::TweenerHandle<engine::Vector3>& CurrentTween() const { return tween_; }

 protected:
  void OnAwake() override;
  void OnHoverStart() override;
  void OnHoverEnd() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::TweenerHandle<engine::Vector3> ScaleTween(const engine::Vector3& to, float duration);
  void CreateGrowTween();
  void CreateShrinkTween();
  void Trace(const std::string& line) const;
  // The pointer has gone more than kResumeDistance from where it was remembered.
  bool PointerMovedAway() const;
  void RememberPointer();

  engine::TweenerHandle<engine::Vector3> tween_;
  int animationDirection_ = 0;
  engine::Vector3 defaultScale_{1, 1, 1};
  bool isInside_ = false;
  engine::Vector2 pausedPos_{0, 0};
  // An exit at the last exit's position was held back while grown; it shrinks once the pointer
  // moves away outside.
  bool heldExit_ = false;
};

}  // namespace Core
