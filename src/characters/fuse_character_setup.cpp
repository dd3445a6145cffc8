#include "characters/fuse_character_setup.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<FuseCharacterSetup>("Core.FuseCharacterSetup");
  return true;
}();

}  // namespace

void FuseCharacterSetup::LookAtTrans(engine::Transform* target, bool enableEyeLogic) {
  lookAtSpecificTrans_ = true;
  tweekLookVector_ = engine::Vector3(0, 0, 0);
  lookTarget_ = target ? &target->Owner() : nullptr;
  useEyeLogic_ = enableEyeLogic;
}

engine::Transform* FuseCharacterSetup::LookTarget() const {
  engine::SceneObject* object = lookTarget_.Get();
  return object ? &object->GetTransform() : nullptr;
}

}  // namespace Core
