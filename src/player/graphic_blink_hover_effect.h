#pragma once

#include "engine/tween/tweener_handle.h"
#include "engine/ui/graphic.h"
#include "player/pointer_hover_behaviour.h"
#include "ui/panels/easing.h"
#include "ui/panels/i_blink_control.h"
#include "ui/panels/looping.h"

namespace Core {

// Blinks a UI graphic's colour while hovered, or always except while hovered. Other components
// can drive the blinking through IBlinkControl. A smooth stop lets the colour run back to where it
// started before the blinking ends.
class GraphicBlinkHoverEffect : public PointerHoverBehaviour<engine::ui::Graphic>,
                                public Tweening::IBlinkControl {
 public:
  enum class BlinkHoverSetting { BlinkOnHover = 0, ConstantBlinkStopOnHover = 1 };
  using Easing = Gui::Animation::Easing;
  using Looping = Gui::Animation::Looping;

  // Scene settings.
  engine::Color blinkColor{0, 0.5f, 1, 1};
  BlinkHoverSetting mode = BlinkHoverSetting::BlinkOnHover;
  float duration = 1;
  Easing easing = Easing::InOutSine;
  Looping looping = Looping::Yoyo;
  bool isSmoothStopEnabled = true;

  bool IsBlinking() const override { return isBlinking_; }
  void SetBlinkingState(bool shouldBlink) override;
  void StartBlinking() override;
  void StopBlinking() override;
  void ToggleBlinking() override;

  engine::Color OriginalColor() const { return originalColor_; }

 protected:
  void OnAwake() override;
  void OnStart() override;
  // Throws std::out_of_range for a mode outside BlinkHoverSetting.
  void OnHoverStart() override;
  void OnHoverEnd() override;
  void OnDestroy() override;

 private:
  // False without a target graphic (blinking requests are then ignored).
  bool Configure();
  void OnStepComplete();
  void RewindAndReset();

  engine::TweenerHandle<engine::Color> tween_;
  engine::Color originalColor_ = engine::Color::White();
  bool isInitialized_ = false;
  int animationDirection_ = 1;
  bool isBlinking_ = false;
  bool wantToStopBlinking_ = false;
};

}  // namespace Core
