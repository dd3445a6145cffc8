#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/tween/sequence_handle.h"
#include "ui/panels/easing.h"

namespace Core::Animation {

// Plays a transform through key frames (marker objects placed in the scene)
// without an animation clip: one tween sequence per segment, forward or
// backward, turning round at the end of every run.
class TransformKeyFrameTween : public engine::Component {
 public:
  enum class Direction : int { Forward = 1, Backward = -1 };

  // One key frame: the marker whose local position and rotation it stands
  // for, its place on the key frames' common timeline (seconds) and the ease
  // of the segment that ends at it.
  class TransformAnimationKeyframe {
   public:
    engine::Ref<engine::SceneObject> target;
    float timelinePosition = 1;
    Gui::Animation::Easing ease = Gui::Animation::Easing::Linear;

    const engine::Ref<engine::SceneObject>& Target() const { return target; }
    float TimelinePosition() const { return timelinePosition; }
    Gui::Animation::Easing Ease() const { return ease; }
  };

  // Scene settings.
  engine::Ref<engine::SceneObject> target;  // the object that is moved
  std::vector<TransformAnimationKeyframe> keyFrames;
  bool animate = false;  // an editor switch; nothing reads it at run time
  // The direction of the next run; any value other than Forward is Backward.
  Direction direction = Direction::Forward;

  TransformKeyFrameTween() = default;
  TransformKeyFrameTween(const TransformKeyFrameTween& other);

  // Runs the key frames in the current direction; nothing while a run is active.
  void Animate();
  // When idle: set the direction, then run as Animate does. While a run is
  // active: nothing.
  void AnimateForward();
  void AnimateBackward();
  // Starts a run in the current direction when idle and answers true; false
  // while a run is active.
  bool TryAnimate();

  // Direction Forward (SetToStart) or Backward (SetToEnd), then SetToFirstKeyFrame.
  void SetToStart();
  void SetToEnd();
  // Stops the target's tweens without completing them, which ends a run under
  // way, and places the target on the first key frame of the current direction.
  void SetToFirstKeyFrame();

  int FirstKeyFrameIndex() const;
  int NextKeyFrameIndex() const;
  void AdvanceToNextKeyFrameIndex() { keyFrameIndex_ = NextKeyFrameIndex(); }

  int KeyFrameIndex() const { return keyFrameIndex_; }
  bool IsAnimating() const { return isAnimating_; }
  bool IsForward() const { return direction == Direction::Forward; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool ValidIndex(int index) const {
    return index >= 0 && index < static_cast<int>(keyFrames.size());
  }
  // Puts the target on a key frame's marker; false when either is missing.
  bool PlaceAt(int index);
  void NextSegment();
  void EndRun();

  int keyFrameIndex_ = 0;
  bool isAnimating_ = false;
  engine::SequenceHandle segment_;
};

}  // namespace Core::Animation
