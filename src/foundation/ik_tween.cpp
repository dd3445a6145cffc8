/*
 * Drives the IK goal of one limb from a scene object. Start hooks into the animator's IK pass, Run
 * tweens the object to a named destination, and OnAnimatorIK copies the object's pose to the goal
 * while isRunning_ is set. A stoppable run keeps its tweens so that Stop can play them back, and a
 * delayed call then ends it; other runs end when a tween completes. Callbacks hold a Ref and test
 * it, since they may fire after the component or the moved object is gone.
 */
#include "foundation/ik_tween.h"

#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "foundation/execute.h"

namespace {

// Any value that is not a JSON object gives null, so such data clears a reference field.
engine::SceneObject* RefField(const nlohmann::json& value) {
  return value.is_object() ? engine::SceneFile::ResolveRef(value) : nullptr;
}

// An ease curve as scene data: keys as [time, value], [time, value, in, out]
// or {"time", "value", "inTangent", "outTangent"}. Anything else is reported
// and the curve stays as it was.
void SetCurve(IKTween& tween, const nlohmann::json& value) {
  std::vector<engine::Keyframe> keys;
  if (value.is_array()) {
    for (const auto& key : value) {
      if (key.is_array() && (key.size() == 2 || key.size() == 4) && key[0].is_number() &&
          key[1].is_number()) {
        engine::Keyframe k(key[0].get<float>(), key[1].get<float>());
        // Four entries whose tangents are not both numbers still count as a key, with the tangents
        // the two-argument constructor gives.
        if (key.size() == 4 && key[2].is_number() && key[3].is_number()) {
          k.inTangent = key[2].get<float>();
          k.outTangent = key[3].get<float>();
        }
        keys.push_back(k);
      } else if (key.is_object() && key.contains("time") && key.contains("value")) {
        keys.emplace_back(key.value("time", 0.0f), key.value("value", 0.0f),
                          key.value("inTangent", 0.0f), key.value("outTangent", 0.0f));
      } else {
        // One bad key drops the whole list: [[0, 0], [1]] ends up empty and is reported below, so
        // a curve is never half applied.
        keys.clear();
        break;
      }
    }
  }
  if (keys.empty()) {
    engine::Debug::LogWarning("IKTween.easeing: not a list of curve keys; the curve is kept");
    return;
  }
  tween.easeing = engine::AnimationCurve(std::move(keys));
}

// Runs during static initialization, so the type and its fields can be found by name without an
// explicit setup call.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<IKTween>("IKTween")
      .Field("test", &IKTween::test)
      .Field("objectToTween",
             [](IKTween& t, const nlohmann::json& v) {
               t.objectToTween = static_cast<engine::AvatarIKGoal>(v.get<int>());
             })
      .Field("length", &IKTween::length)
      .Field("easeing", SetCurve)
      .Field("tweeningObject",
             [](IKTween& t, const nlohmann::json& v) { t.tweeningObject = RefField(v); })
      .Field("objectToShow",
             [](IKTween& t, const nlohmann::json& v) { t.objectToShow = RefField(v); })
      .Field("destinations", [](IKTween& t, const nlohmann::json& v) {
        // Cleared before the check, so data that is not a list leaves no destinations. Entries
        // that resolve to nothing stay as null references, which Run skips.
        t.destinations.clear();
        if (!v.is_array()) return;
        for (const auto& item : v) t.destinations.emplace_back(RefField(item));
      });
  return true;
}();

}  // namespace

// Copies the scene settings only. The animator, listener id, running flag, tweens and pending stop
// keep their defaults, so destroying a copy cannot remove the listener or kill the tweens of its
// source.
IKTween::IKTween(const IKTween& other)
    : Component(other),
      test(other.test),
      objectToTween(other.objectToTween),
      length(other.length),
      easeing(other.easeing),
      tweeningObject(other.tweeningObject),
      destinations(other.destinations),
      objectToShow(other.objectToShow) {}

void IKTween::Start() {
  animator_ = Owner().GetComponentInParent<engine::Animator>(true);
  if (engine::Animator* animator = animator_.Get()) {
    engine::Ref<IKTween> self(this);
    ikListenerId_ = animator->AddIKPassListener([self](int layer) {
      if (self) self->OnAnimatorIK(layer);
    });
  }
}

