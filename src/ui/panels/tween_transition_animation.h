#pragma once

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/c.h"
#include "app/string_extensions.h"
#include "engine/core/debug.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tweens.h"
#include "ui/panels/animation_enum_converter.h"
#include "ui/panels/easing.h"
#include "ui/panels/looping.h"
#include "ui/panels/transition_animation.h"
#include "ui/panels/transition_events.h"

namespace Core::Gui {

// A transition that tweens one value between StartValue (the primary end) and EndValue (the
// secondary end). Sent back while still moving it reverses from where the value is, over the
// part of the pass already done. The members fix the value and the object it belongs to; every
// tween is registered under that object, which is how they are found, measured and killed.
template <class T>
class TweenTransitionAnimation : public TransitionAnimation {
 public:
  // Scene settings.
  T _startValue{};
  T _endValue{};
  float _duration = 0.5f;
  float _inDelay = 0;
  float _outDelay = 0;
  bool _presentationAnimation = false;
  Animation::Easing easingType = Animation::Easing::Linear;
  Animation::Looping loopType = Animation::Looping::Restart;
  // -1 endless, 0 and 1 one pass, n passes.
  int _loopCount = -1;
  bool isDebugEnabled = false;

  virtual float Duration() const { return _duration; }
  virtual void SetDuration(float seconds) { _duration = seconds; }
  virtual T StartValue() const { return _startValue; }
  virtual void SetStartValue(const T& value) { _startValue = value; }
  virtual T EndValue() const { return _endValue; }
  virtual void SetEndValue(const T& value) { _endValue = value; }
  float OutDelay() const { return _outDelay; }
  void SetOutDelay(float seconds) { _outDelay = seconds; }

  SceneEvent<>& OnAnimate() { return transitionEvents.OnAnimate(); }
  SceneEvent<>& OnAnimateIn() override { return transitionEvents.OnAnimateIn(); }
  SceneEvent<>& OnAnimateInCompleted() override { return transitionEvents.OnAnimateInCompleted(); }
  SceneEvent<>& OnAnimateOut() override { return transitionEvents.OnAnimateOut(); }
  SceneEvent<>& OnAnimateOutCompleted() override {
    return transitionEvents.OnAnimateOutCompleted();
  }

  bool IsAnimatingIn() const override { return TransitionState() == State::TransitionIn; }
  bool IsAnimatingOut() const override { return TransitionState() == State::TransitionOut; }
  bool IsAnimating() const override { return IsAnimatingIn() || IsAnimatingOut(); }
  int CompletedLoops() const { return completedLoops_; }

  // A presentation animation always comes in; any other transition toggles after its first run.
  void Animate() override {
    Trace(SE::B(SE::C("Animate()", C::Magenta)));
    completedLoops_ = 0;
    if (!hasAnimated_) {
      hasAnimated_ = true;
      AnimateIn();
      return;
    }
    if (IsPresentationAnimation() || TransitionState() == State::IdlePrimary || IsAnimatingOut()) {
      AnimateIn();
    } else {
      AnimateOut();
    }
  }
  void AnimateIn() override {
    const bool reversed = IsAnimatingOut();
    transitionEvents.OnAnimate().Invoke();
    transitionEvents.OnAnimateIn().Invoke();
    AnimateImpl(true, reversed);
  }
  void AnimateOut() override {
    const bool reversed = IsAnimatingIn();
    transitionEvents.OnAnimate().Invoke();
    transitionEvents.OnAnimateOut().Invoke();
    AnimateImpl(false, reversed);
  }

  void Awake() override { OnAwake(); }

  // What the editor sets when the component is reset to its defaults.
  virtual void ResetToEditorDefaults() = 0;

