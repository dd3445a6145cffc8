#pragma once

#include "engine/core/component.h"

// Registers with the scene's panel supervisor the panels of a canvas that comes into the scene
// after the supervisor woke. It does not show panels marked to show on start.
class PanelSupervisionCanvasReporter : public engine::Component {
 public:
  void Start() override;
};