void IKTween::OnDestroy() {
  // The listener id belongs to this animator, so it is used only while the animator still exists.
  if (engine::Animator* animator = animator_.Get()) animator->RemoveIKPassListener(ikListenerId_);
  CancelPendingStop();
  KillKeptTweens();
}

void IKTween::CancelPendingStop() {
  if (pendingStop_ && !pendingStop_->HasExecuted()) pendingStop_->Cancel();
  pendingStop_.reset();
}

void IKTween::KillKeptTweens() {
  positionTween_.Kill();
  rotationTween_.Kill();
  // Emptied handles make a later Stop leave the killed tweens alone.
  positionTween_ = {};
  rotationTween_ = {};
}

void IKTween::Run(const std::string& destinationName, bool requireStop) {
  engine::SceneObject* destination = nullptr;
  // The first match wins when several destinations share a name.
  for (const auto& candidate : destinations) {
    if (candidate && candidate->Name() == destinationName) {
      destination = candidate.Get();
      break;
    }
  }
  // Leaves before anything is changed, so a bad name does not disturb a run in progress.
  if (!destination) return;
  if (!tweeningObject) {
    engine::Debug::LogWarning(Owner().Name() + ": IKTween has no object to tween", this);
    return;
  }
  // A new reach replaces the one before: its kept tweens would pull the same
  // object back, and its pending let-go would end this run early.
  KillKeptTweens();
  CancelPendingStop();

  engine::Transform& moved = tweeningObject->GetTransform();
  // Starts from where the limb's goal is now, so the limb does not jump to wherever the object was
  // left. The rotation is not taken over: it turns from the object's own.
  if (engine::Animator* animator = animator_.Get())
    moved.SetPosition(animator->GetIKPosition(objectToTween));

  engine::Ref<engine::SceneObject> ref = tweeningObject;
  auto position = engine::Tweens::To<engine::Vector3>(
                      [ref] { return ref ? ref->GetTransform().position() : engine::Vector3(0); },
                      [ref](engine::Vector3 p) {
                        if (ref) ref->GetTransform().SetPosition(p);
                      },
                      destination->GetTransform().position(), length)
                      .SetTarget(&moved)
                      .SetEase(easeing);
  auto rotation =
      engine::Tweens::To<engine::Quaternion>(
          [ref] { return ref ? ref->GetTransform().rotation() : engine::Quaternion(1, 0, 0, 0); },
          [ref](engine::Quaternion q) {
            if (ref) ref->GetTransform().SetRotation(q);
          },
          destination->GetTransform().rotation(), length)
          .SetTarget(&moved)
          .SetEase(easeing);

  if (requireStop) {
    // A finished tween must stay alive here, or Stop would have nothing to play backwards.
    position.SetAutoKill(false);
    rotation.SetAutoKill(false);
    positionTween_ = position;
    rotationTween_ = rotation;
    if (objectToShow) objectToShow->SetActive(true);
  } else {
    engine::Ref<IKTween> self(this);
    // Both tweens last the same length, so it does not matter which one clears the flag first.
    auto done = [self] {
      if (self) self->isRunning_ = false;
    };
    position.OnComplete(done);
    rotation.OnComplete(done);
  }
  isRunning_ = true;
}

void IKTween::Stop() {
  positionTween_.PlayBackwards();
  rotationTween_.PlayBackwards();
  engine::Ref<IKTween> self(this);
  // Stopping twice restarts the wait instead of leaving two let-go calls pending.
  CancelPendingStop();
  // Playing back takes at most one length, so with length 1 the limb is back after 1 second and is
  // held at its start until second 2.
  pendingStop_ = Core::Utilities::Execute::Delayed(2 * length, [self] {
    IKTween* tween = self.Get();
    if (!tween) return;
    tween->isRunning_ = false;
    if (tween->objectToShow) tween->objectToShow->SetActive(false);
  });
}

void IKTween::Test() {
  if (isRunning_) {
    Stop();
  } else {
    Run("Point", true);
  }
}

void IKTween::OnAnimatorIK(int /*layerIndex*/) {
  engine::Animator* animator = animator_.Get();
  // After a run this returns early, so nothing here resets the weight or the goal: the animator is
  // left with the last values set.
  if (!isRunning_ || !animator || !tweeningObject) return;
  const engine::Transform& moved = tweeningObject->GetTransform();
  animator->SetIKPositionWeight(objectToTween, 1);
  animator->SetIKPosition(objectToTween, moved.position());
  animator->SetIKRotation(objectToTween, moved.rotation());
}
