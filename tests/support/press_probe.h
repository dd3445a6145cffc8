#pragma once

#include "engine/core/component.h"
#include "engine/physics/collider_press.h"

namespace testsupport {

// A world object's press handler for tests: counts the presses it hears, armed as told.
class PressProbe : public engine::Component, public engine::ColliderPressHandler {
 public:
  int presses = 0;
  bool armed = true;
  void OnMouseDown() override { ++presses; }
  bool PressArmed() const override { return armed; }
};

}  // namespace testsupport
