/*
 * Rocks an object by chaining three stages of tweens, each started from the completion of the one
 * before: half a swing out, a looped swing between the sides, half a swing back to zero. The
 * settings are copied when Play is called, so changing the fields during a rocking affects the
 * next one only.
 */
#include "ui/panels/rocking_animation.h"

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  using R = RockingAnimation;
  engine::TypeRegistry::Register<R>("Core.Gui.RockingAnimation")
      .Field("_periodDuration", &R::_periodDuration)
      .Field("_angleDelta", &R::_angleDelta)
      .Field("_rockingTimes", &R::_rockingTimes)
      .Field("easingType", &R::easingType)
      .Field("debug", &R::debug);
  return true;
}();

}  // namespace

float RockingAnimation::ZRot() const { return GetTransform().eulerAngles().z; }

void RockingAnimation::SetZRot(float degrees) {
  GetTransform().SetRotation(engine::QuaternionFromEuler(engine::Vector3(0, 0, degrees)));
}

void RockingAnimation::Play() {
  if (debug) engine::Debug::Log("Starting Rocking Animation", this);
  engine::Ref<RockingAnimation> self(this);
  const auto ease = static_cast<engine::Ease>(easingType);
  // Each leg reads its start angle when it begins; the tweens go with the component.
  const auto leg = [self, ease](float to, float seconds) {
    auto tween = engine::Tweens::To<float>([self] { return self ? self.Get()->ZRot() : 0.0f; },
                                           [self](float z) {
                                             if (self) self.Get()->SetZRot(z);
                                           },
                                           to, seconds);
    tween.SetEase(ease).SetTarget(self.Get());
    return tween;
  };
  const float period = _periodDuration;
  const float angle = _angleDelta;
  // The two half swings make up one period, so one fewer full swing is looped. With 5 periods of
  // 0.01 s that is 0.005 + 4 * 0.01 + 0.005 = 0.05 s. A count of at least 2 keeps the number of
  // loops positive.
  const int swings = _rockingTimes - 1;
  const bool trace = debug;
  leg(angle, period * 0.5f).OnComplete([self, leg, period, angle, swings, trace] {
    if (!self) return;
    // Yoyo alternates the direction: the first pass goes from +15 to -15, the second returns, and
    // so four passes end at +15. The callbacks hold copies of the leg lambda because Play has long
    // returned when they run.
    leg(-angle, period)
        .SetLoops(swings, engine::LoopType::Yoyo)
        .OnComplete([self, leg, period, trace] {
          if (!self) return;
          leg(0, period * 0.5f).OnComplete([self, trace] {
            if (self && trace) engine::Debug::Log("Rocking Animation Complete", self.Get());
          });
        });
  });
}

}  // namespace Core::Gui
