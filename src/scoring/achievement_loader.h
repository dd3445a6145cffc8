#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/result.h"

namespace Core {

// One level as read from the achievements document: the texts in the requested language and in
// every language the document has, the amount awarded while it is current and its target.
class AchievementLevelData {
 public:
  // Stores the text under the language in lower case, replacing an earlier one.
  void AddTitle(const std::string& language, std::string text);
  void AddDescription(const std::string& language, std::string text);

  std::string Title;
  std::string Description;
  std::map<std::string, std::string> Titles;
  std::map<std::string, std::string> Descriptions;
  int Score = 0;
  int TargetScore = 0;
};

// One achievement as read: its key and its levels in document order.
class AchievementAsset {
 public:
  AchievementLevelData& AddLevel();
  const AchievementLevelData& GetLevel(std::size_t index) const { return Levels.at(index); }

  std::string SystemName;
  std::vector<AchievementLevelData> Levels;
};

// Reads the achievements document. Each read keeps its own parse state, so a document that fails
// half-way leaves nothing behind for the next one. `language` is lower case ("english").
class AchievementLoader {
 public:
  using Assets = std::vector<AchievementAsset>;

  // The session context's achievements text when it is set, else the text resource
  // "<module name in lower case>/Achievements". Absent, with an error line naming the source,
  // when there is no document or it cannot be read.
  static std::optional<Assets> LoadAchievements(const std::string& language);
  // The document in the file at `path`; absent with a warning when it cannot be opened or read.
  static std::optional<Assets> LoadFile(const std::filesystem::path& path,
                                        const std::string& language);
  // The document in `text` (a leading byte-order mark is skipped); `source` names it in errors.
  static engine::Result<Assets> Parse(std::string_view text, std::string_view source,
                                      const std::string& language);
};

}  // namespace Core
