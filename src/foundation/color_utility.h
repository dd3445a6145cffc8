#pragma once

#include "engine/core/math_types.h"

namespace Core::Utilities {

class ColorUtility {
 public:
  // Alpha 1.
  static engine::Color From8BitRgb(int red, int green, int blue);
  // Clamped to 0..255, scaled by 1/255 and kept within 0..1.
  static float Bit8IntColorComponentToColorComponent(int component);
};

}  // namespace Core::Utilities
