/*
 * Moves a target object from marker to marker, one tween sequence per gap between neighbouring key
 * frames. Animate places the target on the first key frame of the current direction and calls
 * NextSegment; each sequence calls NextSegment again on completion until the next index falls
 * outside the list, and EndRun then clears the active flag and flips the direction. The key frame
 * index, the active flag and the handle of the current sequence carry the state of a run between
 * those calls. SetToFirstKeyFrame kills the sequence, so it must reset that flag itself.
 */
#include "foundation/transform_key_frame_tween.h"

#include <cmath>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "ui/panels/animation_enum_converter.h"

namespace Core::Animation {
namespace {

using Gui::Animation::AnimationEnumConverter;
using Gui::Animation::Easing;

// Anything but a JSON object, such as null, gives no object.
engine::SceneObject* RefField(const nlohmann::json& value) {
  return value.is_object() ? engine::SceneFile::ResolveRef(value) : nullptr;
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TransformKeyFrameTween>("Core.Animation.TransformKeyFrameTween")
      .Field("target",
             [](TransformKeyFrameTween& t, const nlohmann::json& v) { t.target = RefField(v); })
      .Field("animate", &TransformKeyFrameTween::animate)
      .Field("direction",
             [](TransformKeyFrameTween& t, const nlohmann::json& v) {
               // Only 1 is read as Forward; -1, 0 or another number gives Backward.
               t.direction = v.get<int>() == 1 ? TransformKeyFrameTween::Direction::Forward
                                               : TransformKeyFrameTween::Direction::Backward;
             })
      .Field("keyFrames", [](TransformKeyFrameTween& t, const nlohmann::json& v) {
        t.keyFrames.clear();
        if (!v.is_array()) return;
        for (const auto& item : v) {
          TransformKeyFrameTween::TransformAnimationKeyframe frame;
          // A const json must not be indexed with a missing key, hence the test.
          if (item.contains("target")) frame.target = RefField(item["target"]);
          frame.timelinePosition = item.value("timelinePosition", 1.0f);
          // The number is not checked here; NextSegment falls back to linear if the converter
          // throws for it.
          frame.ease = static_cast<Easing>(item.value("ease", 0));
          t.keyFrames.push_back(frame);
        }
      });
  return true;
}();

// Tweens of one transform's local position and rotation. The setters hold the
// object by handle, so a target destroyed mid-run is left alone.
engine::TweenHandle LocalMove(engine::SceneObject& object, const engine::Vector3& end,
                              float duration) {
  engine::Ref<engine::SceneObject> ref(&object);
  return engine::TweenHandle(
      engine::Tweens::To<engine::Vector3>(
          [ref] { return ref ? ref->GetTransform().localPosition() : engine::Vector3(0); },
          [ref](engine::Vector3 p) {
            if (ref) ref->GetTransform().SetLocalPosition(p);
          },
          end, duration)
          .SetTarget(&object.GetTransform()));
}

engine::TweenHandle LocalRotate(engine::SceneObject& object, const engine::Quaternion& end,
                                float duration) {
  engine::Ref<engine::SceneObject> ref(&object);
  return engine::TweenHandle(engine::Tweens::To<engine::Quaternion>(
                                 [ref] {
                                   return ref ? ref->GetTransform().localRotation()
                                              : engine::Quaternion(1, 0, 0, 0);
                                 },
                                 [ref](engine::Quaternion q) {
                                   if (ref) ref->GetTransform().SetLocalRotation(q);
                                 },
                                 end, duration)
                                 .SetTarget(&object.GetTransform()));
}

}  // namespace

// Copies the settings only. The index, active flag and sequence handle start at their defaults, so
// a copy made during a run is idle and does not control the original's sequence.
TransformKeyFrameTween::TransformKeyFrameTween(const TransformKeyFrameTween& other)
    : Component(other),
      target(other.target),
      keyFrames(other.keyFrames),
      animate(other.animate),
      direction(other.direction) {}

void TransformKeyFrameTween::Awake() {
  for (const auto& frame : keyFrames) {
    if (frame.target) frame.target->SetActive(false);
  }
  SetToFirstKeyFrame();
}

void TransformKeyFrameTween::OnDestroy() { segment_.Kill(); }

int TransformKeyFrameTween::FirstKeyFrameIndex() const {
  // Backward on an empty list gives -1, which ValidIndex rejects.
  return IsForward() ? 0 : static_cast<int>(keyFrames.size()) - 1;
}

int TransformKeyFrameTween::NextKeyFrameIndex() const {
  return IsForward() ? keyFrameIndex_ + 1 : keyFrameIndex_ - 1;
}

bool TransformKeyFrameTween::PlaceAt(int index) {
  if (!target || !ValidIndex(index)) return false;
  const auto& marker = keyFrames[static_cast<std::size_t>(index)].target;
  if (!marker) {
    engine::Debug::LogWarning(
        Owner().Name() + ": key frame " + std::to_string(index) + " has no marker object", this);
    return false;
  }
  engine::Transform& t = target->GetTransform();
  t.SetLocalPosition(marker->GetTransform().localPosition());
  t.SetLocalRotation(marker->GetTransform().localRotation());
  return true;
}

void TransformKeyFrameTween::Animate() {
  if (isAnimating_) return;
  isAnimating_ = true;
  keyFrameIndex_ = FirstKeyFrameIndex();
  if (!target) {
    engine::Debug::LogWarning(Owner().Name() + ": key-frame tween has no target", this);
    EndRun();
    return;
  }
  // The result is ignored: with no marker at the start, the target sets out from where it stands.
  PlaceAt(keyFrameIndex_);
  NextSegment();
}

void TransformKeyFrameTween::AnimateForward() {
  if (isAnimating_) return;
  direction = Direction::Forward;
  Animate();
}

void TransformKeyFrameTween::AnimateBackward() {
  if (isAnimating_) return;
  direction = Direction::Backward;
  Animate();
}

bool TransformKeyFrameTween::TryAnimate() {
  if (isAnimating_) return false;
  // Marking the run without starting one would leave it active for good: no
  // segment would ever complete to clear it.
  Animate();
  // Also true when Animate ended the run at once, for example with a single key frame.
  return true;
}

void TransformKeyFrameTween::NextSegment() {
  // With one key frame going forward, the index is 0 and next is 1, which is out of range.
  const int next = NextKeyFrameIndex();
  // Also ends a list of fewer than two key frames at once, and a run whose
  // target went away.
  if (!ValidIndex(next) || !ValidIndex(keyFrameIndex_) || !target) {
    EndRun();
    return;
  }
  const auto& from = keyFrames[static_cast<std::size_t>(keyFrameIndex_)];
  const auto& to = keyFrames[static_cast<std::size_t>(next)];
  if (!to.target) {
    engine::Debug::LogWarning(Owner().Name() + ": key frame " + std::to_string(next) +
                                  " has no marker object; the run ends",
                              this);
    EndRun();
    return;
  }
  // The absolute value lets both directions share the timeline: positions 1 and 3 give 2 s either
  // way.
  const float duration = std::fabs(to.timelinePosition - from.timelinePosition);
  // Snaps to the marker again so that the segment starts exactly on its key frame.
  PlaceAt(keyFrameIndex_);

  engine::Ease ease = engine::Ease::Linear;
  try {
    ease = AnimationEnumConverter::AsTweenEase(to.ease);
  } catch (const std::exception&) {
    engine::Debug::LogWarning(Owner().Name() + ": key frame " + std::to_string(next) +
                                  " has an unknown ease; linear is used",
                              this);
  }
  const engine::Transform& end = to.target->GetTransform();
  engine::SequenceHandle sequence = engine::Tweens::Sequence();
  // Both tweens start at 0 of the sequence, so move and turn run together and end at the same
  // time.
  sequence.Insert(0, LocalMove(*target, end.localPosition(), duration).SetEase(ease))
      .Insert(0, LocalRotate(*target, end.localRotation(), duration).SetEase(ease));
  // The callback may outlive the component, so it holds a handle and does nothing once that is
  // gone.
  engine::Ref<TransformKeyFrameTween> self(this);
  sequence.OnComplete([self] {
    if (self) self->NextSegment();
  });
  segment_ = sequence;
  // Advanced before Play, because the completion callback works out the following segment from
  // this index.
  keyFrameIndex_ = next;
  sequence.Play();
}

void TransformKeyFrameTween::EndRun() {
  isAnimating_ = false;
  // Runs that end early through a missing target or marker flip the direction too.
  direction = IsForward() ? Direction::Backward : Direction::Forward;
}

void TransformKeyFrameTween::SetToStart() {
  direction = Direction::Forward;
  SetToFirstKeyFrame();
}

void TransformKeyFrameTween::SetToEnd() {
  direction = Direction::Backward;
  SetToFirstKeyFrame();
}

void TransformKeyFrameTween::SetToFirstKeyFrame() {
  // Kills the tweens that name this transform as their target, which can include ones started
  // elsewhere.
  if (target) engine::Tweens::Kill(&target->GetTransform());
  segment_.Kill();
  // The killed segment never completes, so the run it belonged to is over;
  // keeping it marked active would refuse every later run.
  isAnimating_ = false;
  keyFrameIndex_ = FirstKeyFrameIndex();
  // An empty list has no first key frame to place the target on.
  if (ValidIndex(keyFrameIndex_)) PlaceAt(keyFrameIndex_);
}

}  // namespace Core::Animation
