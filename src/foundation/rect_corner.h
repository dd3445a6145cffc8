#pragma once

namespace Core::Extension {

// A corner of a UI rectangle.
enum class RectCorner : int { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };

}  // namespace Core::Extension
