#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
}

// Plays key strokes one after the other from a list (an animation of typing calls it).
class TolvanSpecialAudio : public engine::Component {
 public:
  std::vector<engine::AudioClipPtr> keyPresses;
  int keyPressCount = 0;                         // the next clip to play
  engine::Ref<engine::AudioSource> audioSource;  // the object's own, taken at start

  // Plays the next clip and moves on, back to the first after the last. Without clips or a source
  // it says so and plays nothing.
  void PlayKeyStroke();
  void Start() override;
};
