#pragma once

#include <string>

#include "engine/core/math_types.h"
#include "engine/ui/pointer_input_module.h"

namespace Core {

// A second base with the same pointer bookkeeping whose mouse position a subclass supplies.
class SubvertiblePointerModule : public engine::ui::PointerInputModule {
 public:
  // Where the mouse is, in screen pixels.
  virtual engine::Vector2 GetMousePosition() const = 0;

  // The mouse's records at GetMousePosition() (the id is not used: there is one mouse).
  MouseState& GetMousePointerEventData() {
    return PointerInputModule::GetMousePointerEventData(GetMousePosition());
  }
  MouseState& GetMousePointerEventData(int /*pointerId*/) { return GetMousePointerEventData(); }

  std::string ToString() const { return Describe("<b>Pointer Input Scenario of type: </b>"); }
};

}  // namespace Core
