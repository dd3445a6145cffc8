/*
 * After each scene load, switches the water object off and on again, with a pause before each
 * step.
 */
#include "game/shell/water_sel_enable.h"

#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<WaterSelEnable>("WaterSelEnable")
      .Field("Water", [](WaterSelEnable& w,
                         const nlohmann::json& v) { w.Water = engine::SceneFile::ResolveRef(v); })
      .Field("turn", &WaterSelEnable::turn);
  return true;
}();

}  // namespace

void WaterSelEnable::Start() {
  // A second Start must not add a second handler, which would run the blink twice per load.
  if (subscription_) return;
  subscription_ = engine::Scenes::sceneLoaded.Add(
      [this](engine::Scene&, engine::LoadSceneMode) { StartRoutine(Blink()); });
}

void WaterSelEnable::OnDestroy() {
  // The handler captures this, so it must not outlive the component.
  if (subscription_) engine::Scenes::sceneLoaded.Remove(subscription_);
  subscription_ = 0;
}

engine::Routine WaterSelEnable::Blink() {
  co_await engine::WaitForSeconds(kStepSeconds);
  if (engine::SceneObject* water = Water.Get()) {
    water->SetActive(false);
  } else {
    engine::Debug::LogWarning("WaterSelEnable: no water object to switch", this);
  }
  co_await engine::WaitForSeconds(kStepSeconds);
  // The reference is looked up again because the object may have gone during the wait.
  if (engine::SceneObject* water = Water.Get()) water->SetActive(true);
}
