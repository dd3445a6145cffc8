/*
 * Builds colours from 8-bit channels, each converted by the same helper, so out-of-range input
 * saturates instead of wrapping.
 */
#include "foundation/color_utility.h"

#include <algorithm>

namespace Core::Utilities {

engine::Color ColorUtility::From8BitRgb(int red, int green, int blue) {
  return {Bit8IntColorComponentToColorComponent(red), Bit8IntColorComponentToColorComponent(green),
          Bit8IntColorComponentToColorComponent(blue), 1.0f};
}

float ColorUtility::Bit8IntColorComponentToColorComponent(int component) {
  const float scaled = static_cast<float>(std::clamp(component, 0, 255)) * 0.003921569f;
  // The factor as written is slightly above 1/255, so the result for 255 is capped at 1.
  return std::clamp(scaled, 0.0f, 1.0f);
}

}  // namespace Core::Utilities
