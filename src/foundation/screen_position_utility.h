#pragma once

#include "engine/core/math_types.h"

namespace Core::Utilities {

// Conversions between screen pixels, positions normalized to -1..1 around the screen centre, and
// offsets from the centre (the normalized position times the full screen size). The screen size
// is read at every call.
class ScreenPositionUtility {
 public:
  static engine::Vector2 ScreenPixelCenter();
  static engine::Vector2 NormalizedScreenPositionFromScreenPosition(
      const engine::Vector2& screenPixelCoordinate);
  static engine::Vector2 ScreenPositionFromNormalizedPosition(
      const engine::Vector2& normalizedPosition);
  static engine::Vector2 ScreenCenterOffsetFromNormalizedPosition(
      const engine::Vector2& normalizedPosition);
  static engine::Vector2 NormalizedPositionFromScreenCenterOffset(
      const engine::Vector2& screenCenterOffset);
  static engine::Vector2 ScreenCenterOffsetFromScreenPosition(
      const engine::Vector2& screenPixelCoordinate);
  static engine::Vector2 ScreenPositionFromScreenCenterOffset(
      const engine::Vector2& screenCenterOffset);
};

}  // namespace Core::Utilities
