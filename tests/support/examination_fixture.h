#pragma once

#include <initializer_list>
#include <map>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/scenarios/action_wheel.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/misc_stepped_panel.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/floating_text_spawner.h"

namespace testsupport {

// What a game scene needs for examining a thing in a room.

// The action wheel of a game scene: its supervised panel "ActionWheel" (transitions of
// `transitionSeconds`) with the wheel and one switched-off option button per name, which land in
// `options` by name.
inline ActionWheel* AddActionWheel(engine::Scene* scene,
                                   Core::Gui::PanelSupervision::PanelSupervisor& panels,
                                   float transitionSeconds,
                                   std::initializer_list<const char*> optionNames,
                                   std::map<std::string, engine::ui::Button*>& options) {
  engine::SceneObject* wheelObject = engine::SceneObject::Create("ActionWheel", scene);
  auto* wheelPanel = wheelObject->AddComponent<SteppedPanel>();
  wheelPanel->transitionDuration = transitionSeconds;
  wheelPanel->Init();
  panels.AddPanel(*wheelPanel);
  auto* wheel = wheelObject->AddComponent<ActionWheel>();
  for (const char* name : optionNames) {
    engine::SceneObject* option = engine::SceneObject::CreateChild(name, *wheelObject);
    options[name] = option->AddComponent<engine::ui::Button>();
    option->SetActive(false);
  }
  return wheel;
}

// The learner of a game scene with the cinematic camera ("Cinematic") that examinations move;
// its camera control goes to `camera` and the camera's object to `cinematic`.
inline Core::Player* AddLearnerWithCinematicCamera(engine::Scene* scene,
                                                   Core::CustomCameraControl*& camera,
                                                   engine::SceneObject*& cinematic) {
  engine::SceneObject* learner = engine::SceneObject::Create("Learner", scene);
  learner->AddComponent<Core::PlayerControl>();
  Core::Player* player = learner->AddComponent<Core::Player>();
  camera = learner->AddComponent<Core::CustomCameraControl>();
  cinematic = engine::SceneObject::Create("Cinematic", scene);
  camera->customCamera = cinematic;
  player->SetCustomCameraControl(camera);
  return player;
}

// How many floating texts reading `text` wait or show ("Already decided" and the like).
inline int FloatingTextCount(const std::string& text) {
  int n = 0;
  auto& spawner = Core::FloatingTextSpawner::Instance();
  for (const auto& info : spawner.PendingTexts()) n += info.Text() == text;
  for (const auto& shown : spawner.ActiveTexts()) n += shown.info.Text() == text;
  return n;
}

}  // namespace testsupport
