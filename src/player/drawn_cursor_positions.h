#pragma once

#include "engine/core/math_types.h"
#include "foundation/screen_position_utility.h"

namespace Core {

// The position forms both drawn cursors offer besides their screen position: normalized to -1..1
// around the screen centre, as an offset from the centre, and the change since the last frame.
// T supplies static Position(), SetPosition() and PreviousPosition(); writes go through its
// SetPosition and its checks.
template <class T>
class DrawnCursorPositions {
 public:
  static engine::Vector2 NormalizedPosition() {
    return Utilities::ScreenPositionUtility::NormalizedScreenPositionFromScreenPosition(
        T::Position());
  }
  static void SetNormalizedPosition(const engine::Vector2& position) {
    T::SetPosition(
        Utilities::ScreenPositionUtility::ScreenPositionFromNormalizedPosition(position));
  }
  static engine::Vector2 ScreenCenterOffsetPosition() {
    return Utilities::ScreenPositionUtility::ScreenCenterOffsetFromScreenPosition(T::Position());
  }
  static void SetScreenCenterOffsetPosition(const engine::Vector2& offset) {
    T::SetPosition(Utilities::ScreenPositionUtility::ScreenPositionFromScreenCenterOffset(offset));
  }
  static engine::Vector2 PositionDelta() { return T::Position() - T::PreviousPosition(); }
  static engine::Vector2 NormalizedPositionDelta() {
    return NormalizedPosition() -
           Utilities::ScreenPositionUtility::NormalizedScreenPositionFromScreenPosition(
               T::PreviousPosition());
  }
};

}  // namespace Core
