#pragma once

namespace Core {

// Navigation distances shared by the behaviour kernels and the character rigs.
struct AIConstants {
  // Below this straight-line distance to its destination a character counts as arrived.
  static constexpr float NavigationStoppingDistance = 0.4f;
  static constexpr float NavigationShortestStoppingDistanceAllowed = 0.1f;
};

}  // namespace Core
