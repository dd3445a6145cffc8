#pragma once

#include "engine/core/math_types.h"
#include "engine/tween/sequence_handle.h"
#include "ui/panels/easing.h"
#include "ui/panels/proxiable_blink_control.h"

namespace Core::Tweening {

// Blinks the materials of its object back and forth between their own colour and a target colour
// for as long as it is told to; stopping puts the remembered colours back exactly. The endless
// sequence is built once, at wake-up, and played and paused from then on.
class StandardShaderBlink : public ProxiableBlinkControl {
 public:
  enum class TweenType { To = 0, From = 1 };
  enum class TweenConfig { Enabled = 0, Disabled = 1 };
  enum class MaterialColorOverride { None = 0, AlphaOnly = 1, ColorOnly = 2, ColorAndAlpha = 3 };

  // Scene settings.
  TweenType type = TweenType::To;
  float duration = 1;  // one half-blink
  Gui::Animation::Easing easing = Gui::Animation::Easing::InOutSine;
  MaterialColorOverride colorTween = MaterialColorOverride::ColorOnly;
  engine::Color targetColor{132 / 255.0f, 34 / 255.0f, 106 / 255.0f, 1};
  MaterialColorOverride overrideMaterialColor = MaterialColorOverride::None;
  engine::Color materialOverrideColor{1, 0, 0, 1};
  TweenConfig emissionTween = TweenConfig::Disabled;
  engine::Color targetEmissionColor{132 / 255.0f, 34 / 255.0f, 106 / 255.0f, 1};
  MaterialColorOverride overrideEmissionColor = MaterialColorOverride::None;
  engine::Color materialEmissionOverrideColor{1, 0, 0, 1};

  bool IsBlinking() const override;
  void SetBlinkingState(bool shouldBlink) override;
  void StartBlinking() override;
  void StopBlinking() override;
  void ToggleBlinking() override;

  void ConfigureTweens();
  void ReconfigureTweens();

  bool isSequenceBuilt() const { return isInitialized; }
  const engine::SequenceHandle& sequence() const { return tweens; }

  void OnDestroy() override;

 protected:
  void OnAwake() override { ConfigureTweens(); }

 private:
  struct Channel {
    const char* property;
    MaterialColorOverride written;  // which channels the tween writes
    bool wholeColour;               // emission: the tweened colour as a whole
    engine::Color target;
    MaterialColorOverride otherEnd;
    engine::Color overrideColor;
    const std::map<int, engine::Color>* remembered;
  };
  void AddTweens(const Channel& channel);

  bool isInitialized = false;
  engine::SequenceHandle tweens;
};

}  // namespace Core::Tweening
