#pragma once

#include <string>

#include "game/scenarios/scenario_base.h"
#include "game/scenarios/story_steps.h"

// The second chapter's opening: the learner meets the CO in the conference room to prepare the
// safety inspections, the CO leaves, the learner leaves, a text about the ship's front shows on
// black and the galley inspection follows.
class ScPartTwoPreInspectionMeeting : public ScenarioBase {
 public:
  static constexpr const char* kEnter = "_Enter";
  static constexpr const char* kMeetingStarts = "_MeetingStarts";
  static constexpr const char* kLeaveRoom = "_LeaveRoom";
  static constexpr const char* kMeetingDialog = "MeetingDialog";
  static constexpr const char* kMeetingEnds = "MeetingEnds";
  static constexpr const char* kWalkOut = "WalkOut";
  static constexpr const char* kMeeting = "16_InspectionMeetinPreparation";
  static constexpr const char* kNotHandled = "action not handeled";

  // Any event but those of the table does nothing beyond the shift.
  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;

 private:
  void FirstScenarioEvent();
  void Enter();
  void MeetingStarts();
  void MeetingDialog();
  void MeetingEnds();
  void WalkOut();

  StormSteps steps_{*this};
};
