#pragma once

#include "dialogs/audio/i_audio_clip_provider.h"

namespace Core {

// The provider of a scene without one: declines every request.
class DummyAudioClipProvider : public IAudioClipProvider {
 public:
  bool GetClip(const std::string& clipName, PlayAction playAction) override;
};

}  // namespace Core
