/*
 * Builds tweens that read and write one part of a scene object's transform. The three public
 * methods supply a getter and a setter to one shared template, which guards both against a
 * destroyed object and sets the target used for killing. Rotation in Fast mode also replaces the
 * interpolation.
 */
#include "engine/tween/transform_tweens.h"

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"

namespace engine {

namespace {

template <typename Get, typename Set>
TweenerHandle<Vector3> TransformTween(SceneObject& object, const Vector3& end, float duration,
                                      Get get, Set set) {
  // The lambdas hold a Ref rather than the reference, since the tween can outlive the object; once
  // it is gone the setter writes nothing.
  Ref<SceneObject> ref(&object);
  auto handle = Tweens::To<Vector3>(
      [ref, get] {
        SceneObject* o = ref.Get();
        return o ? get(o->GetTransform()) : Vector3(0);
      },
      [ref, set](Vector3 v) {
        if (SceneObject* o = ref.Get()) set(o->GetTransform(), v);
      },
      end, duration);
  handle.SetTarget(&object);
  return handle;
}

}  // namespace

TweenerHandle<Vector3> TransformTweens::LocalRotate(SceneObject& object, const Vector3& endAngles,
                                                    float duration, RotateMode mode) {
  auto handle = TransformTween(
      object, endAngles, duration, [](const Transform& t) { return t.localEulerAngles(); },
      [](Transform& t, const Vector3& e) { t.SetLocalEulerAngles(e); });
  if (mode == RotateMode::Fast) {
    // Works from the start and end passed at each call, so the short way follows the angles
    // actually read. From 10 to 350 the target becomes -10, and a quarter gives 10 - 20 * 0.25 =
    // 5.
    handle.SetInterpolator([](const Vector3& start, const Vector3& end, float fraction) {
      return start + (Tweens::ShortestEulerTarget(start, end) - start) * fraction;
    });
  }
  return handle;
}

TweenerHandle<Vector3> TransformTweens::Scale(SceneObject& object, const Vector3& endScale,
                                              float duration) {
  return TransformTween(
      object, endScale, duration, [](const Transform& t) { return t.localScale(); },
      [](Transform& t, const Vector3& s) { t.SetLocalScale(s); });
}

TweenerHandle<Vector3> TransformTweens::LocalMove(SceneObject& object, const Vector3& endPosition,
                                                  float duration) {
  return TransformTween(
      object, endPosition, duration, [](const Transform& t) { return t.localPosition(); },
      [](Transform& t, const Vector3& p) { t.SetLocalPosition(p); });
}

}  // namespace engine
