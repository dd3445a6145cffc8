#pragma once

namespace Core::Gui::Animation {

// Cubic-Bezier timing curves of the material motion style (see MaterialUiEasings).
enum class MaterialEasing : int {
  Standard = 0,
  Deceleration = 1,
  Acceleration = 2,
  Sharp = 3,
};

}  // namespace Core::Gui::Animation
