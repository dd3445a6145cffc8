#pragma once

#include <functional>
#include <string>

#include "engine/audio/audio_clip.h"

namespace Core {

// Where voice clips come from, by name: clips built into the scene, clips
// downloaded as versioned content, or none at all.
//
// GetClip answers true when it accepts the request; it then calls playAction
// exactly once, with the clip of that name or with null when it has none,
// before returning or later (a provider that downloads calls back when the
// download ends). False means it cannot serve requests, and playAction is not
// called. playAction may be empty: callers that only ask whether a request is
// accepted pass none.
class IAudioClipProvider {
 public:
  using PlayAction = std::function<void(engine::AudioClipPtr)>;

  virtual ~IAudioClipProvider() = default;
  virtual bool GetClip(const std::string& clipName, PlayAction playAction) = 0;
};

}  // namespace Core
