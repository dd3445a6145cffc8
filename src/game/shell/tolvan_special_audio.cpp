/*
 * Registers the component and plays one clip per call, with keyPressCount as a cursor that carries
 * over between calls. Start has to run first, because it fetches the AudioSource that
 * PlayKeyStroke uses.
 */
#include "game/shell/tolvan_special_audio.h"

#include "engine/audio/audio_source.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/shell/sound_fx_array.h"

namespace {

using A = TolvanSpecialAudio;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<A>("TolvanSpecialAudio")
      .Field("keyPresses", [](A& a, const nlohmann::json& v) { a.keyPresses = AudioClipsField(v); })
      .Field("keyPressCount", &A::keyPressCount);
  return true;
}();

}  // namespace

void TolvanSpecialAudio::Start() { audioSource = Owner().GetComponent<engine::AudioSource>(); }

void TolvanSpecialAudio::PlayKeyStroke() {
  // An empty list, or a count set beyond it in the editor, must not read past the clips.
  if (keyPresses.empty()) {
    engine::Debug::LogWarning("TolvanSpecialAudio: no key-press clips to play", this);
    return;
  }
  const int count = static_cast<int>(keyPresses.size());
  // With three clips, a count of 7 or -1 becomes 0 here, before it is used as an index.
  if (keyPressCount < 0 || keyPressCount >= count) keyPressCount = 0;
  if (engine::AudioSource* source = audioSource.Get()) {
    source->SetClip(keyPresses[static_cast<std::size_t>(keyPressCount)]);
    source->Play();
  } else {
    engine::Debug::LogWarning("TolvanSpecialAudio: no audio source to play the key press on", this);
  }
  // The cursor advances even when no source was found. Three clips give 0, 1, 2, 0; a single clip
  // stays at 0.
  keyPressCount = (keyPressCount + 1) % count;
}
