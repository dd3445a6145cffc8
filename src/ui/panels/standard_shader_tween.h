#pragma once

#include <functional>

#include "engine/core/math_types.h"
#include "engine/tween/sequence_handle.h"
#include "ui/panels/easing.h"
#include "ui/panels/looping.h"
#include "ui/panels/standard_shader_tween_base.h"
#include "ui/panels/transition_events.h"

namespace Core::Tweening {

// Moves the main and emission colours of its object's materials between start and end values as
// a two-way transition: at rest at the start or the end, or animating towards one of them. A
// request towards where it is or goes is ignored, one against a running run reverses it in place,
// and a looping run refuses requests until its loops are used up. A stop asked for during a run
// takes effect when the run next arrives at the start; a run whose renderers are all gone (or
// whose component goes) ends there and then instead of writing on.
class StandardShaderTween : public StandardShaderTweenBase {
 public:
  enum class TransitionState {
    IsAtEnd = 0,
    IsAtStart = 1,
    IsAnimatingToEnd = 2,
    IsAnimatingToStart = 3
  };
  enum class TweenColorSettings { None = 0, AlphaOnly = 1, ColorOnly = 2, ColorAndAlpha = 3 };
  // Off 0, Error 1, Warning 2, Info 3, Verbose 4: only Verbose turns the debug lines on.
  enum class TraceLevel { Off = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };
  struct StandardShaderMaterialColorTweenData {
    engine::Color MaterialColor{1, 1, 1, 1};
    engine::Color MaterialEmissionColor{0, 0, 0, 1};
  };
  using Callback = std::function<void()>;

  // Scene settings.
  TraceLevel debugLevel = TraceLevel::Info;
  float duration = 0.75f;
  Gui::Animation::Easing easeType = Gui::Animation::Easing::OutQuad;
  int loopCount = 0;  // 0 one run, positive that many loops, negative endless
  Gui::Animation::Looping loopType = Gui::Animation::Looping::Restart;
  TweenColorSettings colorTweenSetting = TweenColorSettings::ColorOnly;
  TweenColorSettings emissionColorTweenSetting = TweenColorSettings::None;
  bool overrideStartValues = false;
  StandardShaderMaterialColorTweenData startValues;
  StandardShaderMaterialColorTweenData endValues;
  Gui::TransitionEvents events;

  TransitionState State() const { return state; }
  void SetState(TransitionState value) { state = value; }
  bool ResetOnNextStart() const { return resetOnNextStart; }
  int LoopsLeft() const { return loopsLeft; }
  const engine::SequenceHandle& Sequence() const { return sequence; }

  void AnimateIn(bool instant, Callback onComplete);
  void AnimateOut(bool instant, Callback onComplete);
  void AnimateIn() { AnimateIn(false, nullptr); }
  void AnimateOut() { AnimateOut(false, nullptr); }
  void Animate();
  void Stop();
  void Reset();
  void ResetAllMaterialColorsToOriginalValues();
  void ReconfigureTweens();

  static engine::Color GetColorBasedOnSetting(const engine::Material& currentMaterial,
                                              const engine::Color& newValue,
                                              TweenColorSettings tweenColorSettings,
                                              const std::map<int, engine::Color>& originalColors);
  static void SetMaterialColorBasedOnSetting(
      engine::Material& currentMaterial, const engine::Color& newValue,
      TweenColorSettings tweenColorSettings,
      const std::function<void(engine::Material&, const engine::Color&)>& colorSetter,
      const std::map<int, engine::Color>& originalColors);

  void OnDestroy() override;

 protected:
  void OnAwake() override {}

 private:
  bool Verbose() const { return debugLevel == TraceLevel::Verbose; }
  bool LoopingRunContinues() const;
  void Animate(bool towardsEnd, bool instant, Callback onComplete);
  engine::SequenceHandle CreateTween(const StandardShaderMaterialColorTweenData& targetData,
                                     float seconds, SceneEvent<>* onStart, Callback onComplete);
  void OnAnimationStepComplete(Callback onComplete);
  void OnSequenceComplete();
  // Ends the run at once, without callbacks: its renderers are gone.
  void Abandon();
  void Forget();

  TransitionState state = TransitionState::IsAtStart;
  bool resetOnNextStart = false;
  int loopsLeft = 0;
  engine::SequenceHandle sequence;
  // Set while the sequence is put to its end before a backward run, so no step counts.
  bool positioning_ = false;
};

}  // namespace Core::Tweening
