#pragma once

#include "engine/core/math_types.h"

namespace engine {
class Transform;
}

namespace Core {

// What every controller of the learner's body offers (the first-person
// control and the lazy mouse controller implement it).
class IPlayerController {
 public:
  virtual ~IPlayerController() = default;

  // Stop and resume taking the learner's input.
  virtual void Freeze() = 0;
  virtual void Unfreeze() = 0;
  virtual bool IsFrozen() const = 0;
  // Moves the controlled body to the target's position.
  virtual void SetPosition(const engine::Transform& target) = 0;
  virtual bool IsMovingForward() const = 0;
  virtual bool IsMovingBackward() const = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // How far the body moved in the last frame.
  virtual engine::Vector3 DeltaPosition() const = 0;
  // The look sensitivity.
  virtual float AxisSensitivity() const = 0;
  virtual void SetAxisSensitivity(float sensitivity) = 0;
};

}  // namespace Core
