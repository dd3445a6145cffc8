#pragma once

#include "ui/panels/i_blink_control.h"
#include "ui/panels/standard_shader_tween_base.h"

namespace Core::Tweening {

// A material blinker other components can drive or group through its blink interface.
class ProxiableBlinkControl : public StandardShaderTweenBase, public IBlinkControl {
 public:
  bool IsBlinking() const override = 0;
  void SetBlinkingState(bool shouldBlink) override = 0;
  void StartBlinking() override = 0;
  void StopBlinking() override = 0;
  void ToggleBlinking() override = 0;
};

}  // namespace Core::Tweening
