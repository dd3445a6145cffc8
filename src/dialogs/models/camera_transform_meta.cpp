/*
 * Turns the stored Euler angles into a quaternion on each call, caching nothing.
 */
#include "dialogs/models/camera_transform_meta.h"

#include "engine/core/transform.h"

namespace Core::Dialogs::Models {

engine::Quaternion CameraTransformMeta::GetRotation() const {
  return engine::QuaternionFromEuler({XRot, YRot, ZRot});
}

}  // namespace Core::Dialogs::Models
