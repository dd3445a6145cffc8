#pragma once

namespace Core::Tweening {

// Something that blinks on request: material blinkers, group blinkers, hover effects.
class IBlinkControl {
 public:
  virtual ~IBlinkControl() = default;
  virtual bool IsBlinking() const = 0;
  virtual void SetBlinkingState(bool shouldBlink) = 0;
  virtual void StartBlinking() = 0;
  virtual void StopBlinking() = 0;
  virtual void ToggleBlinking() = 0;
};

}  // namespace Core::Tweening
