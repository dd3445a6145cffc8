#pragma once

#include <memory>
#include <string>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/sprite.h"

namespace Core {

class ScoreManager;

// One score readout: the running total of one score category, kept as a committed total plus one
// pending change that is committed once it has been pending for `Interval` seconds of game time.
// The manager hands it every change to the score key equal to its name and updates it once per
// frame. Readouts are shared objects: the session carrier keeps the list at the end of a session.
class ScoreRenderer {
 public:
  static constexpr float kDefaultInterval = 5;

  ScoreRenderer() = default;
  // Warns when the hub has no score view; the readout works without one.
  ScoreRenderer(ScoreManager* manager, std::string name, bool drawBar);

  // Sets the readout up without touching any score view.
  void Initialize(ScoreManager* manager, std::string name, engine::SpritePtr icon,
                  engine::Vector2 position);

  // The total, the pending change included.
  int ScoreModificator() const { return score_ + newScore_; }
  // Receives one change: announces its sign on the bus, commits a change still pending and makes
  // this one pending (also a change of 0).
  void SetScoreModificator(int value);
  // The committed total; the pending change stays.
  void SetScore(int score) { score_ = score; }
  int CommittedScore() const { return score_; }
  int PendingScore() const { return newScore_; }
  // Game time at which the pending change is due; 0 when nothing is pending.
  double TimeToUpdate() const { return timeToUpdate_; }

  // Commits a pending change once its due time has passed.
  void Update();
  // Readouts draw nothing themselves; the score view shows them.
  void Render() {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  float Interval() const { return interval_; }
  void SetInterval(float seconds) { interval_ = seconds; }
  const engine::Vector2& Position() const { return position_; }
  void SetPosition(const engine::Vector2& position) { position_ = position; }
  const engine::SpritePtr& Icon() const { return icon_; }
  ScoreManager* Manager() const { return scoreManager_.Get(); }

 private:
  std::string name_;
  engine::Ref<ScoreManager> scoreManager_;
  int score_ = 0;
  int newScore_ = 0;
  double timeToUpdate_ = 0;
  float interval_ = kDefaultInterval;
  engine::Vector2 position_{0, 0};
  engine::SpritePtr icon_;
};

}  // namespace Core
