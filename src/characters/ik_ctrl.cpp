/*
 * Makes the hand-pinning component buildable from scenes and drives the animator's hand goals.
 * Start registers a listener on the animator of its own object, and that listener runs IKPass,
 * which reads the targets and switches afresh, so a change counts from the next pass.
 */
#include "characters/ik_ctrl.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace Characters {
namespace {

const bool kRegistered = [] {
  // Scenes written for the framework name it "Core.IKCtrl"; both names build this one type.
  engine::TypeRegistry::Register<IKCtrl>("Core.IKCtrl");
  // Builds the reader for one reference field: the JSON value is resolved to an object and stored
  // in the member that the pointer selects.
  const auto object = [](engine::Ref<engine::SceneObject> IKCtrl::*member) {
    return [member](IKCtrl& c, const nlohmann::json& j) {
      c.*member = engine::SceneFile::ResolveRef(j);
    };
  };
  engine::TypeRegistry::Register<IKCtrl>("Core.Characters.IKCtrl")
      .Field("rightHandObject", object(&IKCtrl::rightHandObject))
      .Field("leftHandObject", object(&IKCtrl::leftHandObject))
      .Field("position", &IKCtrl::position)
      .Field("rotation", &IKCtrl::rotation)
      .Field("positionOn", &IKCtrl::position)
      .Field("rotationOn", &IKCtrl::rotation);
  return true;
}();

}  // namespace

void IKCtrl::Start() {
  animator_ = Owner().GetComponent<engine::Animator>();
  if (engine::Animator* animator = animator_.Get())
    ikListener_ = animator->AddIKPassListener([this](int layer) { IKPass(layer); });
}

void IKCtrl::OnDestroy() {
  // The listener captures this, so it must be gone before the component is.
  if (engine::Animator* animator = animator_.Get()) animator->RemoveIKPassListener(ikListener_);
  ikListener_ = 0;
}

void IKCtrl::IKPass(int /*layer*/) {
  // A switched-off component holds nothing: the pass has already released the hands.
  if (!isActiveAndEnabled()) return;
  engine::Animator* animator = animator_.Get();
  if (!animator) return;
  // A missing target returns before its goal is touched, which leaves the other hand free to be
  // pinned.
  const auto pin = [&](engine::AvatarIKGoal goal, const engine::SceneObject* object) {
    if (!object) return;
    const engine::Transform& t = object->GetTransform();
    // Weight and value are set together; with the switch off neither is written, so the goal keeps
    // the released state the pass began with.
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

}  // namespace Characters
}  // namespace Core
