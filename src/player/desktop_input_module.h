#pragma once

#include <string>

#include "engine/core/math_types.h"
#include "player/pointer_module_base.h"

namespace Core {

// The mouse-and-keyboard UI input module: pointer enter and exit, press, click (with the click
// count), drag and drop and scroll from the mouse, navigation with key repeat from the
// "Horizontal" and "Vertical" axes and the "Submit" and "Cancel" buttons. Positions come from
// GetPointerPosition(); a one-shot flag turns the next processed frame into a left click. It
// handles no touches and needs a mouse unless forced active.
class DesktopInputModule : public PointerModuleBase {
 public:
  enum class InputMode { Mouse = 0, Buttons = 1 };

  // Scene settings.
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::string submitButton = "Submit";
  std::string cancelButton = "Cancel";
  bool forceModuleActive = false;
  InputMode inputMode = InputMode::Mouse;  // always the mouse
  // The next processed frame is a left click at the pointer.
  bool SimulateLeftClickOnNextUpdate = false;

  void UpdateModule() override;
  bool IsModuleSupported() const override;
  bool ShouldActivateModule() const override;
  void ActivateModule() override;
  void DeactivateModule() override;
  void Process() override;

  engine::Vector2 MousePosition() const { return mousePosition_; }
  engine::Vector2 LastMousePosition() const { return lastMousePosition_; }

 private:
  NavigationInput ReadNavigation() const;

  engine::Vector2 mousePosition_{0, 0};
  engine::Vector2 lastMousePosition_{0, 0};
};

}  // namespace Core
