#include "characters/ik_ctrl.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<IKCtrl>("Core.IKCtrl")
      .Field("rightHandObject",
             [](IKCtrl& c, const nlohmann::json& j) {
               c.rightHandObject = engine::SceneFile::ResolveRef(j);
             })
      .Field("leftHandObject",
             [](IKCtrl& c, const nlohmann::json& j) {
               c.leftHandObject = engine::SceneFile::ResolveRef(j);
             })
      .Field("position", &IKCtrl::position)
      .Field("rotation", &IKCtrl::rotation);
  return true;
}();

}  // namespace

void IKCtrl::Start() {
  animator_ = Owner().GetComponent<engine::Animator>();
  if (engine::Animator* animator = animator_.Get())
    ikListener_ = animator->AddIKPassListener([this](int layer) { IKPass(layer); });
}

void IKCtrl::OnDestroy() {
  if (engine::Animator* animator = animator_.Get()) animator->RemoveIKPassListener(ikListener_);
  ikListener_ = 0;
}

void IKCtrl::IKPass(int /*layer*/) {
  engine::Animator* animator = animator_.Get();
  if (!animator) return;
  const auto pin = [&](engine::AvatarIKGoal goal, const engine::SceneObject* object) {
    if (!object) return;
    const engine::Transform& t = object->GetTransform();
    if (position) {
      animator->SetIKPositionWeight(goal, 1.0f);
      animator->SetIKPosition(goal, t.position());
    }
    if (rotation) {
      animator->SetIKRotationWeight(goal, 1.0f);
      animator->SetIKRotation(goal, t.rotation());
    }
  };
  pin(engine::AvatarIKGoal::RightHand, rightHandObject.Get());
  pin(engine::AvatarIKGoal::LeftHand, leftHandObject.Get());
}

}  // namespace Core
