#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/message_bus.h"
#include "foundation/highlander.h"

namespace Core {

class ScoreRenderer;

// The session carrier: owns the message bus and pumps it once per frame, and keeps a few values of
// the current playthrough in static fields so they survive scene loads. Every sender and listener
// reaches the bus as DataCarrier::Instance().MessageBus(). Transient: a carrier brought by a newly
// loaded scene takes over with a new, empty bus (listeners and queued messages of the old one are
// dropped); the static fields are untouched by that. Main thread only.
class DataCarrier : public Utilities::Highlander<DataCarrier> {
 public:
  // Legacy playthrough values, kept across scenes until ClearData or the next writer.
  static inline std::int64_t playerId = 0;
  static inline std::int32_t companyId = 0;
  static inline std::int32_t scheduleId = 0;
  // The legacy score server's playthrough id.
  static inline std::int32_t playthroughId = 0;
  static inline bool recover = false;
  static inline std::optional<std::string> employeeId;
  static inline std::optional<std::string> userName;

  DataCarrier();
  // A copy is a carrier of its own: a new, empty bus and none of the original's values.
  DataCarrier(const DataCarrier& other);

  // Makes a new, empty bus.
  void OnAwake() override;

  MessageSystem::MessageBus& MessageBus() { return *messageBus_; }

  bool HasPlayed() const { return hasPlayed_; }
  void SetHasPlayed(bool value) { hasPlayed_ = value; }
  bool IsCertified() const { return isCertified_; }
  void SetIsCertified(bool value) { isCertified_ = value; }
  float Score() const { return score_; }
  void SetScore(float value) { score_ = value; }
  std::int32_t PlayTime() const { return playTime_; }
  void SetPlayTime(std::int32_t value) { playTime_ = value; }
  std::int32_t TotalTime() const { return totalTime_; }
  void SetTotalTime(std::int32_t value) { totalTime_ = value; }
  // The session's score readouts, stored by the storyline at the end of a session.
  std::vector<std::shared_ptr<ScoreRenderer>>& Scores() { return scores_; }
  void SetScores(std::vector<std::shared_ptr<ScoreRenderer>> value) { scores_ = std::move(value); }
  bool timedOut() const { return timedOut_; }
  void SettimedOut(bool value) { timedOut_ = value; }
  std::int32_t HighScore() const { return highScore_; }
  void SetHighScore(std::int32_t value) { highScore_ = value; }

  // Resets every static field and instance value, and replaces the bus by a new, empty one
  // (dropping its listeners and queued messages). Safe from inside a listener: the bus being
  // pumped finishes the messages it had taken.
  void ClearData();

 protected:
  // The pump. Listener failures leave it to the engine, which logs them; the next frame pumps
  // normally.
  void Update() override;

 private:
  std::shared_ptr<MessageSystem::MessageBus> messageBus_;
  bool hasPlayed_ = false;
  bool isCertified_ = false;
  float score_ = 0;
  std::int32_t playTime_ = 0;
  std::int32_t totalTime_ = 0;
  std::vector<std::shared_ptr<ScoreRenderer>> scores_;
  bool timedOut_ = false;
  std::int32_t highScore_ = 0;
};

}  // namespace Core
