/*
 * Plays the screens at a chapter's end as a chain of story events. The first event prepares the
 * scene and, without waiting for input, goes on to the fail or the end screen; from there each
 * screen names its successor and waits. A failure leads straight home, a success passes through
 * the scores first. Panels are reached by name through the supervisor, chapter results through a
 * manager that may be absent.
 */
#include "game/scenarios/sc_score_screen.h"

#include <string>

#include "app/c.h"
#include "app/string_extensions.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/chapter_state_manager.h"
#include "player/custom_camera_control.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using Panels = Core::Gui::PanelSupervision::PanelSupervisor;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ScScoreScreen>("ScScoreScreen").BaseType<ScenarioBase>();
  return true;
}();

void Show(const char* panel) { Panels::Instance().ShowPanel(panel); }
void Hide(const char* panel) { Panels::Instance().HidePanel(panel); }

// The screens the learner steps through are easy to spot in the log.
void LogScreen(const std::string& event) {
  engine::Debug::LogWarning(Core::Extension::StringExtensions::C(event, Core::Extension::C::Cyan));
}

// The chapter bookkeeping lives in the game scene; without it the screens still run.
ChapterStateManager* Bookkeeping() {
  // Callers must check for null. Each call logs, so a chapter's end without the manager gives two
  // errors: one from the first event, one from the fail or end screen.
  if (ChapterStateManager::Exists()) return &ChapterStateManager::Instance();
  engine::Debug::LogError("ScScoreScreen: the game scene has no chapter state manager");
  return nullptr;
}

}  // namespace

void ScScoreScreen::DoNextStoryEvent() {
  ScenarioBase::DoNextStoryEvent();
  const std::string& event = CurrentStoryEvent();
  if (event == kFirstScenarioEvent) {
    FirstScenarioEvent();
  } else if (event == kChapterFailScreen) {
    LogScreen(event);
    ShowChapterFailScreen();
  } else if (event == kChapterEndScreen) {
    LogScreen(event);
    ShowChapterEndScreen();
  } else if (event == kScoreScreen) {
    LogScreen(event);
    ShowScoreScreen();
  } else if (event == kScoreScreenFinal) {
    ShowScoreScreen();
  } else if (event == kStartScreen) {
    GoToStartScreen();
  }
}

void ScScoreScreen::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  // The action's own text becomes the pending event and replaces the one the current screen had
  // named; a text that matches no branch leaves the screens as they are.
  SetNextStoryEvent(action);
  ProgressWhenAllowed();
}

void ScScoreScreen::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  SetCurrentStoryEvent(NextStoryEvent());
  ProgressWhenAllowed();
}

void ScScoreScreen::FirstScenarioEvent() {
  ScenarioMaster& master = ScenarioMaster::Instance();
  if (engine::SceneObject* backdrop = activateOnFristEvent.Get()) backdrop->SetActive(true);
  if (engine::SceneObject* weather = master.badWeather.Get()) weather->SetActive(false);
  Core::AudioManager::Instance().PlayAmbienceByname(kAmbience, true, 1.0f, -1.0f);
  WithCamPos(kCameraPosition, [](engine::Transform& position) {
    Core::CustomCameraControl::Instance().MoveTo(position, 0.0f, false, true);
  });
  Hide("Hud");
  // The sums are brought up to date before the fail screen can reload the saved state.
  if (ChapterStateManager* chapters = Bookkeeping()) chapters->UpdateTolvanScoreSums();
  SetNextStoryEvent(master.LastchapterFailed() ? kChapterFailScreen : kChapterEndScreen);
  DoNextStoryEvent();
}

void ScScoreScreen::ShowChapterFailScreen() {
  Show(kFailPanel);
  Show(kNextButtonPanel);
  if (ChapterStateManager* chapters = Bookkeeping()) {
    // Must stay ahead of the reload, so the playthrough is reported while the chapter's results
    // are still there.
    chapters->SavePlaythrough();
    // Throws away what the failed chapter gathered.
    chapters->UpdateStateFromSaveGame();
  }
  SetNextStoryEvent(kStartScreen);
}

void ScScoreScreen::ShowChapterEndScreen() {
  Show(kEndPanel);
  Show(kNextButtonPanel);
  // With SignOn just played, SignOn becomes Finished and PreInspection Open, while later chapters
  // stay Closed. The playthrough is not reported yet.
  if (ChapterStateManager* chapters = Bookkeeping()) chapters->OpenNextChapter();
  SetNextStoryEvent(kScoreScreen);
}

void ScScoreScreen::ShowScoreScreen() {
  // Also reports the playthrough, which on the successful path therefore happens at the press that
  // leaves the chapter-end screen.
  ScenarioMaster::Instance().PopulateScoreScreen();
  // The button goes as well and returns with the scores after 1 s, so it cannot be used to skip
  // them before they appear.
  Hide(kNextButtonPanel);
  Hide(kFailPanel);
  Hide(kEndPanel);
  Delayed(kScorePanelDelay, [] {
    Show(kScorePanel);
    Show(kNextButtonPanel);
  });
  SetNextStoryEvent(kStartScreen);
}

void ScScoreScreen::GoToStartScreen() {
  Show(ScenarioMaster::kBlackOutPanel);
  // The driver may be destroyed during the 2 s wait, so the callback holds a reference it can
  // test; if the driver is gone, the panels are still hidden and the reset is skipped.
  engine::Ref<ScenarioMaster> master(&ScenarioMaster::Instance());
  Delayed(kGoHomeDelay, [master] {
    // The screens live in the game scene, which stays: under the blackout they go, so the menu
    // does not come back with the last chapter's scores over it.
    for (const char* panel : {kFailPanel, kEndPanel, kScorePanel, kNextButtonPanel}) Hide(panel);
    if (ScenarioMaster* live = master.Get()) live->ResetAndGoHome();
  });
}
