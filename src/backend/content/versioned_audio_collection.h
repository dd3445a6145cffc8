#pragma once

#include <string>

#include "dialogs/audio/audio_collection_base.h"

namespace Core::Utilities {

// The voice-clip provider of the dialog audio that serves clips from the versioned content, in
// the current language of the localization table. It accepts every request and calls back once:
// with the clip, or with nothing once no download of it is left running.
class VersionedAudioCollection : public AudioCollectionBase {
 public:
  bool GetClip(const std::string& clipName, PlayAction playAction) override;
};

}  // namespace Core::Utilities
