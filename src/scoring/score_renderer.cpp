/*
 * Keeps a readout's score in two parts, a committed total and a pending change that Update folds
 * into the total once its delay has run out.
 */
#include "scoring/score_renderer.h"

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "scoring/score_manager.h"
#include "ui/widgets/score_ui.h"

namespace Core {

using MessageSystem::Message;

ScoreRenderer::ScoreRenderer(ScoreManager* manager, std::string name, bool drawBar)
    : name_(std::move(name)), scoreManager_(manager) {
  BrisdalSim* hub = BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr;
  if (!hub || !hub->ScoreUi()) {
    engine::Debug::LogWarning("ScorePanel is not present in scene! Scores will not be rendered!");
    return;
  }
  if (drawBar) hub->ScoreUi()->AddBar(*this);
}

void ScoreRenderer::Initialize(ScoreManager* manager, std::string name, engine::SpritePtr icon,
                               engine::Vector2 position) {
  name_ = std::move(name);
  scoreManager_ = manager;
  icon_ = std::move(icon);
  interval_ = kDefaultInterval;
  position_ = position;
}

void ScoreRenderer::SetScoreModificator(int value) {
  if (value != 0) {
    DataCarrier::Instance().MessageBus().SendMessage(
        value > 0 ? Message::Type::POSITIVE_SCORE_RECIEVED : Message::Type::NEGATIVE_SCORE_RECIEVED,
        MessageSystem::MessageData(value));
  }
  // A change still pending is committed first: with 3 waiting, a new 4 moves the 3 into the total
  // and waits itself, with the delay started afresh.
  if (newScore_ != 0) score_ += newScore_;
  newScore_ = value;
  timeToUpdate_ = engine::Time::time() + interval_;
}

void ScoreRenderer::Update() {
  // Zero in timeToUpdate_ means nothing is waiting. The comparison is strict, so a frame at
  // exactly the due time commits nothing.
  if (timeToUpdate_ > 0 && engine::Time::time() > timeToUpdate_) {
    score_ += newScore_;
    newScore_ = 0;
    timeToUpdate_ = 0;
  }
}

}  // namespace Core
