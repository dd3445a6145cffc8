#pragma once

#include "engine/ui/pointer_input_module.h"

namespace engine::ui {

// Pointer input from the engine's mouse and touch state, plus keyboard
// navigation (arrows move, Return submits, Escape cancels) to the selection.
class StandaloneInputModule : public PointerInputModule {
 public:
  bool ShouldActivateModule() const override;
  void Process() override;
};

}  // namespace engine::ui
