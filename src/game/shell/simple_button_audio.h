#pragma once

#include "engine/core/component.h"

// Plays the audio manager's button click (quietly) on every click of its object's button.
class SimpleButtonAudio : public engine::Component {
 public:
  static constexpr float kVolume = 0.2f;
  void Awake() override;
};
