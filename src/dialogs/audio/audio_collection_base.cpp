#include "dialogs/audio/audio_collection_base.h"

#include "dialogs/audio/dummy_audio_clip_provider.h"
#include "engine/core/object.h"

namespace Core {
namespace {

// The registered provider, held by handle: a provider goes with its scene.
engine::Ref<AudioCollectionBase>& Registered() {
  static engine::Ref<AudioCollectionBase> provider;
  return provider;
}

}  // namespace

bool AudioCollectionBase::GetClip(const std::string& /*clipName*/, PlayAction /*playAction*/) {
  return false;
}

void AudioCollectionBase::Start() { Registered() = this; }

IAudioClipProvider& AudioCollectionBase::Current() {
  if (AudioCollectionBase* provider = Registered().Get()) return *provider;
  // Stateless, so one shared instance answers as a new one would.
  static DummyAudioClipProvider none;
  return none;
}

}  // namespace Core
