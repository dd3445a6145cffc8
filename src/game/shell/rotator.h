#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"

// Turns its object about its own axes, `rotation` turns per second about each.
class Rotator : public engine::Component {
 public:
  engine::Vector3 rotation{0, 0, 0};
  void Update() override;
};
