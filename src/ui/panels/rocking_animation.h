#pragma once

#include "engine/core/component.h"

namespace Core::Gui {

// Rocks its object about the z axis like a ringing bell: out to one side, swings between the two
// sides, back to level. The whole rocking lasts `_rockingTimes` periods.
class RockingAnimation : public engine::Component {
 public:
  float _periodDuration = 0.01f;  // one full swing, seconds
  float _angleDelta = 15;         // degrees either side of level
  int _rockingTimes = 5;
  int easingType = 4;  // the tween library's ease number (in-out sine)
  bool debug = false;

  void Play();
  // The z angle of the world rotation, 0..360; writing makes the rotation a pure z turn.
  float ZRot() const;
  void SetZRot(float degrees);
};

}  // namespace Core::Gui
