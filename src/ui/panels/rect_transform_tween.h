#pragma once

#include "engine/core/component.h"
#include "ui/panels/rect_transform_tween_module.h"

namespace Core::Gui::Animation {

// A UI element that moves between two stored layouts; its operations are wired to controls and
// scene events.
class RectTransformTween : public engine::Component {
 public:
  RectTransformTweenModule rectTransformTween;

  void MoveToStart() { rectTransformTween.MoveToStart(); }
  void MoveToEnd() { rectTransformTween.MoveToEnd(); }
  void AnimateToStart() { rectTransformTween.AnimateOut(false, nullptr); }
  void AnimateToEnd() { rectTransformTween.AnimateIn(false, nullptr); }
  void StopAnimation() { rectTransformTween.StopAnimation(); }
  // What the scene editor does when the component is added: the own object becomes the target
  // and both layouts are taken from its current one.
  void Reset();

  void OnEnable() override;
  void OnDestroy() override { rectTransformTween.AbandonRun(); }
};

}  // namespace Core::Gui::Animation
