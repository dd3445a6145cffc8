/*
 * Lets bus messages drive an achievement: listeners run the handlers it was built with, and those
 * can move the score through SetScoreValue, the one way to complete a level. GetLevel, GetMaxLevel
 * and LastLevel work out their answer from the score and the level texts on each call, while
 * completion and certification are flags that stay set when the score falls. Factory gathers the
 * settings, and Create applies them in an order that matters.
 */
#include "scoring/achievement.h"

#include <charconv>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/settings.h"
#include "engine/core/math_types.h"
#include "scoring/achievement_loader.h"
#include "scoring/achievement_manager.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"

namespace Core {
namespace {

using MessageSystem::Message;

void Send(Message::Type type, std::shared_ptr<Achievement> achievement) {
  DataCarrier::Instance().MessageBus().SendMessage(
      type, MessageSystem::MessageData(std::move(achievement)));
}

std::string Trimmed(const std::string& text) {
  constexpr const char* kSpace = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string::npos) return {};
  // Some character is not blank here, so the search from the end succeeds too: " a b " has first 1
  // and last 3, giving length 3 and "a b".
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The shortest text that reads back as the same float ("15", "2.5").
std::string FloatText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

}  // namespace

Achievement::Achievement(Token) {
  // Gives each level its number and its owner, without which IsCertified is false at any score.
  for (int i = LEVEL_ONE; i <= LEVEL_THREE; ++i) SetLevel(i, {}, {}, 0, 0);
}

std::shared_ptr<Achievement> Achievement::New() {
  auto achievement = std::make_shared<Achievement>(Token{});
  // Listening waits until the shared pointer exists, because shared_from_this throws inside the
  // constructor.
  achievement->Listen();
  return achievement;
}

void Achievement::Listen() {
  auto& bus = DataCarrier::Instance().MessageBus();
  // Held weakly: the listeners lapse with the achievement.
  bus.Register(Message::Type::SCORE, MessageSystem::MessageListener::Member(
                                         shared_from_this(), &Achievement::OnScoreMessage));
  bus.Register(Message::Type::DIALOG_TAG, MessageSystem::MessageListener::Member(
                                              shared_from_this(), &Achievement::OnDialogTag));
}

void Achievement::OnScoreMessage(const MessageSystem::MessageData& payload) {
  if (!AchievementsEnabled()) return;
  // The cast needs the exact type that SendScore puts in and yields null for other payloads. The
  // handler gets the achievement but not the amount, so only the key decides.
  const auto* change = std::any_cast<std::shared_ptr<ScoreModificator>>(&payload);
  if (!change || !*change || !(*change)->Score()) return;
  if ((*change)->Score()->Name() == ListenForScoreValue && ScoreHandler) ScoreHandler(*this);
}

void Achievement::OnDialogTag(const MessageSystem::MessageData& payload) {
  if (!AchievementsEnabled() || ListenForTagValues.empty()) return;
  const auto* text = std::any_cast<std::string>(&payload);
  if (!text) return;
  // Only the incoming tag is trimmed; the entries are compared as they stand, case included. A tag
  // listed twice runs both of its handlers.
  const std::string tag = Trimmed(*text);
  for (std::size_t i = 0; i < ListenForTagValues.size(); ++i)
    if (ListenForTagValues[i] == tag && i < TagHandlers.size() && TagHandlers[i])
      TagHandlers[i](*this);
}

void Achievement::SetMessageHandlers(const std::vector<Message::Type>& kinds,
                                     std::vector<MessageHandler> handlers) {
  listenForMessages_ = kinds;
  messageHandlers_ = std::move(handlers);
  auto& bus = DataCarrier::Instance().MessageBus();
  const std::weak_ptr<Achievement> self = weak_from_this();
  for (std::size_t i = 0; i < messageHandlers_.size() && i < kinds.size(); ++i) {
    // A shared pointer in the listener would keep the achievement alive, hence the weak one. The
    // index is held instead of the handler, so the list is read at delivery; the bounds check
    // covers a later call with a shorter list.
    MessageSystem::MessageListener listener([self, i](const MessageSystem::MessageData& payload) {
      auto achievement = self.lock();
      if (achievement && i < achievement->messageHandlers_.size() &&
          achievement->messageHandlers_[i])
        achievement->messageHandlers_[i](*achievement, payload);
    });
    bus.Register(kinds[i], listener.WithOwner(self));
  }
}

void Achievement::Update() {
  if (UpdateHandler) UpdateHandler(*this);
}

void Achievement::SetLevel(int index, std::string title, std::string description, float targetScore,
                           float score) {
  // An index outside 0 to 2 throws, a negative one included. The level's completed flag is left as
  // it was.
  levels_.at(static_cast<std::size_t>(index)) =
      AchievementLevel(this, index, std::move(title), std::move(description), targetScore, score);
}

const AchievementLevel& Achievement::GetLevel() const {
  const AchievementLevel& one = LevelOne();
  const AchievementLevel& two = LevelTwo();
  const AchievementLevel& three = LevelThree();
  // With three valid levels and targets 10, 20 and 30, a score of 9 gives level one, 12 gives
  // level two and 20 already gives level three: this is the level being worked towards, not the
  // one last reached.
  if (score_ < one.TargetScore) return one;
  if (score_ >= two.TargetScore && two.IsValid() && three.IsValid()) return three;
  if (two.IsValid()) return two;
  return one;
}

const AchievementLevel& Achievement::GetMaxLevel() const {
  if (LevelThree().IsValid()) return LevelThree();
  if (LevelTwo().IsValid()) return LevelTwo();
  return LevelOne();
}

const AchievementLevel& Achievement::LastLevel() const {
  // Level two is the answer even past level three's target; LastTitle covers that case by asking
  // GetLevel once certified.
  if (LevelTwo().IsValid() && LevelTwo().IsCertified()) return LevelTwo();
  return LevelOne();
}

const std::string& Achievement::LastTitle() const {
  return isCertified_ ? GetLevel().Title : LastLevel().Title;
}

int Achievement::CurrentLevel() const { return isCertified_ ? kCertifiedLevel : GetLevel().Level; }

void Achievement::SetScoreValue(float value) {
  // While the highest target is still 0, a score of 0 already meets it and the new value is
  // dropped, so levels have to be set first.
  if (value == score_ || score_ >= GetMaxLevel().TargetScore) return;
  const float change = value - score_;
  score_ = value;
  Send(Message::Type::ACHIEVEMENT_SCORE_CHANGED, shared_from_this());

  scoreChanged_ = true;
  lastChangePositive_ = change > 0;
  for (std::size_t i = 0; i < levels_.size(); ++i) {
    // The lower bound is the score before the change: from 5 to 25 with targets 10, 20 and 30, the
    // change is 20, so 10 and 20 complete and 30 waits. A fall leaves no target in range, and the
    // flag keeps a second climb from completing a level again.
    const float target = levels_[i].TargetScore;
    // Every level the change crossed or reached completes, in order, so a jump over two targets
    // does not leave the middle level forever uncompleted.
    if (target <= score_ && target > score_ - change && levels_[i].IsValid() && !completed_[i]) {
      completed_[i] = true;
      LevelUp();
    }
  }
}

void Achievement::LevelUp() {
  levelChanged_ = true;
  // Queued: its listeners see the certification set below.
  Send(Message::Type::ACHIEVEMENT_LEVEL_CHANGED, shared_from_this());
  // The score is already final here, so a jump from 5 to 30 over targets 10, 20 and 30 certifies
  // in the first of its three calls.
  if (score_ >= GetMaxLevel().TargetScore) isCertified_ = true;
}

bool Achievement::AchievementsEnabled() {
  // The override is asked first, so it works without a hub.
  if (Settings::Exists() && Settings::Instance().OverrideAchievementManager) return true;
  BrisdalSim* hub = BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr;
  if (!hub) return false;
  AchievementManager* manager = hub->AchievementManager().Get();
  return manager && manager->Enabled();
}

void Achievement::SendScore() const {
  if (!AchievementsEnabled()) return;
  const Score* score = Score::GetScoreForName(scoreName_);
  if (!score) return;
  // Adding 0.5 rounds amounts from 0 upwards to the nearest whole number: 2.4 becomes 2 and 2.5
  // becomes 3.
  const int value = static_cast<int>(GetLevel().Score + 0.5f);
  DataCarrier::Instance().MessageBus().SendMessage(
      Message::Type::SCORE, MessageSystem::MessageData(std::make_shared<ScoreModificator>(
                                score, value, engine::Vector3(0, 0, 0))));
}

std::string Achievement::ToString() const {
  return systemName_ + " " + FloatText(score_) + " " + std::to_string(CurrentLevel());
}

Achievement::Factory Achievement::Factory::NewFromData(const AchievementAsset& asset) {
  Factory factory = New();
  factory.SetSystemName(asset.SystemName);
  // An asset with two levels leaves the third entry's texts empty, so that level is not valid and
  // cannot be the highest.
  for (std::size_t i = 0; i < factory.titles_.size() && i < asset.Levels.size(); ++i) {
    const AchievementLevelData& level = asset.Levels[i];
    factory.titles_[i] = level.Title;
    factory.descriptions_[i] = level.Description;
    factory.scores_[i] = static_cast<float>(level.Score);
    factory.targetScores_[i] = static_cast<float>(level.TargetScore);
  }
  return factory;
}

Achievement::Factory& Achievement::Factory::SetTitles(const Texts& titles) {
  titles_ = titles;
  return *this;
}
Achievement::Factory& Achievement::Factory::SetDescriptions(const Texts& descriptions) {
  descriptions_ = descriptions;
  return *this;
}
Achievement::Factory& Achievement::Factory::SetScores(const Values& scores) {
  scores_ = scores;
  return *this;
}
Achievement::Factory& Achievement::Factory::SetTargetScores(const Values& targetScores) {
  targetScores_ = targetScores;
  return *this;
}
Achievement::Factory& Achievement::Factory::SetTitle(int level, std::string text) {
  // The array does not check its index, so this test keeps a wrong level from writing outside the
  // three entries.
  if (level >= LEVEL_ONE && level <= LEVEL_THREE)
    titles_[static_cast<std::size_t>(level)] = std::move(text);
  return *this;
}
Achievement::Factory& Achievement::Factory::SetDescription(int level, std::string text) {
  if (level >= LEVEL_ONE && level <= LEVEL_THREE)
    descriptions_[static_cast<std::size_t>(level)] = std::move(text);
  return *this;
}
Achievement::Factory& Achievement::Factory::SetTargetScore(int level, float value) {
  if (level >= LEVEL_ONE && level <= LEVEL_THREE)
    targetScores_[static_cast<std::size_t>(level)] = value;
  return *this;
}
Achievement::Factory& Achievement::Factory::SetSystemName(std::string name) {
  systemName_ = std::move(name);
  return *this;
}
Achievement::Factory& Achievement::Factory::SetStartScore(float score) {
  startScore_ = score;
  return *this;
}
Achievement::Factory& Achievement::Factory::SetScoreName(std::string name) {
  // The key SendScore awards under; the one that triggers ScoreHandler is set apart, in
  // SetListenForScoreValue.
  scoreChannel_ = std::move(name);
  return *this;
}

Achievement::Factory& Achievement::Factory::SetListenForScoreValue(std::string key) {
  listenForScore_ = std::move(key);
  return *this;
}
Achievement::Factory& Achievement::Factory::SetListenForTagValues(std::vector<std::string> tags) {
  listenForTags_ = std::move(tags);
  return *this;
}
Achievement::Factory& Achievement::Factory::SetListenForMessages(
    std::vector<MessageSystem::Message::Type> kinds) {
  listenForMessages_ = std::move(kinds);
  return *this;
}
Achievement::Factory& Achievement::Factory::SetScoreHandler(Handler handler) {
  handleScore_ = std::move(handler);
  return *this;
}
Achievement::Factory& Achievement::Factory::SetTagHandlers(std::vector<Handler> handlers) {
  // Paired with the tags by position; a tag without a handler at its index does nothing.
  handleTags_ = std::move(handlers);
  return *this;
}
Achievement::Factory& Achievement::Factory::SetMessageHandlers(
    std::vector<MessageHandler> handlers) {
  handleMessages_ = std::move(handlers);
  return *this;
}
Achievement::Factory& Achievement::Factory::SetUpdateHandler(Handler handler) {
  updateAction_ = std::move(handler);
  return *this;
}

std::shared_ptr<Achievement> Achievement::Factory::Create() const {
  std::shared_ptr<Achievement> achievement = Achievement::New();
  // Values are copied out of the factory, not moved, so one factory can create several
  // achievements.
  achievement->SetSystemName(systemName_);
  for (int i = LEVEL_ONE; i <= LEVEL_THREE; ++i) {
    const auto n = static_cast<std::size_t>(i);
    achievement->SetLevel(i, titles_[n], descriptions_[n], targetScores_[n], scores_[n]);
  }
  // Has to follow the levels, whose targets it is compared with. A start of 12 with valid levels
  // at 10, 20 and 30 completes level one here, before the handlers are in place.
  achievement->SetScoreValue(startScore_);
  achievement->ListenForScoreValue = listenForScore_;
  achievement->ListenForTagValues = listenForTags_;
  achievement->ScoreHandler = handleScore_;
  achievement->TagHandlers = handleTags_;
  achievement->UpdateHandler = updateAction_;
  achievement->SetScoreName(scoreChannel_);
  achievement->SetMessageHandlers(listenForMessages_, handleMessages_);
  return achievement;
}

}  // namespace Core
