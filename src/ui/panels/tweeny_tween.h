#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/sequence_handle.h"
#include "ui/panels/easing.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Core::Gui::Animation {

// Moves a transform through key frames (hidden marker objects on a timeline), forwards or
// backwards, turning around after each run. Its operations are wired to controls and events.
class TweenyTween : public engine::Component {
 public:
  enum class Direction { Forward = 1, Backward = -1 };

  class TransformAnimationKeyframe {
   public:
    // The marker whose local position and rotation the key frame stands for.
    engine::Ref<engine::SceneObject> target;
    float timelinePosition = 1;    // seconds
    Easing ease = Easing::Linear;  // of the segment arriving here

    engine::SceneObject* Target() const { return target.Get(); }
    float TimelinePosition() const { return timelinePosition; }
    Easing Ease() const { return ease; }
  };

  engine::Ref<engine::SceneObject> target;
  std::vector<TransformAnimationKeyframe> keyFrames;
  // Anything but Forward counts as backward; a new component holds 0, which stays 0 when
  // reversed, so it runs backwards every time until a direction is set.
  Direction direction = static_cast<Direction>(0);
  int keyFrameIndex = 0;
  bool isAnimating = false;

  int FirstKeyFrameIndex() const;
  int NextKeyFrameIndex() const;

  void AnimateForward();
  void AnimateBackward();
  void Animate();
  bool TryAnimate();
  void SetToStart();
  void SetToEnd();
  void SetToFirstKeyFrame();
  void AdvanceToNextKeyFrameIndex() { keyFrameIndex = NextKeyFrameIndex(); }
  void CreateNextTween();

  void Awake() override;
  void OnDestroy() override;

 private:
  void StartRun();
  void StopSegment();
  // Gives the target the marker's local position and rotation; false when there is none.
  bool PlaceOn(int index);
  engine::Transform* TargetTransform() const;

  engine::SequenceHandle segment_;
};

}  // namespace Core::Gui::Animation
