/*
 * Animates a rectangle from its current layout to a target layout, or only its size, and then
 * destroys the component that ran the animation. The public overloads turn each kind of target and
 * easing into one common form and pass it to Run or RunResize. Run records the start and end
 * layouts, derives the path coefficients from them and fills one sequence with tweens that run
 * side by side. Position goes through AdjustedSetter, which bends the straight path using those
 * stored layouts and coefficients, so they must be in place before the sequence plays.
 */
#include "ui/panels/one_shot_rect_transform_tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "ui/panels/animation_enum_converter.h"

namespace Core::Gui::Animation {

namespace {

// The registration is a side effect of start-up initialisation; the constant only gives the call a
// place to run.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<OneShotRectTransformTween>(
      "Core.Gui.Animation.OneShotRectTransformTween");
  return true;
}();

// Width starts late when the rectangle grows, height when it shrinks.
constexpr float kGrowingWidthDelay = 0.06f;
constexpr float kShrinkingHeightDelay = 0.04f;

// A function takes precedence over the named ease when a choice holds both.
template <class Handle, class Choice>
void ApplyEase(Handle& handle, const Choice& choice) {
  if (choice.function) {
    handle.SetEase(choice.function);
  } else {
    handle.SetEase(choice.ease);
  }
}

}  // namespace

// NewSequence uses this pointer for the final destruction and falls back to the object itself when
// Awake has not run.
void OneShotRectTransformTween::Awake() { oneShotCache_ = this; }

// Looked up on first use and kept, so it does not depend on Awake.
engine::ui::RectTransform& OneShotRectTransformTween::RectTransform() {
  if (!rectTransform_) rectTransform_ = &engine::ui::RectTransform::Of(Owner());
  return *rectTransform_;
}

engine::ui::RectTransform* OneShotRectTransformTween::ParentRectTransform() {
  return RectTransform().ParentRect();
}

// The function stays empty, which makes ApplyEase take the named ease.
OneShotRectTransformTween::EaseChoice OneShotRectTransformTween::Choose(Easing easing) {
  return {AnimationEnumConverter::AsTweenEase(easing), {}};
}

// The curve comes from the function; Linear fills the other field and applies only if that
// function is empty.
OneShotRectTransformTween::EaseChoice OneShotRectTransformTween::Choose(MaterialEasing easing) {
  return {engine::Ease::Linear, AnimationEnumConverter::AsEaseFunction(easing)};
}

// The target data is shared for the whole run, and AdjustedSetter reads its x on each step, so
// leave it unchanged until completion.
void OneShotRectTransformTween::StartTween(std::shared_ptr<RectTransformData> target,
                                           float duration, Easing easing, Callback onComplete,
                                           bool noResize) {
  Run(std::move(target), duration, Choose(easing), std::move(onComplete), noResize, false);
}

void OneShotRectTransformTween::StartTween(std::shared_ptr<RectTransformData> target,
                                           float duration, MaterialEasing easing,
                                           Callback onComplete, bool noResize) {
  Run(std::move(target), duration, Choose(easing), std::move(onComplete), noResize, false);
}

void OneShotRectTransformTween::StartTween(const engine::ui::RectTransform& target, float duration,
                                           Easing easing, Callback onComplete, bool noResize) {
  // The rectangle is converted to layout data once, at this call, so the tween does not follow
  // later changes to it.
  StartTween(RectTransformData::Create(target), duration, easing, std::move(onComplete), noResize);
}

void OneShotRectTransformTween::StartTween(const engine::ui::RectTransform& target, float duration,
                                           MaterialEasing easing, Callback onComplete,
                                           bool noResize) {
  StartTween(RectTransformData::Create(target), duration, easing, std::move(onComplete), noResize);
}

void OneShotRectTransformTween::StartAsymmetricTween(std::shared_ptr<RectTransformData> target,
                                                     float duration, MaterialEasing easing,
                                                     Callback onComplete) {
  // The last two flags are noResize and asymmetric: the size is tweened, with a separate timing
  // for each axis.
  Run(std::move(target), duration, Choose(easing), std::move(onComplete), false, true);
}

void OneShotRectTransformTween::StartAsymmetricTween(const engine::ui::RectTransform& target,
                                                     float duration, MaterialEasing easing,
                                                     Callback onComplete) {
  StartAsymmetricTween(RectTransformData::Create(target), duration, easing, std::move(onComplete));
}

void OneShotRectTransformTween::StartResizeTween(const engine::ui::RectTransform& target,
                                                 float duration, Easing easing,
                                                 Callback onComplete) {
  // Only the raw sizeDelta is taken over. It gives the target's actual size only where anchor
  // spans and parent size lead to the same result.
  RunResize(target.sizeDelta(), duration, Choose(easing), std::move(onComplete));
}

