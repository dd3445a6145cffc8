#pragma once

#include "app/scene_event.h"
#include "engine/core/component.h"

namespace Core::PropertyBindingSystem {

// Reloads the active scene once, for wiring to a button.
class ReloadCurrentScene : public engine::Component {
 public:
  // Raised before a reload starts.
  static SceneEvent<>& OnBeforeSceneReload();
  // Set from a reload until a ReloadCurrentScene wakes (in the new scene).
  static bool IsReloading() { return isReloading_; }

  // Loads the active scene again by its build index, replacing the loaded
  // scenes; nothing while a reload is under way. A reload that cannot start
  // (the scene is not in the build list) is logged and does not block later ones.
  void Reload();

  void Awake() override { isReloading_ = false; }

 private:
  static inline bool isReloading_ = false;
};

}  // namespace Core::PropertyBindingSystem
