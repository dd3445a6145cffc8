#pragma once

#include <string>

#include "dialogs/audio/i_audio_clip_provider.h"
#include "engine/core/component.h"

namespace Core {

// Base of the scene components that provide voice clips. In its start step a
// provider registers itself as the scene's provider; the one that started
// last is used while it lives. The base serves nothing.
class AudioCollectionBase : public engine::Component, public IAudioClipProvider {
 public:
  bool GetClip(const std::string& clipName, PlayAction playAction) override;

  // The provider that voice clips are asked of: the provider registered last
  // while it lives, else one that declines every request.
  static IAudioClipProvider& Current();

 protected:
  // Derived providers with a start step of their own call this first.
  void Start() override;
};

}  // namespace Core
