#include "dialogs/audio/dummy_audio_clip_provider.h"

namespace Core {

bool DummyAudioClipProvider::GetClip(const std::string& /*clipName*/, PlayAction /*playAction*/) {
  return false;
}

}  // namespace Core
