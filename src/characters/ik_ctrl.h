#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace Core {

// Pins a character's hands to two scene objects through the animator's hand IK goals: in each IK
// pass a set hand object gives its goal full weight at its position (with the position switch)
// and its rotation (with the rotation switch).
class IKCtrl : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> rightHandObject;
  engine::Ref<engine::SceneObject> leftHandObject;
  bool position = false;
  bool rotation = false;

  engine::SceneObject* RightHandObject() const { return rightHandObject.Get(); }
  void SetRightHandObject(engine::SceneObject* value) { rightHandObject = value; }
  engine::SceneObject* LeftHandObject() const { return leftHandObject.Get(); }
  void SetLeftHandObject(engine::SceneObject* value) { leftHandObject = value; }
  bool PositionOn() const { return position; }
  void SetPositionOn(bool value) { position = value; }
  bool RotationOn() const { return rotation; }
  void SetRotationOn(bool value) { rotation = value; }

  engine::Animator* Animator() const { return animator_.Get(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void IKPass(int layer);

  engine::Ref<engine::Animator> animator_;
  int ikListener_ = 0;
};

}  // namespace Core
