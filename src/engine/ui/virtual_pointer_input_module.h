#pragma once

#include "engine/ui/pointer_input_module.h"

namespace engine::ui {

// A pointer that code drives: a position and one button. Once driven it asks
// to be the active module.
class VirtualPointerInputModule : public PointerInputModule {
 public:
  static constexpr int kPointerId = -10;

  void SetPointerPosition(const Vector2& position);
  const Vector2& pointerPosition() const { return position_; }
  void SetButton(bool down);
  bool buttonDown() const { return down_; }
  // Down for one frame, up the next.
  void Click();
  void Scroll(const Vector2& delta) { scroll_ += delta; }

  bool ShouldActivateModule() const override { return isActiveAndEnabled() && driven_; }
  void Process() override;

 private:
  Vector2 position_{0, 0};
  Vector2 scroll_{0, 0};
  bool down_ = false;
  bool wasDown_ = false;
  bool releaseNext_ = false;
  bool driven_ = false;
};

}  // namespace engine::ui
