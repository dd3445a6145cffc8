#pragma once

#include <string>

namespace Core {

class Achievement;

// One level of one achievement: its texts, the score at which it is completed and the amount the
// achievement awards while this level is current. It reads its owner's score and so lives inside
// it.
class AchievementLevel {
 public:
  AchievementLevel() = default;
  AchievementLevel(const Achievement* achievement, int level, std::string title,
                   std::string description, float targetScore, float score);

  // Only a level with a title and a description counts as a second or third level.
  bool IsValid() const { return !Title.empty() && !Description.empty(); }
  // The owner's score has reached this level's target.
  bool IsCertified() const;

  std::string Title;
  std::string Description;
  float TargetScore = 0;
  int Level = 0;
  float Score = 0;

 private:
  const Achievement* achievement_ = nullptr;
};

}  // namespace Core
