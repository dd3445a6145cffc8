#pragma once

#include <string>

#include "player/trigger.h"

namespace Core {

// A trigger whose firing arms a replay: once the sound that the firing started ends, it plays
// `numberOfSoundLoops` more times with at least `delayBetweenLoops` seconds of silence between.
class LoopSoundTrigger : public Trigger {
 public:
  int numberOfSoundLoops = 1;      // scene setting
  float delayBetweenLoops = 0.5f;  // scene setting, seconds
  bool wasTriggered = false;
  // Time since the scene loaded when the last play ended; 0 holds no mark.
  float timeSincePlayEnd = 0.0f;
  int timesLooped = 0;

  void Update() override;
  // Fires and arms the replay from the start.
  void Trigged(const std::string& keyOverride) override;
};

}  // namespace Core
