#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

// A list of sound clips kept on an object for others to pick from.
class SoundFxArray : public engine::Component {
 public:
  std::vector<engine::AudioClipPtr> sounds;
};

// Clips as scene files name them: a list of built-in audio resource paths.
std::vector<engine::AudioClipPtr> AudioClipsField(const nlohmann::json& value);