  // The scene fields every member shares (the values themselves are the member's).
  template <class M>
  static void RegisterFields(engine::TypeRegistry::Builder<M>& builder) {
    using J = nlohmann::json;
    builder.Field("_name", [](M& t, const J& v) { t._name = v.get<std::string>(); })
        .Field("_duration", [](M& t, const J& v) { t._duration = v.get<float>(); })
        .Field("_inDelay", [](M& t, const J& v) { t._inDelay = v.get<float>(); })
        .Field("_outDelay", [](M& t, const J& v) { t._outDelay = v.get<float>(); })
        .Field("_presentationAnimation",
               [](M& t, const J& v) { t._presentationAnimation = v.get<bool>(); })
        .Field("_loopCount", [](M& t, const J& v) { t._loopCount = v.get<int>(); })
        .Field("isDebugEnabled", [](M& t, const J& v) { t.isDebugEnabled = v.get<bool>(); })
        .Field(
            "easingType",
            [](M& t, const J& v) { t.easingType = static_cast<Animation::Easing>(v.get<int>()); })
        .Field("loopType", [](M& t, const J& v) {
          t.loopType = static_cast<Animation::Looping>(v.get<int>());
        });
  }

 protected:
  using State = TransitionElementState;
  using SE = Core::Extension::StringExtensions;
  using C = Core::Extension::C;

  // One leg: the member starts its tweens of the value towards `to` over `duration` (from
  // `from` when given: the value takes it at once) and returns them, the one that carries the
  // callbacks first. Ease, loops and delay are applied here to all of them.
  virtual std::vector<engine::TweenHandle> StartTweens(const std::optional<T>& from, const T& to,
                                                       float duration) = 0;
  // The object every tween of this transition is registered under.
  virtual const void* TweenTarget() = 0;
  virtual void AssignValue(const T& value) = 0;
  virtual T GetValue() = 0;
  virtual std::string ValueText(const T& value) = 0;
  virtual void OnAwake() = 0;
  virtual void OnAnimatedHandler() = 0;
  virtual void OnCompletedHandler() = 0;
  virtual void OnCompletedToPrimaryStateHandler() = 0;
  virtual void OnCompletedToSecondaryStateHandler() = 0;
  // A member that reports how many tweens a reversal killed.
  virtual void OnTweensKilled(int /*count*/) {}

  float InDelay() const { return _inDelay; }
  Animation::Easing EaseType() const { return easingType; }
  Animation::Looping LoopType() const { return loopType; }
  int LoopCount() const { return _loopCount; }
  bool IsPresentationAnimation() const { return _presentationAnimation; }
  bool IsDebugEnabled() const override { return isDebugEnabled; }

  void Trace(const std::string& line) {
    if (isDebugEnabled) engine::Debug::Log(line, this);
  }

  // Steps 1 to 4 of every member's animation.
  virtual void AnimateImpl(bool animateIn, bool animationReversed) {
    SetTransitionState(animateIn ? State::TransitionIn : State::TransitionOut);
    const void* target = TweenTarget();
    std::vector<engine::TweenHandle> running = engine::Tweens::TweensOfTarget(target);
    if (running.empty()) {
      StartTween(animateIn);
      return;
    }
    if (animationReversed) {
      const float firstDuration = running.front().ElapsedPercentage(false) * Duration();
      OnTweensKilled(engine::Tweens::Kill(target));
      StartReversedTween(animateIn, firstDuration);
      return;
    }
    // Sent the way it already goes: that direction starts again from its beginning.
    engine::Tweens::Kill(target);
    StartTween(animateIn);
  }

  // The per-pass step.
  void OnStepCompleted() {
    Trace("Step complete. CurrentValue: " + ValueText(GetValueForTrace()));
    ++completedLoops_;
    Trace("Completed Loops: " + std::to_string(completedLoops_) +
          " Goal: " + (LoopCount() < 0 ? std::string("Infinite") : std::to_string(LoopCount())));
    if (LoopCount() >= 0 && completedLoops_ >= LoopCount()) return;
    const bool yoyo = LoopType() == Animation::Looping::Yoyo;
    if (TransitionState() == State::TransitionOut) {
      transitionEvents.OnAnimateOutCompleted().Invoke();
      if (yoyo) SetTransitionState(State::TransitionIn);
    } else if (TransitionState() == State::TransitionIn) {
      transitionEvents.OnAnimateInCompleted().Invoke();
      if (yoyo) SetTransitionState(State::TransitionOut);
    }
  }

