#pragma once

#include "engine/core/math_types.h"

namespace Core::Dialogs::Models {

// Where the camera stands for a dialog: a position and Euler angles in degrees.
class CameraTransformMeta {
 public:
  float XPos = 0.0f;
  float YPos = 0.0f;
  float ZPos = 0.0f;
  float XRot = 0.0f;
  float YRot = 0.0f;
  float ZRot = 0.0f;

  engine::Vector3 GetPosition() const { return {XPos, YPos, ZPos}; }
  engine::Quaternion GetRotation() const;
  bool operator==(const CameraTransformMeta&) const = default;
};

}  // namespace Core::Dialogs::Models
