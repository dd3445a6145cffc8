/*
 * Puts the ship at the dock behind the chapter menu. Starting it sets sea, camera, image effect,
 * character sizes and music at once, while the menu panel follows through a delayed step. Both
 * views go through one camera cut, and the front view can also be called by its registered name,
 * "ViewFront".
 */
#include "game/scenarios/sc_main_menu.h"

#include "app/persistent_call.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/image_effects.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/scenario_master.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "ui/panels/panel_supervisor.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ScMainMenu>("ScMainMenu").BaseType<ScenarioBase>();
  Core::PersistentCall::RegisterMethod<ScMainMenu>(
      "ViewFront", [](ScMainMenu& menu, const engine::Value&) { menu.ViewFront(); });
  return true;
}();

}  // namespace

void ScMainMenu::StartScenario() {
  ScenarioBase::StartScenario();
  // The menu always shows the detailed sea, whatever the scenario's dressing flag says.
  ScenarioMaster& master = ScenarioMaster::Instance();
  if (master.advancedWater) master.advancedWater->SetActive(true);
  CutTo(kDockView);
  // The step belongs to this scenario: if the menu ends within the 2 s, the panel does not appear
  // over the chapter that follows.
  Delayed(kMenuDelay,
          [] { Core::Gui::PanelSupervision::PanelSupervisor::Instance().ShowPanel(kMenuPanel); });
  if (auto* effect = ScenarioMaster::CameraVignette(*this)) effect->SetEnabled(true);
  // Characters shrunk by the epilogue stand at full size again.
  CharacterGetter::Instance().ResetAllToOrignialSize();
  Core::AudioManager::Instance().PlayAmbienceByname("introMusic", true, 1.0f, -1.0f);
}

void ScMainMenu::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  // A dialog end that arrives after the menu has stopped must not reach the base handler.
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
}

void ScMainMenu::ViewFront() { CutTo(kFrontView); }

void ScMainMenu::CutTo(const char* camPos) const {
  WithCamPos(camPos, [](engine::Transform& position) {
    Core::CustomCameraControl::Instance().MoveTo(position, 0.0f, false, true);
  });
}
