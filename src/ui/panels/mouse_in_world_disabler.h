#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class BoxCollider;
}

namespace Core::Gui::PanelSupervision {

// A manual world block: placed below a camera next to a box collider covering its view, it
// registers that collider (switched off) for the player camera, or for the cinematic camera
// when its parent is "CustomCamera". Block() switches both registered colliders on, so pointer
// rays into the world stop at them; UnBlock() switches them off.
class MouseInWorldDisabler : public engine::Component {
 public:
  static constexpr const char* kCustomCameraName = "CustomCamera";

  static void Block();
  static void UnBlock();
  static engine::BoxCollider* MainCamCollider();
  static engine::BoxCollider* CustomCamCollider();

  void Start() override;

 private:
  static void Switch(bool on);
};

}  // namespace Core::Gui::PanelSupervision
