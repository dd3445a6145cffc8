/*
 * Ties a level to the achievement whose score decides whether its target is reached; the level
 * does not own that achievement, and without one it is never certified.
 */
#include "scoring/achievement_level.h"

#include "scoring/achievement.h"

namespace Core {

AchievementLevel::AchievementLevel(const Achievement* achievement, int level, std::string title,
                                   std::string description, float targetScore, float score)
    : Title(std::move(title)),
      Description(std::move(description)),
      TargetScore(targetScore),
      Level(level),
      Score(score),
      achievement_(achievement) {}

bool AchievementLevel::IsCertified() const {
  return achievement_ && achievement_->ScoreValue() >= TargetScore;
}

}  // namespace Core
