#pragma once

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "foundation/highlander.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Core {

class IPlayerController;

// Points at the learner's body and its controller, for code that only needs where the learner is
// (found or made on first use, like every singleton service).
class PlayerEntity : public Utilities::Highlander<PlayerEntity> {
 public:
  // Scene setting: the learner's object.
  engine::Ref<engine::SceneObject> playerReference;

  // The learner's transform; null without a reference.
  static engine::Transform* Reference();
  // The reference's world position; without one an error and the zero vector.
  static engine::Vector3 Position();
  // The controller on the reference's object; null when it has none.
  static IPlayerController* Controller();

  // What the scene editor does when the component is added or reset: its own object when that
  // carries a controller, else the first controller's object in the scene, else the object named
  // "Player"; otherwise the reference stays as it was.
  void ChooseReference();

 private:
  // Refreshed by every read of Position, so callers that keep it see the latest reference.
  static inline engine::Ref<engine::SceneObject> s_playerReference;
};

}  // namespace Core
