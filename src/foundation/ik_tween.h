#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/animation_curve.h"
#include "engine/tween/tween_handle.h"

namespace Core::Utilities {
class IDeferredExecution;
}

// Moves a stand-alone object to a named destination and feeds it to a
// character's inverse kinematics as the goal of one limb, for pointing and
// reaching gestures without animation clips.
class IKTween : public engine::Component {
 public:
  // Scene settings.
  bool test = false;  // an editor switch
  engine::AvatarIKGoal objectToTween = engine::AvatarIKGoal::LeftFoot;
  float length = 1;  // seconds of one reach
  engine::AnimationCurve easeing = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::Ref<engine::SceneObject> tweeningObject;             // what the tweens move
  std::vector<engine::Ref<engine::SceneObject>> destinations;  // found by object name
  engine::Ref<engine::SceneObject> objectToShow;               // shown during a stoppable run

  IKTween() = default;
  IKTween(const IKTween& other);

  // Reaches for the destination of that name; a stoppable run keeps its tweens
  // for Stop and shows objectToShow. An unknown name does nothing.
  void Run(const std::string& destinationName, bool requireStop);
  // Plays a stoppable run's tweens back; the goal is let go 2 x length later.
  void Stop();
  // Stop while running, else Run("Point", true).
  void Test();

  bool IsRunning() const { return isRunning_; }
  const engine::Ref<engine::Animator>& GetAnimator() const { return animator_; }
  const engine::TweenHandle& PositionTween() const { return positionTween_; }
  const engine::TweenHandle& RotationTween() const { return rotationTween_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnAnimatorIK(int layerIndex);
  void KillKeptTweens();
  void CancelPendingStop();

  engine::Ref<engine::Animator> animator_;
  int ikListenerId_ = 0;
  bool isRunning_ = false;
  engine::TweenHandle positionTween_;
  engine::TweenHandle rotationTween_;
  std::shared_ptr<Core::Utilities::IDeferredExecution> pendingStop_;
};
