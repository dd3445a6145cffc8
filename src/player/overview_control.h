#pragma once

#include "player/player_control.h"

namespace Core {

// The control state machine of an overview scene: the learner walks only by clicking the floor.
// A released left click on an object tagged "Floor" sends the learner's agent there; clicks count
// only while the camera is not locked and the control is walking or standing (not looking at a
// target, returning or frozen). No walk marker is shown.
class OverviewControl : public PlayerControl {
 public:
  static constexpr float kClickRange = 100;
  // Every layer but layer 9, which holds what the click must see through.
  static constexpr int kClickLayers = ~(1 << 9);

 protected:
  void Update() override;
};

}  // namespace Core
