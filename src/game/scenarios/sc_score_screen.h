#pragma once

#include "game/scenarios/scenario_base.h"

// The scenario that closes every chapter but the last. A failed chapter shows the chapter-fail
// screen and reports the playthrough; a successful one shows the chapter-end screen, stores the
// chapter's results and opens the next chapter, then shows the behaviour scores, which reports
// the playthrough. Its last step returns the game scene to the menu behind the blackout.
class ScScoreScreen : public ScenarioBase {
 public:
  static constexpr const char* kChapterFailScreen = "GoToChapterFailScreen";
  static constexpr const char* kChapterEndScreen = "GoToChapterEndScreen";
  static constexpr const char* kScoreScreen = "GoToScoreScreen";
  static constexpr const char* kScoreScreenFinal = "GoToScoreScreenFinal";
  static constexpr const char* kStartScreen = "GoToStartScreen";

  static constexpr const char* kFailPanel = "ChapterFailScreen";
  static constexpr const char* kEndPanel = "ChapterEndScreen";
  static constexpr const char* kScorePanel = "ScoreScreen";
  static constexpr const char* kNextButtonPanel = "GoToNextStoryEventButton";
  static constexpr const char* kCameraPosition = "ZeroRot";
  static constexpr const char* kAmbience = "morvaloop";
  static constexpr float kScorePanelDelay = 1.0f;
  static constexpr float kGoHomeDelay = 2.0f;

  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;

 private:
  void FirstScenarioEvent();
  void ShowChapterFailScreen();
  void ShowChapterEndScreen();
  void ShowScoreScreen();
  void GoToStartScreen();
};