  // The completion step, after the last pass.
  void OnTweenCompleted() {
    if (TransitionState() == State::TransitionOut) {
      SetTransitionState(State::IdlePrimary);
      OnCompletedToPrimaryStateHandler();
      transitionEvents.OnAnimateOutCompleted().Invoke();
    } else if (TransitionState() == State::TransitionIn) {
      SetTransitionState(State::IdleSecondary);
      OnCompletedToSecondaryStateHandler();
      transitionEvents.OnAnimateInCompleted().Invoke();
    } else {
      engine::Debug::LogWarning(std::string("Unexpected transition state!: ") +
                                    StateName(TransitionState()) + "  (" + Name() + ")  " +
                                    Owner().Name(),
                                this);
    }
    OnCompletedHandler();
    completedLoops_ = 0;
  }

  TransitionEvents transitionEvents;

 private:
  // Members whose value cannot be read trace the start value instead.
  T GetValueForTrace() {
    try {
      return GetValue();
    } catch (...) {
      return StartValue();
    }
  }

  void TraceValues(const T& target, float duration) {
    if (!isDebugEnabled) return;
    std::ostringstream d;
    d.imbue(std::locale::classic());
    d << duration;
    Trace("CurrentValue: " + ValueText(GetValueForTrace()) + " TargetValue: " + ValueText(target) +
          " Using duration: " + d.str());
  }

  void Configure(std::vector<engine::TweenHandle>& tweens, int loops, float delay, bool perPass,
                 std::function<void()> onComplete) {
    engine::Ref<TweenTransitionAnimation> self(this);
    const engine::Ease ease = Animation::AnimationEnumConverter::AsTweenEase(EaseType());
    const engine::LoopType kind = Animation::AnimationEnumConverter::AsTweenLoopType(LoopType());
    for (std::size_t i = 0; i < tweens.size(); ++i) {
      engine::TweenHandle& tween = tweens[i];
      tween.SetEase(ease).SetLoops(loops, kind).SetDelay(delay);
      if (i != 0) continue;
      if (perPass) {
        tween.OnStepComplete([self] {
          if (self) self.Get()->OnStepCompleted();
        });
      }
      if (onComplete) tween.OnComplete(onComplete);
    }
  }

  std::function<void()> CompletionStep() {
    engine::Ref<TweenTransitionAnimation> self(this);
    return [self] {
      if (self) self.Get()->OnTweenCompleted();
    };
  }

  void StartTween(bool animateIn) {
    Trace(std::string("StartTween() ") + (animateIn ? "AnimateIn" : "AnimateOut"));
    const T to = animateIn ? EndValue() : StartValue();
    const T from = animateIn ? StartValue() : EndValue();
    TraceValues(to, Duration());
    std::vector<engine::TweenHandle> tweens = StartTweens(from, to, Duration());
    Configure(tweens, LoopCount(), animateIn ? InDelay() : OutDelay(), true, CompletionStep());
  }

  void StartReversedTween(bool animateIn, float firstDuration) {
    Trace(std::string("StartReversedTween() ") + (animateIn ? "AnimateIn" : "AnimateOut"));
    const T to = animateIn ? EndValue() : StartValue();
    TraceValues(to, firstDuration);
    std::vector<engine::TweenHandle> tweens = StartTweens(std::nullopt, to, firstDuration);
    std::function<void()> next;
    if (LoopCount() == 0 || LoopCount() == 1) {
      next = CompletionStep();
    } else {
      engine::Ref<TweenTransitionAnimation> self(this);
      next = [self, animateIn] {
        if (self) self.Get()->Continue(animateIn);
      };
    }
    Configure(tweens, 1, 0, true, std::move(next));
  }

  // After a reversal's first leg, the remaining passes from the end just reached.
  void Continue(bool animateIn) {
    Trace(SE::B(SE::C("OnComplete()", C::Magenta)));
    const T from = animateIn ? EndValue() : StartValue();
    const T to = animateIn ? StartValue() : EndValue();
    TraceValues(to, Duration());
    std::vector<engine::TweenHandle> tweens = StartTweens(from, to, Duration());
    const int loops = LoopCount() < 0 ? -1 : LoopCount() - 1;
    Configure(tweens, loops, 0, true, CompletionStep());
  }

  bool hasAnimated_ = false;
  int completedLoops_ = 0;
};

}  // namespace Core::Gui
