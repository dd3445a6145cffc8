/*
 * Stores the result of an offline play in the preferences and hands it out once. SavePlaythrough
 * writes the score and raises a flag; GetOfflineData answers only while the flag is above 0,
 * rebuilds the lists from semicolon-separated texts and then lowers the flag. The texts themselves
 * stay in the store, so the flag alone says whether they count.
 */
#include "backend/playthroughs/offline_playthrough.h"

#include <charconv>
#include <string>

#include "app/js_mediator.h"
#include "engine/core/debug.h"
#include "engine/core/preferences.h"

namespace Core::Utilities {
namespace {

// Splits at each ';' and keeps empty parts: "3;1;2" gives three parts, "a;" gives "a" and "", and
// an empty text gives one empty part, so the result is never empty.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(';', start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The mood counter at `index`; 0 (with a warning) when absent or not a number.
std::int32_t MoodAt(const std::vector<std::string>& parts, std::size_t index) {
  std::int32_t value = 0;
  if (index < parts.size()) {
    const std::string& part = parts[index];
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The number has to use up the whole part: "12x" would parse as 12 but stops before the end
    // and is treated as not a number.
    if (error == std::errc() && end == part.data() + part.size() && !part.empty()) return value;
  }
  engine::Debug::LogWarning("OfflinePlaythrough: mood entry " + std::to_string(index) +
                            " is missing or not a number; read as 0");
  return 0;
}

}  // namespace

void OfflinePlaythrough::SavePlaythrough(std::int32_t highScore) {
  engine::Preferences::SetInt(kOfflineHighScore, highScore);
  engine::Preferences::SetInt(kHasOfflinePlaythrough, 1);
  // Saved here, so that the play does not depend on a later save of the preferences.
  engine::Preferences::Save();
}

bool OfflinePlaythrough::HasOfflinePlaythrough() {
  return engine::Preferences::GetInt(kHasOfflinePlaythrough, 0) > 0;
}

std::optional<OfflineData> OfflinePlaythrough::GetOfflineData() {
  if (!HasOfflinePlaythrough()) return std::nullopt;
  OfflineData data;
  data.Score = engine::Preferences::GetInt(kOfflineHighScore, 0);
  data.Scores = Split(engine::Preferences::GetString(kOfflineScores));
  data.Achievements = Split(engine::Preferences::GetString(kOfflineAchievements));
  const std::vector<std::string> moods = Split(engine::Preferences::GetString(kOfflineMoods));
  data.Moods[0] = MoodAt(moods, 0);
  if (JSMediator::CompanyName() && *JSMediator::CompanyName() == kTwoMoodCompany) {
    // Here the second entry belongs to the third mood: "3;2" becomes 3, 0, 2.
    data.Moods[1] = 0;
    data.Moods[2] = MoodAt(moods, 1);
  } else {
    data.Moods[1] = MoodAt(moods, 1);
    data.Moods[2] = MoodAt(moods, 2);
  }
  // Lowered after the values have been read, so the next call finds nothing waiting.
  engine::Preferences::SetInt(kHasOfflinePlaythrough, 0);
  return data;
}

}  // namespace Core::Utilities
