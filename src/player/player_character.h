#pragma once

#include <vector>

#include "app/message.h"
#include "characters/model.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class Camera;
class CharacterController;
class SceneObject;
}  // namespace engine

namespace Core {

// The learner's visible body. In first person it is hidden from the learner's camera (it stands on
// layer 10, which the camera then leaves out) and follows the learner; a conversation leaves it
// standing, facing the partner, and shows it whenever the camera is away from its head, so a
// cinematic camera can look at the learner from outside. Once the conversation has ended and the
// camera is back in its head, it returns to first person.
class PlayerCharacter : public Model {
 public:
  enum class Perspective { FirstPerson = 0, ThirdPerson = 1 };

  static constexpr int kPlayerLayer = 10;
  // Nearer than this to the head, the camera is in the body.
  static constexpr float kHeadDistance = 0.5f;

  Perspective State = Perspective::FirstPerson;
  engine::Ref<engine::SceneObject> followedBody;
  bool endingConversation = false;
  // Objects hidden for the third-person view; shown again on return.
  std::vector<engine::Ref<engine::SceneObject>> walls;
  int allLayers = -1;
  int excludePlayerLayer = ~(1 << kPlayerLayer);

  void StartThirdPerson() { State = Perspective::ThirdPerson; }
  void EndThirdPerson() { State = Perspective::FirstPerson; }
  // Shows or hides the body in the learner's camera.
  void Display(bool display);
  bool IsDisplaying() const { return isDisplaying_; }
  // Hides the first object with a renderer that a ray from `from` meets within `distance` (when
  // that is at least 0.5), so the third-person view is not blocked.
  void CheckForWall(const engine::Vector3& from, const engine::Vector3& direction, float distance);
  const engine::Vector3& ActualLookAt() const { return actualLookAt_; }

  void DialogStartHandler(const MessageSystem::MessageData& payload);
  void DialogEndHandler(const MessageSystem::MessageData& payload);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void HeadLook(int layer);
  engine::Vector3 LookTarget() const;
  // The camera that draws the learner's first-person view; null without one.
  static engine::Camera* FirstPersonCamera();

  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::CharacterController> controller_;
  engine::Vector3 actualLookAt_{0, 0, 0};
  engine::Vector3 lookVelocity_{0, 0, 0};  // x, y and z smoothing velocities
  bool isDisplaying_ = true;
  bool busRegistered_ = false;
  int ikListener_ = -1;
};

}  // namespace Core
