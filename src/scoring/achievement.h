#pragma once

#include <array>
#include <memory>
#include <string>

#include "scoring/achievement_level.h"

namespace Core {

// A named goal with up to three levels. It accumulates a score; each time a change of the score
// crosses or reaches the target of a level not yet completed, the achievement levels up and says
// so on the bus, and once the highest level's target is reached it is certified and its score no
// longer changes. Achievements are shared objects (the bus carries them as payloads), so they are
// made only through Factory or New. Main thread only.
class Achievement : public std::enable_shared_from_this<Achievement> {
  struct Token {};

 public:
  static constexpr int LEVEL_ONE = 0;
  static constexpr int LEVEL_TWO = 1;
  static constexpr int LEVEL_THREE = 2;
  // CurrentLevel of a certified achievement.
  static constexpr int kCertifiedLevel = 3;

  class Factory;

  // An achievement without levels (all three empty) and score 0.
  static std::shared_ptr<Achievement> New();
  explicit Achievement(Token);
  Achievement(const Achievement&) = delete;
  Achievement& operator=(const Achievement&) = delete;
  virtual ~Achievement() = default;

  const std::string& SystemName() const { return systemName_; }
  void SetSystemName(std::string name) { systemName_ = std::move(name); }
  const std::string& ScoreName() const { return scoreName_; }
  void SetScoreName(std::string name) { scoreName_ = std::move(name); }

  float ScoreValue() const { return score_; }
  // Ignored when the value is unchanged or the highest level's target is already reached;
  // otherwise stores it, sends ACHIEVEMENT_SCORE_CHANGED and completes at most one level, the
  // lowest whose target the change crossed or reached (sending ACHIEVEMENT_LEVEL_CHANGED).
  void SetScoreValue(float value);

  const AchievementLevel& LevelOne() const { return levels_[LEVEL_ONE]; }
  const AchievementLevel& LevelTwo() const { return levels_[LEVEL_TWO]; }
  const AchievementLevel& LevelThree() const { return levels_[LEVEL_THREE]; }
  // Replaces one level (index LEVEL_ONE..LEVEL_THREE); its number and owner are set here.
  void SetLevel(int index, std::string title, std::string description, float targetScore,
                float score);

  // The current level: level one until its target is reached, then the highest valid level
  // whose predecessor's target is reached.
  const AchievementLevel& GetLevel() const;
  // The highest valid level (level one when neither of the others is valid).
  const AchievementLevel& GetMaxLevel() const;
  // The level most recently reached: level two when valid and reached, else level one.
  const AchievementLevel& LastLevel() const;

  const std::string& Title() const { return GetLevel().Title; }
  const std::string& Description() const { return GetLevel().Description; }
  float TargetScore() const { return GetLevel().TargetScore; }
  const std::string& LastTitle() const;
  // 3 when certified, else the current level's number.
  int CurrentLevel() const;

  bool IsCertified() const { return isCertified_; }
  bool LevelCompleted(int index) const { return completed_.at(static_cast<std::size_t>(index)); }
  bool ScoreChanged() const { return scoreChanged_; }
  bool LastChangePositive() const { return lastChangePositive_; }
  bool LevelChanged() const { return levelChanged_; }

  // Whether achievements react and award: the override setting, or the hub's achievement manager
  // with Enabled set.
  static bool AchievementsEnabled();
  // While achievements are enabled, sends SCORE for ScoreName with the current level's Score
  // (rounded half up toward zero); nothing for a key the catalogue does not hold.
  void SendScore() const;

  // SystemName, the score and CurrentLevel, separated by blanks.
  virtual std::string ToString() const;

 private:
  void LevelUp();

  std::string systemName_;
  std::string scoreName_;
  float score_ = 0;
  std::array<AchievementLevel, 3> levels_;
  std::array<bool, 3> completed_{false, false, false};
  bool isCertified_ = false;
  bool scoreChanged_ = false;
  bool lastChangePositive_ = false;
  bool levelChanged_ = false;
};

// Builds an achievement from values set one by one; every setter returns the factory.
class Achievement::Factory {
 public:
  using Texts = std::array<std::string, 3>;
  using Values = std::array<float, 3>;

  static Factory New() { return Factory(); }

  Factory& SetTitles(const Texts& titles);
  Factory& SetDescriptions(const Texts& descriptions);
  Factory& SetScores(const Values& scores);
  Factory& SetTargetScores(const Values& targetScores);
  // One entry, level 0 to 2; other levels are ignored.
  Factory& SetTitle(int level, std::string text);
  Factory& SetDescription(int level, std::string text);
  Factory& SetTargetScore(int level, float value);
  Factory& SetSystemName(std::string name);
  Factory& SetStartScore(float score);
  Factory& SetScoreName(std::string name);

  // Sets the start score through SetScoreValue, so a start above 0 is announced and can level up.
  std::shared_ptr<Achievement> Create() const;

 private:
  Texts titles_;
  Texts descriptions_;
  Values targetScores_{0, 0, 0};
  Values scores_{0, 0, 0};
  float startScore_ = 0;
  std::string systemName_;
  std::string scoreChannel_;
};

}  // namespace Core
