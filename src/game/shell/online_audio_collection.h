#pragma once

#include <string>

#include "dialogs/audio/audio_collection_base.h"
#include "engine/audio/audio_clip.h"

namespace Core::Audio {

// Streams clips by name from a configured address: <audioLocationURL>/<format>/<name>.<format>.
// It registers as the hub's clip provider through its base, whose named request (clip name
// plus play action) it leaves as it is: it answers that it has no clip.
class OnlineAudioCollection : public AudioCollectionBase {
 public:
  static constexpr const char* kFormat = "mp3";

  // Set in the scene editor.
  std::string audioLocationURL;
  // Extension and folder of the clips; set when the component starts.
  std::string format;
  bool audioOn = true;

  // A clip that fills when its bytes arrive (Failed when they do not); none while audio is off.
  engine::AudioClipPtr GetClip(const std::string& name);
  using AudioCollectionBase::GetClip;
  // UI entry.
  void ToggleAudio() { audioOn = !audioOn; }

 protected:
  void Start() override;
};

}  // namespace Core::Audio
