#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/math/animation_curve.h"
#include "engine/tween/tween_animation.h"
#include "engine/tween/tween_handle.h"

namespace engine::ui {
class RectTransform;
}

// The menu's 3D globe inside the UI: kept as large as the width of the UI rectangle that holds
// it, spinning slowly while the learner is on the start screens, turned to a named location on
// request, and then floating gently, with a blinking location marker while the chapter choice
// is shown. Only one of its three rotation tweens runs at a time.
class Scale3DByRectTransform : public engine::Component {
 public:
  // A location the globe can turn to: its name and the globe's local rotation (degrees) there.
  struct NameAndLocalRotation {
    std::string name;
    engine::Vector3 eulerAngle{0, 0, 0};
  };

  // Scene settings.
  float scaleFactor = 1;  // globe scale per unit of width of the holding rectangle
  engine::AnimationCurve foatingEaseCurve;
  engine::Ref<engine::SceneObject> blipImage;  // the location marker
  engine::Ref<engine::TweenAnimation> blipScaleTween;
  engine::Ref<engine::TweenAnimation> blipColorTween;
  std::vector<NameAndLocalRotation> nameAndRotations;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The slow spin: one full turn every 20 s.
  void DoIdleRotation();
  // Turns to the named location in 2 s, then floats there; an unknown name stops the globe.
  void RotateTo(const std::string& name);
  void StopBlip();
  // The float at the rotation reached; the marker shows when the chapter choice is on screen.
  void DoFloatingTween();

  engine::ui::RectTransform* parentRectTransform() const { return parentRectTransform_.Get(); }
  const engine::TweenHandle& defualtRotateTween() const { return defualtRotateTween_; }
  const engine::TweenHandle& locationRotateTween() const { return locationRotateTween_; }
  const engine::TweenHandle& floatingTween() const { return floatingTween_; }

 private:
  void KillTweens();
  void FollowRectangle();

  engine::Ref<engine::ui::RectTransform> parentRectTransform_;
  engine::TweenHandle defualtRotateTween_;
  engine::TweenHandle locationRotateTween_;
  engine::TweenHandle floatingTween_;
};
