#pragma once

#include <string>

#include "engine/core/component.h"

namespace Vaq::Dunmarrow {

// A hidden developer control of the game's time scale. Typing the unlock sequence switches it on
// (and typing it again off); while on, the middle mouse button or letting go of the main
// keyboard's 9 brings the game back to normal speed. It never slows or stops time itself.
class TimeController : public engine::Component {
 public:
  // Scene settings. The sequence is typed key by key, each character naming its key.
  std::string unlockSequence = "quenbirt";
  // Kept as scene data; stepping the scale by a percentage is not offered, so nothing here can
  // stall the game's clocks.
  float percentageChange = 0.01f;
  float minTimeScale = 0.01f;
  float maxTimeScale = 4.0f;

  // State.
  int currentUnlockSequenceIndex = 0;
  bool isActive = false;
  float currentTimeScale = 1.0f;

  void Awake() override;
  void Update() override;

 private:
  void FollowUnlockSequence();
};

}  // namespace Vaq::Dunmarrow
