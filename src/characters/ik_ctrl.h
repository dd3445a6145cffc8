#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace Core {
namespace Characters {

// Pins a character's hands to objects in the world through the animator's hand IK goals. In each
// IK pass of its animator (once per layer that runs the pass) a set hand object gives its goal
// full weight at the object's position (with the position switch) and its rotation (with the
// rotation switch). The component only ever sets weights to 1; the animator starts every pass with
// the goals released, so a hand whose object is cleared or destroyed, or a component that is
// switched off, gives the hand back to its animation in the next pass.
//
// The framework's rigs and the game's scenes share this one component: the fields carry the
// framework's names, the accessors the game's.
class IKCtrl : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> rightHandObject;
  engine::Ref<engine::SceneObject> leftHandObject;
  bool position = false;  // the game's PositionOn
  bool rotation = false;  // the game's RotationOn

  engine::SceneObject* RightHandObject() const { return rightHandObject.Get(); }
  void SetRightHandObject(engine::SceneObject* value) { rightHandObject = value; }
  engine::SceneObject* LeftHandObject() const { return leftHandObject.Get(); }
  void SetLeftHandObject(engine::SceneObject* value) { leftHandObject = value; }
  bool PositionOn() const { return position; }
  void SetPositionOn(bool value) { position = value; }
  bool RotationOn() const { return rotation; }
  void SetRotationOn(bool value) { rotation = value; }

  // The animator of its own object, taken when it starts; null before, or without one.
  engine::Animator* Animator() const { return animator_.Get(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void IKPass(int layer);

  engine::Ref<engine::Animator> animator_;
  int ikListener_ = 0;
};

}  // namespace Characters

// The framework's rigs name it without the sub-namespace.
using Characters::IKCtrl;

}  // namespace Core
