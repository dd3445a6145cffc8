#pragma once

#include "characters/character_setup.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Core {

// The rig of the characters the scenario scripts steer. Here: its head look -- the target the
// head turns to and whether the eyes follow it.
class FuseCharacterSetup : public CharacterSetup {
 public:
  // The head turns to `target`; the body keeps its facing.
  void LookAtTrans(engine::Transform* target, bool enableEyeLogic);

  bool LookAtSpecificTrans() const { return lookAtSpecificTrans_; }
  bool UseEyeLogic() const { return useEyeLogic_; }
  // Null when none is set or the target is gone.
  engine::Transform* LookTarget() const;

 private:
  engine::Ref<engine::SceneObject> lookTarget_;
  engine::Vector3 tweekLookVector_{0, 0, 0};
  bool lookAtSpecificTrans_ = false;
  bool useEyeLogic_ = false;
};

}  // namespace Core
