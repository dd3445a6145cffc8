#pragma once

#include <string>

#include "game/scenarios/story_steps.h"
#include "game/scenarios/scenario_base.h"

// The last chapter's first scene: the Captain, the chief officer and the chief engineer sit in the
// conference room; the learner enters, joins them at the table and takes part in the meeting
// before the audit. When the meeting ends the Captain stands up and walks out, and 2 s later the
// audit welcome follows; the learner does not leave through the door here.
class ScPartFourPreAuditMeeting : public ScenarioBase {
 public:
  static constexpr const char* kEnter = "_Enter";
  static constexpr const char* kMeetingStarts = "_MeetingStarts";
  static constexpr const char* kLeaveRoom = "_LeaveRoom";
  static constexpr const char* kMeetingDialog = "MeetingDialog";
  static constexpr const char* kMeetingEnds = "MeetingEnds";
  static constexpr const char* kMeeting = "84_PreAuditControl";
  static constexpr const char* kNotHandled = "action not handeled";
  static constexpr float kDialogDelay = 3.1f;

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
  void LeaveRoom();

  AuditSteps steps_{*this};
};