void OneShotRectTransformTween::StartResizeTween(const engine::ui::RectTransform& target,
                                                 float duration, MaterialEasing easing,
                                                 Callback onComplete) {
  RunResize(target.sizeDelta(), duration, Choose(easing), std::move(onComplete));
}

// Axis 0 is x and 1 is y. Without a parent or either layout the result is 0, which leaves the path
// straight.
float OneShotRectTransformTween::Coefficient(int axis) const {
  const engine::ui::RectTransform* parent = rectTransform_ ? rectTransform_->ParentRect() : nullptr;
  if (!parent || !startRectData_ || !endRectData_) return 0;
  return RectTransformData::PathCoefficient(*parent, *startRectData_, *endRectData_, axis);
}

void OneShotRectTransformTween::CalculateCoefficients() {
  // Coefficient is const and reads the cached pointer directly, so the lookup has to happen first.
  RectTransform();
  yDeltaPolynomialCoefficient = Coefficient(1);
  xDeltaPolynomialCoefficient = Coefficient(0);
}

// Equals a * x * (b - x), a parabola that is zero at x = 0 and x = b. With a = 0.4, b = 1 and x =
// 0.5 it gives 0.1.
float OneShotRectTransformTween::Polynomial(float x, float aCoefficient, float bCoefficient) {
  return -(x * x * aCoefficient - x * aCoefficient * bCoefficient);
}

// Subtracts a parabola from the tweened position, scaled by the parent's size. It vanishes at both
// ends, so start and target are met exactly. With a y coefficient of 0.2, a parent height of 600
// and p = 0.5, y is lowered by 0.2 * 0.25 * 600 = 30.
void OneShotRectTransformTween::AdjustedSetter(const engine::Vector3& desiredAnchorPosition3D) {
  engine::ui::RectTransform& rect = RectTransform();
  if (!startRectData_ || !endRectData_) {
    rect.SetAnchoredPosition3D(desiredAnchorPosition3D);
    return;
  }
  const float startX = startRectData_->anchoredPosition3D.x;
  const float endX = endRectData_->anchoredPosition3D.x;
  // Progress is measured along x. Equal x values would divide by zero, so p stays 0 and the path
  // is uncorrected; clamping keeps an overshooting ease from adding a correction beyond the ends.
  const float p =
      startX == endX
          ? 0.0f
          : std::clamp((desiredAnchorPosition3D.x - startX) / (endX - startX), 0.0f, 1.0f);
  const engine::ui::RectTransform* parent = rect.ParentRect();
  const float parentWidth = parent ? parent->rect().width : 0.0f;
  const float parentHeight = parent ? parent->rect().height : 0.0f;
  const float y =
      desiredAnchorPosition3D.y -
      (p * yDeltaPolynomialCoefficient - p * p * yDeltaPolynomialCoefficient) * parentHeight;
  const float x =
      desiredAnchorPosition3D.x -
      (p * xDeltaPolynomialCoefficient - p * p * xDeltaPolynomialCoefficient) * parentWidth;
  // A NaN would spoil the layout, so this step is dropped and the rectangle keeps its last
  // position.
  if (std::isnan(x) || std::isnan(y)) return;
  rect.SetAnchoredPosition3D({x, y, desiredAnchorPosition3D.z});
}

engine::SequenceHandle OneShotRectTransformTween::NewSequence(Callback onComplete) {
  engine::SequenceHandle sequence = engine::Tweens::Sequence();
  sequence.SetTarget(&RectTransform());
  engine::Ref<OneShotRectTransformTween> self(oneShotCache_ ? oneShotCache_ : this);
  sequence.OnComplete([self, onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
    // Tested after the callback, since that may already have destroyed the component.
    if (self) engine::Engine::Destroy(self.Get());
  });
  return sequence;
}

