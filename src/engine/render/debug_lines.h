#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math_types.h"

namespace engine {

// Lines drawn for debugging in the world. Headless, nothing is drawn: the lines are kept as data
// while they show, so tools and tests can see them.
class DebugLines {
 public:
  struct Line {
    Vector3 start{0, 0, 0};
    Vector3 end{0, 0, 0};
    Color color;
    // The frame it was drawn in and the game time it shows until (a line of no duration shows
    // in its own frame only).
    std::int64_t frame = 0;
    double until = 0;
  };

  static void DrawLine(const Vector3& start, const Vector3& end,
                       const Color& color = Color::White(), float duration = 0);
  // The lines that show now.
  static std::vector<Line> Visible();
  static void Clear();
};

}  // namespace engine
