/*
 * Measures how far the learner has turned and reports when a target is passed. The counters live
 * in a shared state; CreateTask wires it into a task whose activation handler sets the starting
 * heading and whose check adds the turn made since the previous reading.
 */
#include "scoring/mouse_look_tutorial.h"

#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/smoothing.h"
#include "player/player.h"
#include "player/player_entity.h"
#include "player/pointer.h"
#include "scoring/user_task.h"

namespace Core {

MouseLookTutorial::MouseLookTutorial(float targetRotation) : state_(std::make_shared<State>()) {
  state_->targetRotation = std::abs(targetRotation);
}

std::shared_ptr<UserTask> MouseLookTutorial::CreateTask(const std::string& title,
                                                        const std::string& instructions) {
  // The lambdas capture this copy, not the tutorial object, so the state lives as long as a task
  // holds it. Tasks made from one tutorial share one total.
  std::shared_ptr<State> state = state_;
  auto task = std::make_shared<UserTask>(
      Utilities::LocalizedText(title), Utilities::LocalizedText(instructions),
      [state] { return UpdateCheckTargetReached(*state); }, 0.0f, false);
  task->SetActivationHandler([state] { Configure(*state); });
  return task;
}

void MouseLookTutorial::Configure() { Configure(*state_); }

bool MouseLookTutorial::UpdateCheckTargetReached() { return UpdateCheckTargetReached(*state_); }

float MouseLookTutorial::TotalRotation() const { return state_->totalRotation; }

void MouseLookTutorial::Configure(State& state) {
  // Equal readings make the first check count from here. The total itself is not reset.
  state.lastYRotation = state.currentYRotation = PlayerYAxisRotation();
  Pointer::ResetCursor();
}

bool MouseLookTutorial::UpdateCheckTargetReached(State& state) {
  state.lastYRotation = state.currentYRotation;
  state.currentYRotation = PlayerYAxisRotation();
  // Headings run 0..360: the turn is the shorter way between them, so a learner turning
  // through north counts the few degrees turned, not the jump of the reading.
  state.totalRotation += std::abs(engine::DeltaAngle(state.lastYRotation, state.currentYRotation));
  // Strictly greater: a turn of exactly 60 does not complete a target of 60.
  return state.totalRotation > state.targetRotation;
}

float MouseLookTutorial::PlayerYAxisRotation() {
  if (PlayerEntity::Exists()) {
    // A null reference falls through to the player record below.
    if (engine::Transform* reference = PlayerEntity::Reference()) return reference->eulerAngles().y;
  }
  if (Player* player = Player::Instance()) return player->GetTransform().eulerAngles().y;
  engine::Debug::LogError(engine::FormatArgs("No {0} or {1} found", "PlayerEntity", "Player"));
  return 0;
}

}  // namespace Core
