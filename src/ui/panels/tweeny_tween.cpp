/*
 * Plays a target transform through a list of key frames by chaining one tween sequence per pair of
 * neighbouring frames. A run places the target on its first key frame, and CreateNextTween then
 * builds a segment whose completion calls CreateNextTween again until the next index leaves the
 * list. The direction decides which end counts as first and which way the index steps, and it is
 * reversed when a run ends. isAnimating keeps a second run from starting, while segment_ holds the
 * going sequence so that a reset or destruction can stop it.
 */
#include "ui/panels/tweeny_tween.h"

#include <cmath>

#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "ui/panels/animation_enum_converter.h"

namespace Core::Gui::Animation {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TweenyTween>("Core.Gui.Animation.TweenyTween")
      .Field("target", [](TweenyTween& t,
                          const nlohmann::json& j) { t.target = engine::SceneFile::ResolveRef(j); })
      .Field("direction",
             [](TweenyTween& t, const nlohmann::json& j) {
               t.direction = static_cast<TweenyTween::Direction>(j.get<int>());
             })
      .Field("keyFrames", [](TweenyTween& t, const nlohmann::json& j) {
        // Reading replaces the list, so loading twice does not double the key frames.
        t.keyFrames.clear();
        for (const nlohmann::json& entry : j) {
          TweenyTween::TransformAnimationKeyframe key;
          key.target = engine::SceneFile::ResolveRef(entry.value("target", nlohmann::json()));
          key.timelinePosition = entry.value("timelinePosition", 1.0f);
          key.ease = static_cast<Easing>(entry.value("ease", 0));
          t.keyFrames.push_back(key);
        }
      });
  return true;
}();

}  // namespace

// An empty list gives -1 when running backwards, an index that PlaceOn and CreateNextTween both
// refuse.
int TweenyTween::FirstKeyFrameIndex() const {
  return direction == Direction::Forward ? 0 : static_cast<int>(keyFrames.size()) - 1;
}

int TweenyTween::NextKeyFrameIndex() const {
  return direction == Direction::Forward ? keyFrameIndex + 1 : keyFrameIndex - 1;
}

engine::Transform* TweenyTween::TargetTransform() const {
  return target ? &target->GetTransform() : nullptr;
}

bool TweenyTween::PlaceOn(int index) {
  engine::Transform* t = TargetTransform();
  if (!t || index < 0 || index >= static_cast<int>(keyFrames.size())) return false;
  engine::SceneObject* marker = keyFrames[index].Target();
  if (!marker) return false;
  t->SetLocalPosition(marker->GetTransform().localPosition());
  t->SetLocalRotation(marker->GetTransform().localRotation());
  return true;
}

void TweenyTween::Awake() {
  // PlaceOn and the segments only read the markers' transforms, so the markers can be inactive.
  for (const auto& key : keyFrames)
    if (key.target) key.target->SetActive(false);
  SetToFirstKeyFrame();
}

void TweenyTween::OnDestroy() {
  // Its segment calls back into this component.
  StopSegment();
}

void TweenyTween::StopSegment() {
  engine::SequenceHandle running = segment_;
  // The member is emptied before the kill, so nothing reached from Kill finds the old handle here.
  segment_ = {};
  running.Kill();
}

void TweenyTween::AnimateForward() {
  if (isAnimating) return;
  direction = Direction::Forward;
  StartRun();
}

void TweenyTween::AnimateBackward() {
  if (isAnimating) return;
  direction = Direction::Backward;
  StartRun();
}

void TweenyTween::Animate() {
  if (isAnimating) return;
  StartRun();
}

bool TweenyTween::TryAnimate() {
  if (isAnimating) return false;
  isAnimating = true;
  return true;
}

void TweenyTween::SetToStart() {
  direction = Direction::Forward;
  SetToFirstKeyFrame();
}

void TweenyTween::SetToEnd() {
  direction = Direction::Backward;
  SetToFirstKeyFrame();
}

void TweenyTween::SetToFirstKeyFrame() {
  if (engine::Transform* t = TargetTransform()) engine::Tweens::Kill(t);
  // The run's segment is stopped with the target's tweens; left marked as going, the run
  // would refuse every later one.
  StopSegment();
  isAnimating = false;
  keyFrameIndex = FirstKeyFrameIndex();
  PlaceOn(keyFrameIndex);
}

void TweenyTween::StartRun() {
  // Without key frames there is nothing to run.
  if (keyFrames.empty()) return;
  isAnimating = true;
  keyFrameIndex = FirstKeyFrameIndex();
  PlaceOn(keyFrameIndex);
  CreateNextTween();
}

// With key frames at 0, 1 and 1.5 s, a forward run makes a segment from 0 to 1 of 1 s, then one
// from 1 to 2 of 0.5 s; the third call finds next at 3, past the end, and finishes the run.
void TweenyTween::CreateNextTween() {
  const int next = NextKeyFrameIndex();
  engine::Transform* t = TargetTransform();
  if (next < 0 || next >= static_cast<int>(keyFrames.size()) || !t || keyFrameIndex < 0 ||
      keyFrameIndex >= static_cast<int>(keyFrames.size())) {
    isAnimating = false;
    direction = static_cast<Direction>(-static_cast<int>(direction));
    segment_ = {};
    return;
  }
  const TransformAnimationKeyframe& from = keyFrames[keyFrameIndex];
  const TransformAnimationKeyframe& to = keyFrames[next];
  // A backward run steps to a smaller time, as from 1.5 to 1, so the sign is dropped to get 0.5 s.
  const float duration = std::fabs(to.timelinePosition - from.timelinePosition);
  PlaceOn(keyFrameIndex);
  // A missing marker makes the target's present pose the goal, so it rests there for the segment's
  // length.
  const engine::Vector3 endPosition =
      to.target ? to.target->GetTransform().localPosition() : t->localPosition();
  const engine::Quaternion endRotation =
      to.target ? to.target->GetTransform().localRotation() : t->localRotation();
  const engine::Ease ease = AnimationEnumConverter::AsTweenEase(to.ease);
  engine::SequenceHandle sequence = engine::Tweens::Sequence();
  sequence.SetTarget(t);
  auto move = engine::Tweens::To<engine::Vector3>(
      [t] { return t->localPosition(); }, [t](engine::Vector3 p) { t->SetLocalPosition(p); },
      endPosition, duration);
  move.SetTarget(t).SetEase(ease);
  auto turn = engine::Tweens::To<engine::Quaternion>(
      [t] { return t->localRotation(); }, [t](engine::Quaternion q) { t->SetLocalRotation(q); },
      endRotation, duration);
  turn.SetTarget(t).SetEase(ease);
  sequence.Insert(0, move);
  sequence.Insert(0, turn);
  sequence.OnComplete([this] { CreateNextTween(); });
  // The handle and the index must be set before Play: the completion call reads the index to find
  // the following segment, and it may empty the handle.
  segment_ = sequence;
  keyFrameIndex = next;
  sequence.Play();
}

}  // namespace Core::Gui::Animation
