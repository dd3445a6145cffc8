#pragma once

namespace Core::Gui::PanelSupervision {

// How a panel's canvas-group fade runs alongside its movement; lengths and delays are factors of
// the transition's duration.
class TweenFadeSettings {
 public:
  bool useTransitionFade = false;
  // The hide fade uses the "Out" factors; otherwise it uses the "In" ones too.
  bool separateDelayFactors = false;
  float fadeDurationScaleFactorIn = 1;
  float fadeDelayFactorIn = 0;
  float fadeDurationScaleFactorOut = 1;
  float fadeDelayFactorOut = 0;

  bool UseTransitionFade() const { return useTransitionFade; }
  void SetUseTransitionFade(bool value) { useTransitionFade = value; }
  bool SeparateDelayFactors() const { return separateDelayFactors; }
  void SetSeparateDelayFactors(bool value) { separateDelayFactors = value; }
  float FadeDurationScaleFactorIn() const { return fadeDurationScaleFactorIn; }
  void SetFadeDurationScaleFactorIn(float value) { fadeDurationScaleFactorIn = value; }
  float FadeDelayFactorIn() const { return fadeDelayFactorIn; }
  void SetFadeDelayFactorIn(float value) { fadeDelayFactorIn = value; }
  float FadeDurationScaleFactorOut() const { return fadeDurationScaleFactorOut; }
  void SetFadeDurationScaleFactorOut(float value) { fadeDurationScaleFactorOut = value; }
  float FadeDelayFactorOut() const { return fadeDelayFactorOut; }
  void SetFadeDelayFactorOut(float value) { fadeDelayFactorOut = value; }
};

}  // namespace Core::Gui::PanelSupervision
