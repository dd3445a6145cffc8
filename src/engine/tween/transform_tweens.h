#pragma once

#include "engine/core/math_types.h"
#include "engine/tween/tweener_handle.h"

namespace engine {

class SceneObject;

// How a rotation tween reaches its end angles.
enum class RotateMode {
  // Each axis turns the short way (at most 180 degrees).
  Fast,
  // The angles are run through as given: (0, -360, 0) is a full turn, not none.
  FastBeyond360,
};

// Tweens of a scene object's transform. The tween's target is the object, so
// Tweens::Kill(&object) stops them; one whose object is destroyed stops moving.
class TransformTweens {
 public:
  // Turns the local rotation to `endAngles` (Euler degrees); with
  // SetRelative(true) on the handle, by `endAngles` from where the tween
  // starts. The angles are interpolated from the start angles read once, so a
  // turn beyond 360 degrees is kept whole and restart loops begin again from
  // the same rotation.
  static TweenerHandle<Vector3> LocalRotate(SceneObject& object, const Vector3& endAngles,
                                            float duration, RotateMode mode = RotateMode::Fast);
  static TweenerHandle<Vector3> Scale(SceneObject& object, const Vector3& endScale, float duration);
  static TweenerHandle<Vector3> LocalMove(SceneObject& object, const Vector3& endPosition,
                                          float duration);
};

}  // namespace engine
