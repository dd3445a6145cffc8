#pragma once

#include "game/scenarios/scenario_base.h"

// The scenario of the game scene's menu state: the ship at the dock behind the chapter menu and
// the intro music. It has no story of its own; it runs until the learner starts a chapter.
class ScMainMenu : public ScenarioBase {
 public:
  static constexpr const char* kDockView = "LookAtDock";
  static constexpr const char* kFrontView = "LookAtFront";
  static constexpr const char* kMenuPanel = "MainMenuPanel";
  static constexpr float kMenuDelay = 2.0f;

  void StartScenario() override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;
  // UI entry: cuts the cinematic camera to the front view.
  void ViewFront();

 private:
  void CutTo(const char* camPos) const;
  // Shows the chapter menu as it stands now.
  static void ShowChapterMenu();
};
