/*
 * Spawn stamps the time that IsTimeToSpawn measures from, and Iterations stops at 0.
 */
#include "dialogs/game_event.h"

#include "engine/core/time.h"

namespace Core {

bool GameEvent::IsTimeToSpawn() const {
  return engine::Time::time() <= lastSpawn + TimeConstraintInSeconds;
}

void GameEvent::Spawn() {
  lastSpawn = engine::Time::time();
  if (Iterations > 0) --Iterations;
}

}  // namespace Core
