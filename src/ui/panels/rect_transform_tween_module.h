#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/tween/sequence_handle.h"
#include "ui/panels/easing.h"
#include "ui/panels/looping.h"
#include "ui/panels/rect_transform_data.h"
#include "ui/panels/transition_events.h"
#include "ui/panels/transition_state.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class RectTransform;
}

namespace Core::Gui::Animation {

// Moves a UI element back and forth between a start and an end layout, optionally looping, with
// the transition events. A request towards where the element is or already goes is ignored; one
// against a running move reverses it in place; looping runs refuse requests until their loops
// are used up. Every step lands exactly on a stored layout.
class RectTransformTweenModule {
 public:
  enum class TransitionState : std::int32_t {
    IsAtEnd = 0,
    IsAtStart = 1,
    IsAnimatingToEnd = 2,
    IsAnimatingToStart = 3
  };
  using TraceLevel = PanelSupervision::TraceLevel;
  using Callback = std::function<void()>;

  engine::Ref<engine::SceneObject> target;
  float transitionTime = 0.75f;
  Easing easeType = Easing::OutQuad;
  int loops = 0;  // 0 one run, positive a number of loops, negative endless
  Looping loopType = Looping::Yoyo;
  TransitionEvents events;
  float xDeltaPolynomialCoefficient = 1;
  float yDeltaPolynomialCoefficient = 1;

  engine::SceneObject* Target() const { return target.Get(); }
  void SetTarget(engine::SceneObject* value) { target = value; }
  const std::shared_ptr<RectTransformData>& StartRectData() const { return startRectData_; }
  void SetStartRectData(std::shared_ptr<RectTransformData> value);
  const std::shared_ptr<RectTransformData>& EndRectData() const { return endRectData_; }
  void SetEndRectData(std::shared_ptr<RectTransformData> value);
  TraceLevel DebugLevel() const { return debugLevel_; }
  void SetDebugLevel(TraceLevel value) { debugLevel_ = value; }
  // The target's rectangle, found on first use; null without a target or rectangle.
  engine::ui::RectTransform* RectTransform();
  engine::ui::RectTransform* ParentRectTransform();
  engine::ui::RectTransform* TargetRect();
  bool IsAnimating() const {
    return state_ == TransitionState::IsAnimatingToEnd ||
           state_ == TransitionState::IsAnimatingToStart;
  }
  TransitionState State() const { return state_; }
  void SetState(TransitionState value);
  const engine::SequenceHandle& Sequence() const { return sequence_; }
  int LoopsLeft() const { return loopsLeft_; }

  void DefineStartRect();
  void DefineEndRect();
  void MoveToStart();
  void MoveToEnd();
  void AnimateIn(bool instant, Callback onComplete);
  void AnimateOut(bool instant, Callback onComplete);
  void AnimateIn() { AnimateIn(false, nullptr); }
  void AnimateOut() { AnimateOut(false, nullptr); }
  // Towards the other end from where the element is or goes.
  void Animate();
  // Completes and ends the run; the element is left at the start layout.
  void StopAnimation();
  // Ends the run without completing it or raising anything (its owner is going away).
  void AbandonRun();

  void CalculateCoefficients();
  float CalculateXCoefficientA();
  float CalculateYCoefficientA();
  float Polynomial(float x, float aCoefficient, float bCoefficient) const;
  void AdjustedSetter(const engine::Vector3& desiredAnchorPosition3D);
  engine::SequenceHandle CreateTween(std::shared_ptr<RectTransformData> targetData, float duration,
                                     float delay, SceneEvent<>* onStart,
                                     const std::function<void(Callback)>& onCompleteWrapper,
                                     Callback onComplete);
  void OnAnimationComplete(const Callback& onComplete);

 private:
  // The two directions differ only in these.
  struct Direction {
    TransitionState atTarget, towardsTarget, awayFromTarget, atOrigin;
    const char* name;
    const char* completedName;
    const char* loopTurnName;
    std::shared_ptr<RectTransformData> RectTransformTweenModule::*snapshot;
    SceneEvent<>& (TransitionEvents::*startEvent)();
    SceneEvent<>& (TransitionEvents::*completedEvent)();
    SceneEvent<>& (TransitionEvents::*turnEvent)();
  };
  static const Direction kIn, kOut;
  void Run(const Direction& d, bool instant, Callback onComplete);
  void Settle(const Direction& d, const Callback& onComplete);
  bool Verbose() const { return debugLevel_ == TraceLevel::Verbose; }
  void Apply(const std::shared_ptr<RectTransformData>& data);
  void Define(TransitionState state,
              std::shared_ptr<RectTransformData> RectTransformTweenModule::*slot);
  float Coefficient(int axis);

  std::shared_ptr<RectTransformData> startRectData_;
  std::shared_ptr<RectTransformData> endRectData_;
  TraceLevel debugLevel_ = TraceLevel::Off;
  TransitionState state_ = TransitionState::IsAtEnd;
  engine::Ref<engine::ui::RectTransform> rectTransform_;
  engine::SequenceHandle sequence_;
  int loopsLeft_ = 0;
};

const char* TransitionStateName(RectTransformTweenModule::TransitionState state);

}  // namespace Core::Gui::Animation
