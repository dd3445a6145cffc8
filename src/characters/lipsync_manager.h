#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Core {

// Moves a character's mouth while its voice plays. A voice is followed from the moment
// StartLipsync hands over its source: the source, and the clip it holds at that moment, are what
// the mouth follows. There is no stop: a source that stops or changes its clip is no longer
// followed.
class LipsyncManager : public engine::Component {
 public:
  // Follows `audioSource` and the clip on it now; a null source leaves the earlier one.
  void StartLipsync(engine::AudioSource* audioSource);

  // The source followed (null before the first start, or once it is destroyed) and the clip it
  // held when it was handed over.
  engine::AudioSource* CurrentAudioSource() const { return currentAudioSource_.Get(); }
  const engine::AudioClipPtr& CurrentAudioClip() const { return currentAudioClip_; }

  // Whether the voice handed over is playing: the followed source plays the clip it held then.
  // Written once a frame after animation; true until then once set.
  bool IsTalking() const { return isTalking_; }
  void SetIsTalking(bool value) { isTalking_ = value; }

  // The frame's look at the voice, after all animation.
  void LateUpdate() override;

  // The lip-sync of a person: the one on the holder's own object, else the first one below it
  // (the rig usually sits on a child). Null when there is none.
  static LipsyncManager* Of(const engine::Component* holder);

 private:
  engine::Ref<engine::AudioSource> currentAudioSource_;
  engine::AudioClipPtr currentAudioClip_;
  bool isTalking_ = false;
};

}  // namespace Core
