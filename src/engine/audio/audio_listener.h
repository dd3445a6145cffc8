#pragma once

#include "engine/core/component.h"

namespace engine {

// The ears of the scene. The master volume and the pause switch are global,
// as there is one output; the component itself only marks where the listener
// sits and whether it is enabled.
class AudioListener : public Component {
 public:
  static float volume();
  static void SetVolume(float volume);  // clamped to 0..1
  // Paused: no source advances its position.
  static bool pause();
  static void SetPause(bool paused);
  // Back to volume 1, not paused (tests, a full restart).
  static void ResetGlobals();
};

}  // namespace engine
