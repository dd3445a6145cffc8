/*
 * Reloads the active scene on request, guarded by a static flag that the new scene's component
 * clears, and makes the method callable by name.
 */
#include "foundation/reload_current_scene.h"

#include "app/persistent_call.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"

namespace Core::PropertyBindingSystem {
namespace {

// Registration happens as a side effect of initialising this constant, before Reload is looked up
// by name.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<ReloadCurrentScene>(
      "Core.PropertyBindingSystem.ReloadCurrentScene");
  PersistentCall::RegisterMethod<ReloadCurrentScene>(
      "Reload", [](ReloadCurrentScene& r, const engine::Value&) { r.Reload(); });
  return true;
}();

}  // namespace

SceneEvent<>& ReloadCurrentScene::OnBeforeSceneReload() {
  static SceneEvent<> event;
  return event;
}

void ReloadCurrentScene::Reload() {
  if (isReloading_) return;
  OnBeforeSceneReload().Invoke();
  // Set before loading, because a component waking in the new scene clears it; set afterwards, it
  // could stay on.
  isReloading_ = true;
  engine::Scene* active = engine::Scenes::GetActiveScene();
  if (!active || !engine::Scenes::LoadScene(active->buildIndex(), engine::LoadSceneMode::Single)) {
    engine::Debug::LogError("ReloadCurrentScene: the active scene could not be reloaded", this);
    // No new scene will wake to clear the flag after a failure.
    isReloading_ = false;
  }
}

}  // namespace Core::PropertyBindingSystem