void OneShotRectTransformTween::Run(std::shared_ptr<RectTransformData> target, float duration,
                                    const EaseChoice& ease, Callback onComplete, bool noResize,
                                    bool asymmetric) {
  engine::ui::RectTransform& rect = RectTransform();
  // The start layout has to be captured before a tween changes the rectangle.
  startRectData_ = RectTransformData::Create(rect);
  endRectData_ = std::move(target);
  if (!endRectData_) {
    // Nothing to go to: finish at once rather than leave a component behind.
    if (onComplete) onComplete();
    engine::Engine::Destroy(this);
    return;
  }
  // Needs both layouts, so it follows the null check and precedes the first use of AdjustedSetter.
  CalculateCoefficients();

  // The getters and setters outlive this function, so they capture this pointer by value and not
  // the local reference.
  engine::ui::RectTransform* r = &rect;
  engine::SequenceHandle sequence = NewSequence(std::move(onComplete));
  auto add = [&](auto tween, float at = 0.0f) {
    tween.SetTarget(r);
    ApplyEase(tween, ease);
    sequence.Insert(at, tween);
  };
  const RectTransformData& end = *endRectData_;
  add(engine::Tweens::To<engine::Vector2>(
      [r] { return r->pivot(); }, [r](engine::Vector2 v) { r->SetPivot(v); }, end.pivot, duration));
  add(engine::Tweens::To<engine::Vector2>([r] { return r->anchorMax(); },
                                          [r](engine::Vector2 v) { r->SetAnchorMax(v); },
                                          end.anchorMax, duration));
  add(engine::Tweens::To<engine::Vector2>([r] { return r->anchorMin(); },
                                          [r](engine::Vector2 v) { r->SetAnchorMin(v); },
                                          end.anchorMin, duration));
  // The delay is taken off the duration so that both axes end together: 0.3 s with a delay of 0.06
  // s leaves 0.24 s. A duration shorter than the delay is cut to zero, and the size then changes
  // at the delay itself, after the other tweens end.
  auto sizeTween = [&](engine::AxisConstraint axis, float delay) {
    auto tween = engine::Tweens::To<engine::Vector2>(
        [r] { return r->sizeDelta(); }, [r](engine::Vector2 v) { r->SetSizeDelta(v); },
        end.sizeDelta, std::max(0.0f, duration - delay));
    // Both size tweens write sizeDelta, so each is limited to its own axis to keep it from
    // overwriting the other.
    if (axis != engine::AxisConstraint::None) tween.SetAxisConstraint(axis);
    add(tween, delay);
  };
  if (asymmetric) {
    const engine::Vector2 current = rect.rect().size();
    const engine::ui::RectTransform* parent = rect.ParentRect();
    const engine::Vector2 parentSize = parent ? parent->rect().size() : engine::Vector2(0, 0);
    // sizeDelta is relative to the anchor span, so the parent's share is added. With anchors 0 to
    // 1 in x, equal in y, a sizeDelta of (-20, 40) and a parent of 800 by 600, the size is (780,
    // 40).
    const engine::Vector2 targetSize = end.sizeDelta + (end.anchorMax - end.anchorMin) * parentSize;
    // One growing axis is enough: going from 100 by 50 to 80 by 60 counts as growing and delays
    // the width, although the width shrinks.
    const bool growing = current.x < targetSize.x || current.y < targetSize.y;
    sizeTween(engine::AxisConstraint::X, growing ? kGrowingWidthDelay : 0.0f);
    sizeTween(engine::AxisConstraint::Y, growing ? 0.0f : kShrinkingHeightDelay);
  } else if (!noResize) {
    sizeTween(engine::AxisConstraint::None, 0.0f);
  }
  // The setter uses this component's layouts and coefficients, so the component must live until
  // the sequence completes.
  add(engine::Tweens::To<engine::Vector3>([r] { return r->anchoredPosition3D(); },
                                          [this](engine::Vector3 v) { AdjustedSetter(v); },
                                          end.anchoredPosition3D, duration));
  const engine::Vector3 from = r->GetTransform().localEulerAngles();
  // Plain interpolation from 350 to 10 degrees would turn back through 340, so the target angles
  // are first restated relative to the current ones.
  const engine::Vector3 to =
      engine::Tweens::ShortestEulerTarget(from, engine::EulerFromQuaternion(end.localRotation));
  add(engine::Tweens::To<engine::Vector3>(
      [r] { return r->GetTransform().localEulerAngles(); },
      [r](engine::Vector3 v) { r->GetTransform().SetLocalEulerAngles(v); }, to, duration));
}

// Leaves the stored layouts and coefficients alone, as position, anchors and rotation are not
// tweened here.
void OneShotRectTransformTween::RunResize(engine::Vector2 targetSize, float duration,
                                          const EaseChoice& ease, Callback onComplete) {
  engine::ui::RectTransform* r = &RectTransform();
  engine::SequenceHandle sequence = NewSequence(std::move(onComplete));
  auto tween = engine::Tweens::To<engine::Vector2>([r] { return r->sizeDelta(); },
                                                   [r](engine::Vector2 v) { r->SetSizeDelta(v); },
                                                   targetSize, duration);
  tween.SetTarget(r);
  ApplyEase(tween, ease);
  sequence.Insert(0, tween);
}

}  // namespace Core::Gui::Animation
