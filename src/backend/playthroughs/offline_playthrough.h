#pragma once

#include <cstdint>
#include <optional>

#include "backend/playthroughs/offline_data.h"

namespace Core::Utilities {

// Keeps the result of a play made without connection in the device's preference store until the
// next online login uploads it. Devices may still hold score, achievement and mood entries of
// older builds, so the reader keeps their format.
class OfflinePlaythrough {
 public:
  static constexpr const char* kHasOfflinePlaythrough = "HasOfflinePlaythrough";
  static constexpr const char* kOfflineHighScore = "OfflineHighScore";
  static constexpr const char* kOfflineScores = "OfflineScores";
  static constexpr const char* kOfflineAchievements = "OfflineAchievements";
  static constexpr const char* kOfflineMoods = "OfflineMoods";
  // The client company whose mood entries hold two counters (the first and the third).
  static constexpr const char* kTwoMoodCompany = "vorn";

  static void SavePlaythrough(std::int32_t highScore);
  static bool HasOfflinePlaythrough();
  // The waiting play, handed out once; nothing when none waits. Mood entries that are missing
  // or not numbers read as 0 (logged), so a play saved without moods is still handed out.
  static std::optional<OfflineData> GetOfflineData();
};

}  // namespace Core::Utilities
