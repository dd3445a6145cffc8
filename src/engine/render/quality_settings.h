#pragma once

#include <string>
#include <vector>

namespace engine {

// The renderer's numbered quality levels. Nothing is drawn headless; the state is kept so the app's
// choices can be observed. Level 0 is the lowest.
class QualitySettings {
 public:
  static const std::vector<std::string>& names();
  // Replaces the level names (a build's own list); an empty list is refused.
  static void SetNames(std::vector<std::string> names);
  static int GetQualityLevel();
  // Levels outside the list are clamped to it. Expensive changes (anti-aliasing and the like)
  // may be held back by passing false; the last choice is recorded.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  static bool lastChangeAppliedExpensiveChanges();
  // How many times the level was set (tests observe that a level was applied).
  static int changeCount();
  static void Reset();
};

}  // namespace engine
