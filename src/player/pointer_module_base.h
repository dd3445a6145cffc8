#pragma once

#include <string>

#include "engine/core/math_types.h"
#include "engine/ui/pointer_input_module.h"

namespace Core {

// Base of the system's UI input modules: the toolkit's pointer bookkeeping with the pointer's
// position taken from an overridable query, the system mouse by default.
class PointerModuleBase : public engine::ui::PointerInputModule {
 public:
  // Where the pointer is, in screen pixels (z = 0).
  virtual engine::Vector3 GetPointerPosition() const;

  // The record of the pointer id; false when there is none and `create` is off. `created` tells
  // whether it was made now.
  bool GetPointerData(int pointerId, engine::ui::PointerEventData*& data, bool create,
                      bool* created = nullptr);
  // The mouse's records at the pointer position (the id is not used: there is one mouse).
  MouseState& GetMousePointerEventData();
  MouseState& GetMousePointerEventData(int pointerId);

  // "<b>Pointer Input Scenario of type: </b>", the type name and one block per pointer.
  std::string ToString() const { return Describe("<b>Pointer Input Scenario of type: </b>"); }
};

}  // namespace Core
