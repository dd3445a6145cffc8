#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace Core::Gui {

// Placed next to a button or a toggle: plays its own clip, or the catalog's button click, when the
// button is clicked or the toggle changes (on or off).
class UIButtonSoundEffect : public engine::Component {
 public:
  // Optional scene setting.
  engine::AudioClipPtr soundEffect;

  // soundEffect when set, else the catalog's ButtonClick clip.
  engine::AudioClipPtr AudioClip() const;
  void Play();

 protected:
  void Awake() override;
};

}  // namespace Core::Gui
