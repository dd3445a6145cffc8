#pragma once

#include <string>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/tween/tweener_handle.h"
#include "foundation/highlander.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Core {

class Character;

// The second camera that timelines and scripts take over for cinematic shots: it cuts or blends
// from the learner's eyes to a viewpoint, or keeps following a moving viewpoint, and hands back.
// Headless: the camera is a scene object whose pose is the shot; the blend and follow state is
// kept as data.
class CustomCameraControl : public Utilities::Highlander<CustomCameraControl> {
 public:
  // Scene setting; made when the scene starts when unset.
  engine::Ref<engine::SceneObject> customCamera;

  bool IsCustomCameraActive() const { return isCustomCameraActive_; }
  void SetIsCustomCameraActive(bool value) { isCustomCameraActive_ = value; }
  // Null before the scene has started.
  engine::Transform* GetCustomCamera() const;
  engine::Transform* PlayerCamera() const;

  void EnableCustomCamera();
  void DisableCustomCamera();

  // A named camera angle on a character: its first child of that name, in hierarchy order,
  // inactive ones included.
  bool SetCustomCamera(const std::string& cameraAngleName, Character* npc, float blendingTime,
                       bool smoothFollow);
  bool MoveToNamedChild(engine::SceneObject& object, const std::string& childName,
                        float blendingTime, bool smoothFollow, bool resetVelocity);
  void MoveTo(engine::Transform& destination, float blendTime, bool smoothFollow,
              bool resetVelocity);
  void MoveToPlayer(float blendTime);
  void MoveToAndSmoothFollow(engine::Transform& followTrans, float smoothTime, bool resetVelocity);
  void TweenTo(engine::Transform& target, float blendTime, bool disableOnEnd);
  void StopTweens();
  void ResetVelocity();

  // State of the shot, for callers and tests.
  bool InPanningMode() const { return inPanningMode_; }
  bool InFollowMode() const { return inFollowMode_; }
  float CameraSmoothTime() const { return cameraSmoothTime_; }
  engine::Transform* FollowTransform() const;
  // The blend under way; zero when none runs.
  float BlendDuration() const { return blendDuration_; }

 protected:
  void OnStart() override;
  void OnOnDestroy() override;
  void LateUpdate() override;

 private:
  // Finds the learner's eyes and makes the cinematic camera when the scene gave none; once.
  void Prepare();
  void FollowStep();
  void SetFreeze(bool freeze);

  engine::Ref<engine::SceneObject> playerCamera_;
  engine::Ref<engine::SceneObject> followObject_;
  engine::TweenerHandle<engine::Vector3> positionTween_;
  engine::TweenerHandle<engine::Vector3> rotationTween_;
  float cameraSmoothTime_ = 0.0f;
  float blendDuration_ = 0.0f;
  engine::Vector3 velocityRot_{0, 0, 0};
  engine::Vector3 velocityPos_{0, 0, 0};
  bool inPanningMode_ = false;
  bool inFollowMode_ = false;
  bool isCustomCameraActive_ = false;
  bool prepared_ = false;
};

}  // namespace Core
