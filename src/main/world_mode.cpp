#include "main/world_mode.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "app/brisdal_sim.h"
#include "app/command_line_utility.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "app/message.h"
#include "app/message_bus.h"
#include "characters/character.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "main/launch_argument.h"
#include "player/cursor_data.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/pointer.h"
#include "scoring/arrow_nav.h"
#include "scoring/mission.h"
#include "scoring/mission_objective.h"
#include "ui/widgets/award_box.h"
#include "ui/widgets/info_box_manager.h"
#include "ui/widgets/mouse_drawing.h"

namespace {

void OnDialogEnd(const Core::MessageSystem::MessageData&) { WorldMode::ReturnCameraToLearner(); }

// The image that the software cursor draws; when it draws none (or the scene has none) the system
// cursor shows, with the top of the pointer's cursor stack, where the crew's talk bubble goes.
std::string CursorImageName() {
  engine::SpritePtr image;
  if (auto* drawing = engine::Scenes::FindObjectOfType<Core::MouseDrawing>()) {
    image = drawing->ImageToDraw();
  }
  if (!image && !Core::Pointer::CursorImages().empty() && Core::Pointer::CursorImages().back()) {
    image = Core::Pointer::CursorImages().back()->Sprite();
  }
  return image && !image->name.empty() ? image->name : "default";
}

// A text as one short line: runs of white space (the award box's paragraph break among them)
// become one blank, and the ends are trimmed.
std::string OneLine(const std::string& text) {
  std::string line;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      blank = !line.empty();
      continue;
    }
    if (blank) line += ' ';
    blank = false;
    line += c;
  }
  return line;
}

// The award box on show during its life: its text and the level of its medal.
std::string AwardText() {
  for (Core::AwardBox* box : engine::Scenes::FindObjectsOfType<Core::AwardBox>()) {
    if (box->LifeTime() <= 0 || box->Text().empty()) continue;
    return OneLine(box->Text()) + " (medal " + std::to_string(box->Level()) + ")";
  }
  return {};
}

// The objective texts of the learner's missions that a view would list: visible missions, the
// objectives of their current phase, less those whose description hides them.
std::string ObjectivesText() {
  Core::Player* player = Core::Player::Instance();
  if (!player) return {};
  std::string all;
  for (const auto& mission : player->Missions()) {
    if (!mission || !mission->ShowInGUI || !mission->Visible || !mission->CurrentPhase) continue;
    for (const auto& objective : mission->CurrentPhase->Objectives) {
      if (!objective || objective->Status == Core::ObjectiveStatus::None) continue;
      if (objective->DescriptionFromData == Core::Mission::HIDE_MISSION_OBJECTIVE) continue;
      if (!all.empty()) all += " | ";
      all += OneLine(objective->GetObjectiveText());
    }
  }
  return all;
}

// The hub of the scenes now loaded, or null. A hub has existed once the game ran; after the menu
// scene is loaded alone there is none, and asking for it every frame would log its absence every
// frame.
Core::BrisdalSim* HubInScene() {
  const bool here =
      Core::BrisdalSim::Exists() && engine::Scenes::Find(Core::BrisdalSim::kObjectName);
  return here ? Core::BrisdalSim::Instance() : nullptr;
}

// Where the mission arrow points while it shows: "at (x, y, z)", as the learner's line gives
// positions; empty while it is hidden or the scene has none.
std::string ArrowText() {
  Core::BrisdalSim* hub = HubInScene();
  Core::ArrowNav* navigator = hub ? hub->ArrowNav().Get() : nullptr;
  Core::NavigationArrow* arrow = navigator ? navigator->mainArrow.Get() : nullptr;
  if (!arrow || !arrow->IsVisible()) return {};
  char text[96];
  std::snprintf(text, sizeof text, "at (%.2f, %.2f, %.2f)", arrow->point.x, arrow->point.y,
                arrow->point.z);
  return text;
}

}  // namespace

std::optional<std::string> WorldMode::Requested(const std::vector<std::string>& launchArguments) {
  return LaunchArgumentValue(launchArguments, "scene:");
}

bool WorldMode::Begin() {
  // Without the sign-in a launch argument stands in for the hosting page: the company key
  // ("companyname=dovek") names the company's resources, its mission script among them.
  std::string company;
  if (Core::CommandLineUtility::TryGetArg("companyname", company) && !company.empty()) {
    Core::JSMediator::SetCompanyName(company);
  }
  const auto& scenes = engine::Scenes::BuildList();
  if (std::find(scenes.begin(), scenes.end(), scene_) == scenes.end()) {
    std::cerr << "scene: the build list has no scene named \"" << scene_ << "\"\n";
    return false;
  }
  if (!engine::Scenes::LoadScene(scene_)) {
    std::cerr << "scene: the scene \"" << scene_ << "\" cannot be loaded\n";
    return false;
  }
  return true;
}

void WorldMode::AfterFrame() {
  // The scene brings its own carrier and with it the bus; listen to each new one once.
  if (!Core::DataCarrier::Exists()) return;
  Core::MessageSystem::MessageBus& bus = Core::DataCarrier::Instance().MessageBus();
  if (&bus == listeningTo_) return;
  bus.Register(Core::MessageSystem::Message::Type::DIALOG_END, &OnDialogEnd);
  listeningTo_ = &bus;
}

void WorldMode::ReturnCameraToLearner() {
  if (!Core::CustomCameraControl::Exists()) return;
  Core::CustomCameraControl& camera = Core::CustomCameraControl::Instance();
  if (camera.IsCustomCameraActive()) camera.MoveToPlayer(kReturnBlendTime);
}

std::vector<engine::ui::TerminalPresenter::Notice> WorldMode::Notices() {
  Core::BrisdalSim* hub = HubInScene();
  Core::InfoBoxManager* info = hub ? hub->InfoBoxManager().Get() : nullptr;
  return {{"cursor", CursorImageName()},
          {"info", info ? info->ShownText() : std::string()},
          {"award", AwardText()},
          {"objectives", ObjectivesText()},
          {"arrow", ArrowText()}};
}

engine::SceneObject* WorldMode::Learner() {
  Core::Player* player = Core::Player::Instance();
  return player ? &player->Owner() : nullptr;
}

std::vector<engine::ui::TerminalPresenter::Sighting> WorldMode::Sightings() {
  std::vector<engine::ui::TerminalPresenter::Sighting> all;
  for (Core::Character* character : engine::Scenes::FindObjectsOfType<Core::Character>()) {
    engine::SceneObject* head = character->head.Get();
    engine::SceneObject& at = head ? *head : character->Owner();
    all.push_back({character->Owner().Name(), at.GetTransform().position()});
  }
  engine::Scenes::ForEachObject(
      [&all](engine::SceneObject& object) {
        if (!object.CompareTag("ClickInteraction")) return;
        all.push_back({object.Name(), engine::ui::TerminalPresenter::AimPoint(object)});
      },
      false);
  return all;
}
