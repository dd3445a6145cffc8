/*
 * Moves a UI rectangle between a stored start and end layout, at once or as a tween, with optional
 * loops, events and a callback. Run serves both directions and decides from the current state
 * whether to ignore a request, reverse the running sequence or have CreateTween build a new one.
 * Completed passes come back through OnAnimationComplete, which counts loops and has Settle write
 * the final layout and raise the events. The state has to be set before a completion arrives,
 * because it decides which end is settled.
 */
#include "ui/panels/rect_transform_tween_module.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "ui/panels/animation_enum_converter.h"

namespace Core::Gui::Animation {

using State = RectTransformTweenModule::TransitionState;

// A value outside the four states falls through the switch to "Unknown".
const char* TransitionStateName(State state) {
  switch (state) {
    case State::IsAtEnd:
      return "IsAtEnd";
    case State::IsAtStart:
      return "IsAtStart";
    case State::IsAnimatingToEnd:
      return "IsAnimatingToEnd";
    case State::IsAnimatingToStart:
      return "IsAnimatingToStart";
  }
  return "Unknown";
}

// Run and Settle read their direction from such an entry, so kIn and kOut must mirror each other.
// The last event belongs to the opposite direction: a looped run that settles at the end announces
// OnAnimateOut for its next pass.
const RectTransformTweenModule::Direction RectTransformTweenModule::kIn{
    State::IsAtEnd,
    State::IsAnimatingToEnd,
    State::IsAnimatingToStart,
    State::IsAtStart,
    "AnimateToEnd",
    "OnAnimateToEndCompleted",
    "AnimateToStart***",
    &RectTransformTweenModule::endRectData_,
    &TransitionEvents::OnAnimateIn,
    &TransitionEvents::OnAnimateInCompleted,
    &TransitionEvents::OnAnimateOut};
const RectTransformTweenModule::Direction RectTransformTweenModule::kOut{
    State::IsAtStart,
    State::IsAnimatingToStart,
    State::IsAnimatingToEnd,
    State::IsAtEnd,
    "AnimateToStart",
    "OnAnimateToStartCompleted",
    "AnimateToEnd***",
    &RectTransformTweenModule::startRectData_,
    &TransitionEvents::OnAnimateOut,
    &TransitionEvents::OnAnimateOutCompleted,
    &TransitionEvents::OnAnimateIn};

void RectTransformTweenModule::SetStartRectData(std::shared_ptr<RectTransformData> value) {
  startRectData_ = std::move(value);
  CalculateCoefficients();
}

void RectTransformTweenModule::SetEndRectData(std::shared_ptr<RectTransformData> value) {
  endRectData_ = std::move(value);
  CalculateCoefficients();
}

engine::ui::RectTransform* RectTransformTweenModule::RectTransform() {
  // Looked up on first use and then kept; while the target or its component is missing, each call
  // tries again and gives null.
  if (!rectTransform_ && target) rectTransform_ = target->GetComponent<engine::ui::RectTransform>();
  return rectTransform_.Get();
}

engine::ui::RectTransform* RectTransformTweenModule::ParentRectTransform() {
  engine::ui::RectTransform* rect = RectTransform();
  return rect ? rect->ParentRect() : nullptr;
}

engine::ui::RectTransform* RectTransformTweenModule::TargetRect() { return RectTransform(); }

void RectTransformTweenModule::SetState(TransitionState value) {
  if (Verbose()) {
    engine::Debug::Log(std::string(target ? target->Name() : "") + " panel is changing state to " +
                           TransitionStateName(value),
                       target.Get());
  }
  state_ = value;
}

void RectTransformTweenModule::Apply(const std::shared_ptr<RectTransformData>& data) {
  engine::ui::RectTransform* rect = RectTransform();
  if (rect && data) RectTransformData::Apply(*data, *rect, true);
}

void RectTransformTweenModule::Define(
    TransitionState state, std::shared_ptr<RectTransformData> RectTransformTweenModule::*slot) {
  engine::ui::RectTransform* rect = TargetRect();
  // During a run the live values are a mid-move layout, so the request is dropped.
  if (!rect || IsAnimating()) return;
  // Without a canvas Create gives null; the slot is then empty and Coefficient falls back to 0.
  this->*slot = RectTransformData::Create(*rect);
  SetState(state);
  CalculateCoefficients();
}

void RectTransformTweenModule::DefineStartRect() {
  Define(State::IsAtStart, &RectTransformTweenModule::startRectData_);
}

void RectTransformTweenModule::DefineEndRect() {
  Define(State::IsAtEnd, &RectTransformTweenModule::endRectData_);
}

void RectTransformTweenModule::MoveToStart() {
  // Ignored during a run, whose next update would overwrite the layout.
  if (IsAnimating()) return;
  SetState(State::IsAtStart);
  Apply(startRectData_);
  CalculateCoefficients();
}

void RectTransformTweenModule::MoveToEnd() {
  if (IsAnimating()) return;
  SetState(State::IsAtEnd);
  Apply(endRectData_);
  CalculateCoefficients();
}

void RectTransformTweenModule::AnimateIn(bool instant, Callback onComplete) {
  Run(kIn, instant, std::move(onComplete));
}

void RectTransformTweenModule::AnimateOut(bool instant, Callback onComplete) {
  Run(kOut, instant, std::move(onComplete));
}

void RectTransformTweenModule::Animate() {
  // A running move counts as its destination, so a call in mid-run asks for the way back.
  if (state_ == State::IsAtEnd || state_ == State::IsAnimatingToEnd) {
    AnimateOut();
  } else {
    AnimateIn();
  }
}

void RectTransformTweenModule::Run(const Direction& d, bool instant, Callback onComplete) {
  // A repeated request is dropped together with its onComplete.
  if (state_ == d.atTarget || state_ == d.towardsTarget) return;
  // A looped run can't be turned round from here: a finite one blocks requests until its passes
  // are used up, an endless one as long as its sequence is active.
  if ((loops > 0 && loopsLeft_ >= 1) || (loops < 0 && sequence_.IsActive())) return;
  if (Verbose()) engine::Debug::Log(Extension::Log::Method(this, d.name));
  // Reversing the existing sequence continues from the current position and retraces just the part
  // already covered, where a new tween would take the full transitionTime. A second reversal finds
  // it running backwards and sends it forward again.
  if (state_ == d.awayFromTarget && sequence_.IsActive()) {
    sequence_.Pause();
    if (sequence_.IsBackwards()) {
      sequence_.PlayForward();
    } else {
      sequence_.PlayBackwards();
    }
  }
  // Has to precede the completion below, which reads state_ to pick the end to settle.
  SetState(d.towardsTarget);
  if (instant) {
    (events.*d.startEvent)().Invoke();
    Apply(this->*d.snapshot);
    OnAnimationComplete(onComplete);
    return;
  }
  // The reversed run finishes the move.
  if (sequence_.IsActive()) return;
  // The parent may have been resized since the layouts were set, and the coefficients depend on
  // its size.
  CalculateCoefficients();
  CreateTween(
      this->*d.snapshot, transitionTime, 0, &(events.*d.startEvent)(),
      [this](Callback callback) { OnAnimationComplete(callback); }, std::move(onComplete));
}

void RectTransformTweenModule::StopAnimation() {
  if (!sequence_.IsActive()) return;
  // A copy is used because the completion handlers can clear sequence_. Whichever end they settle
  // on, the start layout and state are written last and win.
  engine::SequenceHandle running = sequence_;
  running.Kill(true);
  sequence_ = {};
  loopsLeft_ = 0;
  Apply(startRectData_);
  SetState(State::IsAtStart);
}

// Drops the run without applying a layout or setting a state here, as suits an owner that is being
// destroyed.
void RectTransformTweenModule::AbandonRun() {
  engine::SequenceHandle running = sequence_;
  sequence_ = {};
  running.Kill();
}

float RectTransformTweenModule::Coefficient(int axis) {
  engine::ui::RectTransform* parent = ParentRectTransform();
  // Zero switches the correction off when there is nothing to derive it from.
  if (!parent || !startRectData_ || !endRectData_) return 0;
  return RectTransformData::PathCoefficient(*parent, *startRectData_, *endRectData_, axis);
}

float RectTransformTweenModule::CalculateXCoefficientA() { return Coefficient(0); }
float RectTransformTweenModule::CalculateYCoefficientA() { return Coefficient(1); }

void RectTransformTweenModule::CalculateCoefficients() {
  yDeltaPolynomialCoefficient = CalculateYCoefficientA();
  xDeltaPolynomialCoefficient = CalculateXCoefficientA();
}

float RectTransformTweenModule::Polynomial(float x, float aCoefficient, float bCoefficient) const {
  return -(x * x * aCoefficient - x * aCoefficient * bCoefficient);
}

void RectTransformTweenModule::AdjustedSetter(const engine::Vector3& desired) {
  engine::ui::RectTransform* rect = RectTransform();
  if (!rect) return;
  if (!startRectData_ || !endRectData_) {
    rect->SetAnchoredPosition3D(desired);
    return;
  }
  // Progress is read back from the eased position and measured from start to end, so it holds for
  // both directions. Equal ends would divide by zero and count as 0; the clamp covers eases that
  // overshoot.
  auto progress = [&](int axis) {
    const float s = startRectData_->anchoredPosition3D[axis];
    const float e = endRectData_->anchoredPosition3D[axis];
    return s == e ? 0.0f : std::clamp((desired[axis] - s) / (e - s), 0.0f, 1.0f);
  };
  // Both axes must have moved: a move along one axis derives no correction.
  const float p = std::min(progress(0), progress(1));
  const engine::ui::RectTransform* parent = rect->ParentRect();
  const float parentWidth = parent ? parent->rect().width : 0.0f;
  const float parentHeight = parent ? parent->rect().height : 0.0f;
  // The correction is p x (1 - p) x coefficient x parent size, so it vanishes at both ends. With p
  // = 0.5, coefficient 0.5 and a parent 400 wide it is (0.25 - 0.125) x 400 = 50, and x ends up 50
  // below the desired value.
  const float x =
      desired.x -
      (p * xDeltaPolynomialCoefficient - p * p * xDeltaPolynomialCoefficient) * parentWidth;
  // A parent of zero width can make the coefficient NaN or infinite; the rectangle then keeps its
  // last position.
  if (std::isnan(x)) return;
  const float y =
      desired.y -
      (p * yDeltaPolynomialCoefficient - p * p * yDeltaPolynomialCoefficient) * parentHeight;
  if (std::isnan(y)) return;
  rect->SetAnchoredPosition3D({x, y, desired.z});
}

engine::SequenceHandle RectTransformTweenModule::CreateTween(
    std::shared_ptr<RectTransformData> targetData, float duration, float delay,
    SceneEvent<>* onStart, const std::function<void(Callback)>& onCompleteWrapper,
    Callback onComplete) {
  if (engine::Time::frameCount() <= 1) {
    engine::Debug::LogWarning(
        "RectTransformTween: a tween in the first frame may not work as expected, the UI "
        "toolkit may not have set up its values yet",
        target.Get());
  }
  engine::ui::RectTransform* r = RectTransform();
  engine::SequenceHandle sequence = engine::Tweens::Sequence();
  sequence_ = sequence;
  loopsLeft_ = loops;
  if (!r || !targetData) {
    // Nothing to move: the run settles at once on its first step.
    sequence.OnStart([onStart] {
      if (onStart) onStart->Invoke();
    });
    sequence.OnStepComplete([onCompleteWrapper, onComplete] { onCompleteWrapper(onComplete); });
    sequence.AppendInterval(duration);
    return sequence;
  }
  sequence.SetTarget(r);
  sequence.OnStart([onStart] {
    if (onStart) onStart->Invoke();
  });
  sequence.OnStepComplete([onCompleteWrapper, onComplete] { onCompleteWrapper(onComplete); });
  // An event handler may already have started another run, which the handle comparison leaves
  // alone.
  sequence.OnComplete([this, handle = sequence] {
    // The run is over: forget it when it still is the current one.
    if (loops > 0 && sequence_ == handle) sequence_ = {};
  });
  sequence.SetLoops(loops, AnimationEnumConverter::AsTweenLoopType(loopType));
  const engine::Ease ease = AnimationEnumConverter::AsTweenEase(easeType);
  // The joined tweens run side by side with one ease, so pivot, size and position share the same
  // progress, which the correction in AdjustedSetter relies on.
  auto join = [&](auto tween) {
    tween.SetTarget(r);
    tween.SetEase(ease);
    tween.SetDelay(delay);
    sequence.Join(tween);
  };
  const RectTransformData& end = *targetData;
  join(engine::Tweens::To<engine::Vector2>(
      [r] { return r->pivot(); }, [r](engine::Vector2 v) { r->SetPivot(v); }, end.pivot, duration));
  join(engine::Tweens::To<engine::Vector2>([r] { return r->anchorMax(); },
                                           [r](engine::Vector2 v) { r->SetAnchorMax(v); },
                                           end.anchorMax, duration));
  join(engine::Tweens::To<engine::Vector2>([r] { return r->anchorMin(); },
                                           [r](engine::Vector2 v) { r->SetAnchorMin(v); },
                                           end.anchorMin, duration));
  join(engine::Tweens::To<engine::Vector2>([r] { return r->sizeDelta(); },
                                           [r](engine::Vector2 v) { r->SetSizeDelta(v); },
                                           end.sizeDelta, duration));
  join(engine::Tweens::To<engine::Vector3>([r] { return r->anchoredPosition3D(); },
                                           [this](engine::Vector3 v) { AdjustedSetter(v); },
                                           end.anchoredPosition3D, duration));
  // Rotation is tweened as Euler angles, with a target chosen relative to the current ones: from
  // 350 to 10 degrees is a turn of 20 one way and 340 the other. Scale has no tween here; Settle
  // writes it with the final layout.
  const engine::Vector3 from = r->GetTransform().localEulerAngles();
  const engine::Vector3 to =
      engine::Tweens::ShortestEulerTarget(from, engine::EulerFromQuaternion(end.localRotation));
  join(engine::Tweens::To<engine::Vector3>(
      [r] { return r->GetTransform().localEulerAngles(); },
      [r](engine::Vector3 v) { r->GetTransform().SetLocalEulerAngles(v); }, to, duration));
  return sequence;
}

// With loops = 3 the counter reads 3, 2 and 1 on successive passes, and the third is the last. A
// negative loops is never over, and with 0 a single pass ends the run.
void RectTransformTweenModule::OnAnimationComplete(const Callback& onComplete) {
  bool over = false;
  if (loops == 0) {
    over = true;
  } else if (loops > 0) {
    over = loopsLeft_ == 1;
    --loopsLeft_;
  }
  if (over && sequence_.IsActive()) {
    // A run reversed back to its start rests unfinished in the library: end it.
    engine::SequenceHandle finished = sequence_;
    // Cleared before Settle, so that an event handler can start the next run without meeting the
    // old sequence.
    sequence_ = {};
    finished.Kill();
  } else if (over) {
    sequence_ = {};
  }
  if (state_ == State::IsAnimatingToStart) {
    Settle(kOut, onComplete);
  } else if (state_ == State::IsAnimatingToEnd) {
    Settle(kIn, onComplete);
  } else {
    engine::Debug::LogError(std::string("Unexpected state: ") + TransitionStateName(state_),
                            target.Get());
  }
}

void RectTransformTweenModule::Settle(const Direction& d, const Callback& onComplete) {
  if (Verbose()) engine::Debug::Log(Extension::Log::Method(this, d.completedName));
  // State and exact layout come before the event, so handlers see a settled target and may start a
  // new move.
  SetState(d.atTarget);
  Apply(this->*d.snapshot);
  (events.*d.completedEvent)().Invoke();
  // Looped runs don't reach onComplete. OnAnimationComplete has already lowered the counter, so 0
  // marks the last pass; otherwise the state flips and the next pass settles at the other end.
  if (loops != 0) {
    if (loops > 0 && loopsLeft_ <= 0) return;
    SetState(d.awayFromTarget);
    engine::Debug::Log(Extension::Log::Method(this, d.loopTurnName));
    (events.*d.turnEvent)().Invoke();
    return;
  }
  if (onComplete) onComplete();
}

}  // namespace Core::Gui::Animation
