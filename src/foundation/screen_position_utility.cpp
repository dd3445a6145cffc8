/*
 * Converts between pixels, normalized positions and centre offsets. The normalized form links the
 * other two: the direct pixel and offset conversions go through it. Nothing is clamped, so points
 * off the screen convert too.
 */
#include "foundation/screen_position_utility.h"

#include "engine/core/input.h"

namespace Core::Utilities {

namespace {

// Converted to float before halving, so an odd width keeps its half pixel.
engine::Vector2 ScreenSize() {
  return {static_cast<float>(engine::Screen::width()),
          static_cast<float>(engine::Screen::height())};
}

}  // namespace

engine::Vector2 ScreenPositionUtility::ScreenPixelCenter() { return ScreenSize() * 0.5f; }

engine::Vector2 ScreenPositionUtility::NormalizedScreenPositionFromScreenPosition(
    const engine::Vector2& screenPixelCoordinate) {
  const engine::Vector2 half = ScreenSize() * 0.5f;
  // On a 1920 by 1080 screen, pixel (1440, 270) gives (480 / 960, -270 / 540) = (0.5, -0.5).
  return (screenPixelCoordinate - half) / half;
}

engine::Vector2 ScreenPositionUtility::ScreenPositionFromNormalizedPosition(
    const engine::Vector2& normalizedPosition) {
  // Adding 1 moves the range to 0..2, and half the screen size scales it to pixels: (0.5, -0.5)
  // returns to (1440, 270).
  return (normalizedPosition + engine::Vector2(1, 1)) * ScreenSize() * 0.5f;
}

engine::Vector2 ScreenPositionUtility::ScreenCenterOffsetFromNormalizedPosition(
    const engine::Vector2& normalizedPosition) {
  // Uses the full size, so the offset is twice the pixel distance from the centre: (0.5, -0.5)
  // gives (960, -540).
  return normalizedPosition * ScreenSize();
}

engine::Vector2 ScreenPositionUtility::NormalizedPositionFromScreenCenterOffset(
    const engine::Vector2& screenCenterOffset) {
  return screenCenterOffset / ScreenSize();
}

engine::Vector2 ScreenPositionUtility::ScreenCenterOffsetFromScreenPosition(
    const engine::Vector2& screenPixelCoordinate) {
  return ScreenCenterOffsetFromNormalizedPosition(
      NormalizedScreenPositionFromScreenPosition(screenPixelCoordinate));
}

engine::Vector2 ScreenPositionUtility::ScreenPositionFromScreenCenterOffset(
    const engine::Vector2& screenCenterOffset) {
  // Undoes that doubling by dividing by the full size first.
  return ScreenPositionFromNormalizedPosition(
      NormalizedPositionFromScreenCenterOffset(screenCenterOffset));
}

}  // namespace Core::Utilities
