/*
 * Tweens one UI rectangle to a target layout, given as stored data or as another rectangle, with
 * an ease from either of two easing enums. A start sets the two public coefficients, and
 * AdjustedSetter relies on them to correct the positions it is given, so it needs a start before
 * it. The private Choose overloads give both enums one common form, which the Run methods take.
 */
#pragma once

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/tween/ease.h"
#include "engine/tween/sequence_handle.h"
#include "ui/panels/easing.h"
#include "ui/panels/material_easing.h"
#include "ui/panels/rect_transform_data.h"

namespace engine::ui {
// A forward declaration is enough, as this header only uses references and pointers to the type.
class RectTransform;
}

namespace Core::Gui::Animation {

// Animates its UI rectangle once to a stored layout (or to another rectangle's current layout)
// and removes itself when done. When pivot and size change together the anchored position is
// corrected, so that the edges move in straight proportion to the eased progress.
class OneShotRectTransformTween : public engine::Component {
 public:
  using Callback = std::function<void()>;

  // Holds 1 until a start computes it. With the pivot x going from 0.5 to 0 and the width from 100
  // to 300 in a parent 400 wide, it becomes -0.5 * 200 / 400 = -0.25.
  float xDeltaPolynomialCoefficient = 1;
  float yDeltaPolynomialCoefficient = 1;

  void Awake() override;

  engine::ui::RectTransform& RectTransform();
  engine::ui::RectTransform* ParentRectTransform();

  void StartTween(std::shared_ptr<RectTransformData> target, float duration, Easing easing,
                  Callback onComplete = {}, bool noResize = false);
  void StartTween(std::shared_ptr<RectTransformData> target, float duration, MaterialEasing easing,
                  Callback onComplete = {}, bool noResize = false);
  void StartTween(const engine::ui::RectTransform& target, float duration, Easing easing,
                  Callback onComplete = {}, bool noResize = false);
  void StartTween(const engine::ui::RectTransform& target, float duration, MaterialEasing easing,
                  Callback onComplete = {}, bool noResize = false);
  void StartAsymmetricTween(std::shared_ptr<RectTransformData> target, float duration,
                            MaterialEasing easing, Callback onComplete = {});
  void StartAsymmetricTween(const engine::ui::RectTransform& target, float duration,
                            MaterialEasing easing, Callback onComplete = {});
  void StartResizeTween(const engine::ui::RectTransform& target, float duration, Easing easing,
                        Callback onComplete = {});
  void StartResizeTween(const engine::ui::RectTransform& target, float duration,
                        MaterialEasing easing, Callback onComplete = {});

  void CalculateCoefficients();
  static float Polynomial(float x, float aCoefficient, float bCoefficient);
  // Takes the uncorrected position on the straight path and writes the corrected one to the
  // rectangle.
  void AdjustedSetter(const engine::Vector3& desiredAnchorPosition3D);

  // Refers to the member itself and is null until a layout is stored; copy the pointer to keep one
  // layout.
  const std::shared_ptr<RectTransformData>& StartRectData() const { return startRectData_; }
  const std::shared_ptr<RectTransformData>& EndRectData() const { return endRectData_; }

 private:
  // How every tween of one start is eased: a library ease or a custom function.
  struct EaseChoice {
    engine::Ease ease = engine::Ease::Linear;
    // Empty by default, and calling an empty std::function throws, so test it before use.
    engine::EaseFunction function;
  };
  static EaseChoice Choose(Easing easing);
  static EaseChoice Choose(MaterialEasing easing);

  void Run(std::shared_ptr<RectTransformData> target, float duration, const EaseChoice& ease,
           Callback onComplete, bool noResize, bool asymmetric);
  void RunResize(engine::Vector2 targetSize, float duration, const EaseChoice& ease,
                 Callback onComplete);
  engine::SequenceHandle NewSequence(Callback onComplete);
  float Coefficient(int axis) const;

  engine::ui::RectTransform* rectTransform_ = nullptr;
  std::shared_ptr<RectTransformData> startRectData_;
  std::shared_ptr<RectTransformData> endRectData_;
  OneShotRectTransformTween* oneShotCache_ = nullptr;
};

}  // namespace Core::Gui::Animation
