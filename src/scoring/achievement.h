#pragma once

#include <any>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/message.h"
#include "scoring/achievement_level.h"

namespace Core {

class AchievementAsset;

// A named goal with up to three levels. It accumulates a score; each time a change of the score
// crosses or reaches the target of a level not yet completed, the achievement levels up and says
// so on the bus, and once the highest level's target is reached it is certified and its score no
// longer changes. Achievements are shared objects (the bus carries them as payloads), so they are
// made only through Factory or New. What moves the score is code: the handlers an achievement is
// built with run on SCORE messages of one key, on dialog tags and on other message kinds. Main
// thread only.
class Achievement : public std::enable_shared_from_this<Achievement> {
  struct Token {};

 public:
  using Handler = std::function<void(Achievement&)>;
  using MessageHandler = std::function<void(Achievement&, const MessageSystem::MessageData&)>;

  static constexpr int LEVEL_ONE = 0;
  static constexpr int LEVEL_TWO = 1;
  static constexpr int LEVEL_THREE = 2;
  // CurrentLevel of a certified achievement.
  static constexpr int kCertifiedLevel = 3;

  class Factory;

  // An achievement without levels (all three empty) and score 0, listening for SCORE and
  // DIALOG_TAG on the session carrier's bus for as long as it lives.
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
  // otherwise stores it, sends ACHIEVEMENT_SCORE_CHANGED and completes, lowest first, every level
  // whose target the change crossed or reached (one ACHIEVEMENT_LEVEL_CHANGED each).
  void SetScoreValue(float value);

  const AchievementLevel& LevelOne() const { return levels_[LEVEL_ONE]; }
  const AchievementLevel& LevelTwo() const { return levels_[LEVEL_TWO]; }
  const AchievementLevel& LevelThree() const { return levels_[LEVEL_THREE]; }
  // Replaces one level (index LEVEL_ONE..LEVEL_THREE); its number and owner are set here.
  void SetLevel(int index, std::string title, std::string description, float targetScore,
                float score);

  // The current level: level one below its target; past it, level three once level two's target
  // is reached too (both higher levels valid), else level two when valid, else level one.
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
  // While achievements are enabled, sends SCORE for ScoreName with the current level's Score plus
  // 0.5, truncated toward zero; nothing for a key the catalogue does not hold.
  void SendScore() const;

  // Runs the update handler; the manager calls it once per frame.
  void Update();

  // What the achievement listens for and the code that runs then. ScoreHandler runs for SCORE
  // messages of the key ListenForScoreValue, TagHandlers[i] for the dialog tag
  // ListenForTagValues[i]; both only while achievements are enabled.
  std::string ListenForScoreValue;
  std::vector<std::string> ListenForTagValues;
  // Kept for handlers; the achievement does not read it.
  std::vector<std::string> ListenForPlacedItems;
  Handler ScoreHandler;
  Handler UpdateHandler;
  std::vector<Handler> TagHandlers;
  // Scratch state of the handlers.
  std::unordered_map<std::string, std::any> State;

  // MessageHandlers[i] runs with every payload of the kind kinds[i], enabled or not. Registered
  // once per call on the session carrier's bus; the lists must be of the same length.
  void SetMessageHandlers(const std::vector<MessageSystem::Message::Type>& kinds,
                          std::vector<MessageHandler> handlers);
  const std::vector<MessageSystem::Message::Type>& ListenForMessages() const {
    return listenForMessages_;
  }

  // SystemName, the score and CurrentLevel, separated by blanks.
  virtual std::string ToString() const;

 private:
  void LevelUp();
  void Listen();
  void OnScoreMessage(const MessageSystem::MessageData& payload);
  void OnDialogTag(const MessageSystem::MessageData& payload);

  std::string systemName_;
  std::string scoreName_;
  float score_ = 0;
  std::array<AchievementLevel, 3> levels_;
  std::array<bool, 3> completed_{false, false, false};
  bool isCertified_ = false;
  bool scoreChanged_ = false;
  bool lastChangePositive_ = false;
  bool levelChanged_ = false;
  std::vector<MessageSystem::Message::Type> listenForMessages_;
  std::vector<MessageHandler> messageHandlers_;
};

// Builds an achievement from values set one by one; every setter returns the factory.
class Achievement::Factory {
 public:
  using Texts = std::array<std::string, 3>;
  using Values = std::array<float, 3>;

  static Factory New() { return Factory(); }
  // The key and the first three levels of a read achievement; later levels are ignored and
  // missing ones stay empty.
  static Factory NewFromData(const AchievementAsset& asset);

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
  Factory& SetListenForScoreValue(std::string key);
  Factory& SetListenForTagValues(std::vector<std::string> tags);
  Factory& SetListenForMessages(std::vector<MessageSystem::Message::Type> kinds);
  Factory& SetScoreHandler(Handler handler);
  Factory& SetTagHandlers(std::vector<Handler> handlers);
  Factory& SetMessageHandlers(std::vector<MessageHandler> handlers);
  Factory& SetUpdateHandler(Handler handler);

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
  std::string listenForScore_;
  std::vector<std::string> listenForTags_;
  std::vector<MessageSystem::Message::Type> listenForMessages_;
  Handler handleScore_;
  std::vector<Handler> handleTags_;
  std::vector<MessageHandler> handleMessages_;
  Handler updateAction_;
};

}  // namespace Core
