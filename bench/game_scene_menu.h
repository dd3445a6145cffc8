#pragma once

// The content's game scene "Tolvan_Rubex" brought up on its chapter menu, as the menu's new game
// hands it over, for the benchmarks that time its frames.

#include <memory>
#include <string>
#include <utility>

#include "app/js_mediator.h"
#include "backend/prefs/online_player_prefs.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/resources/files.h"
#include "engine/resources/resources.h"
#include "foundation/texts.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/tolvan_savegame.h"
#include "game/shell/tolvan_user.h"
#include "game/shell/tolvan_user_handler.h"
#include "ui/panels/panel_supervisor.h"

namespace bench {
namespace game_scene {

using Panels = Core::Gui::PanelSupervision::PanelSupervisor;

inline constexpr float kFrame = 1.0f / 60;
inline constexpr double kBudgetSeconds = 1.0 / 60;
inline constexpr const char* kGameScene = "Tolvan_Rubex";
inline constexpr const char* kChapterMenu = "MainMenuPanel";

inline bool ChapterMenuUp() {
  return ScenarioMaster::Exists() && Panels::Exists() &&
         Panels::Instance().IsPanelShowing(kChapterMenu);
}

inline void TearDown() {
  engine::Engine::Reset();
  Core::Utilities::OnlinePlayerPrefs::ResetStatics();
  Core::Utilities::Texts::Reset();
  Core::JSMediator::ResetToDefaults();
}

// Loads the game scene as the menu's new game does and steps until the chapter menu has faded in
// and settled; false when it does not come up.
inline bool LoadGameSceneOnItsMenu() {
  engine::Debug::SetConsoleSinkEnabled(false);
  TearDown();
  // Nothing the scene asks of a server leaves the machine: a closed loopback port refuses it.
  const std::string nowhere = "http://127.0.0.1:9/";
  Core::JSMediator::SetAPIUrl(nowhere);
  Core::JSMediator::SetURLScoreDB(nowhere);
  Core::JSMediator::SetURLData(nowhere + "data-test/");
  engine::Application::SetContentPath(SIM_CONTENT_DIR);
  engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
  if (!engine::Scenes::LoadBuildList(SIM_CONTENT_DIR "/build.json")) return false;
  // The module's texts, as the start-up content hands them on before the menu.
  auto texts = engine::Files::ReadAllText(SIM_CONTENT_DIR
                                          "/platform/dovek/dovek_marlowgrove/Texts/Texts.xml");
  if (!texts) return false;
  Core::Utilities::Texts::Initialize("english", std::move(texts).Value());

  // A new game, made current without saving: no learner is signed in to store it for.
  auto user = std::make_unique<TolvanUser>();
  user->LocalUserID = "learner";
  auto savegame = std::make_shared<TolvanSavegame>();
  user->Savegames.push_back(savegame);
  user->SetCurrentSaveGame(savegame.get());
  TolvanUserHandler::Instance().SetCurrentUser(std::move(user));

  if (!engine::Scenes::LoadScene(kGameScene)) return false;
  for (int i = 0; i < 600 && !ChapterMenuUp(); ++i) engine::Engine::Step(kFrame);
  // The fade-in and the camera's move to the dock end well within two seconds.
  for (int i = 0; i < 120; ++i) engine::Engine::Step(kFrame);
  return ChapterMenuUp();
}

}  // namespace game_scene
}  // namespace bench
