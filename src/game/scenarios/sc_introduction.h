#pragma once

#include <string>

#include "game/scenarios/scenario_base.h"
#include "game/scenarios/story_steps.h"

// The opening of the first chapter: the camera glides over the harbour, a foghorn sounds, a text
// on half of the screen tells the learner their role, and a button lets them go on to the
// morning meeting.
class ScPartOneIntroduction : public ScenarioBase {
 public:
  static constexpr const char* kGoToMorningMeeting = "GoToMorningMeeting";
  static constexpr const char* kCameraStart = "CameraViewStart";
  static constexpr const char* kCameraEnd = "CameraViewEnd";
  static constexpr const char* kHarbour = "Harbour";
  static constexpr const char* kTextPanel = "HalfScreenText";
  static constexpr const char* kButtonPanel = "GoToNextStoryEventButton";
  static constexpr const char* kRoleText = "intro_playersrole";
  static constexpr float kGlideSeconds = 15.0f;
  static constexpr float kFoghornAt = 3.0f;
  static constexpr float kTextAt = 7.0f;
  static constexpr float kButtonAt = 10.0f;

  // Any event but the two below does nothing beyond the shift and its log line.
  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;

 private:
  void FirstScenarioEvent();
  void GoToMorningMeeting();

  StorySteps steps_{*this};
};
