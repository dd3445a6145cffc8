#pragma once

#include "player/desktop_input_module.h"
#include "player/pointer.h"

namespace Core {

// The desktop module for a drawn cursor: UI events land where the cursor is drawn (the pointer
// front's position, or the virtual pointer's while one is shown), and Pointer::Virtual can ask it
// for a simulated left click.
class VirtualDesktopInputModule : public DesktopInputModule, public IVirtualInputModule {
 public:
  engine::Vector3 GetPointerPosition() const override;
  // The next processed frame is a left click where the cursor is.
  void SimulateLeftClick() override { SimulateLeftClickOnNextUpdate = true; }
};

}  // namespace Core
