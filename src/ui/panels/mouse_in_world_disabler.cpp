#include "ui/panels/mouse_in_world_disabler.h"

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"

namespace Core::Gui::PanelSupervision {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<MouseInWorldDisabler>(
      "Core.Gui.PanelSupervision.MouseInWorldDisabler");
  return true;
}();

// Class-wide: the registrations outlive scenes; a destroyed collider reads as not registered.
engine::Ref<engine::BoxCollider> boxColliderMainCam;
engine::Ref<engine::BoxCollider> boxColliderCustomCam;

}  // namespace

engine::BoxCollider* MouseInWorldDisabler::MainCamCollider() { return boxColliderMainCam.Get(); }

engine::BoxCollider* MouseInWorldDisabler::CustomCamCollider() {
  return boxColliderCustomCam.Get();
}

void MouseInWorldDisabler::Block() { Switch(true); }

void MouseInWorldDisabler::UnBlock() { Switch(false); }

void MouseInWorldDisabler::Switch(bool on) {
  for (engine::BoxCollider* collider : {boxColliderMainCam.Get(), boxColliderCustomCam.Get()}) {
    if (collider) collider->SetEnabled(on);
  }
}

void MouseInWorldDisabler::Start() {
  engine::SceneObject* parent = Owner().Parent();
  if (!parent) {
    // Without a parent there is no camera to belong to.
    engine::Debug::LogWarning("MouseInWorldDisabler must be placed below a camera", this);
    return;
  }
  auto* collider = Owner().GetComponentInChildren<engine::BoxCollider>(false);
  const bool custom = parent->Name() == kCustomCameraName;
  // The cinematic camera's disabler is not needed once its collider is registered.
  if (custom) engine::Destroy(this);
  if (!collider) {
    engine::Debug::LogWarning("MouseInWorldDisabler finds no box collider", this);
    return;
  }
  (custom ? boxColliderCustomCam : boxColliderMainCam) = collider;
  collider->SetEnabled(false);
}

}  // namespace Core::Gui::PanelSupervision
