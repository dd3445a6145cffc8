#pragma once

#include <string>

#include "engine/core/object.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/story_steps.h"

namespace Core::Dialogs {
class AutonomeNpcConversation;
}

// The first chapter's morning meeting: the learner enters the meeting room, hears the officers'
// small talk, joins the meeting, watches the Captain walk in and takes part in the meeting dialog
// with the Captain, the chief officer and the chief engineer; then the officers leave, the learner
// leaves, a text about the ship's front shows on black and the Captain's office follows.
class ScPartOneMorningMeeting : public ScenarioBase {
 public:
  static constexpr const char* kEnter = "_Enter";
  static constexpr const char* kMeetingStarts = "_MeetingStarts";
  static constexpr const char* kLeaveRoom = "_LeaveRoom";
  static constexpr const char* kMeetingDialog = "MeetingDialog";
  static constexpr const char* kMeetingEnds = "MeetingEnds";
  static constexpr const char* kWalkOut = "WalkOut";
  static constexpr const char* kMeeting = "9_MorningMeeting";
  static constexpr const char* kSmallTalk = "31_SmallTalk";
  static constexpr const char* kNotHandled = "action not handeled";
  // How long the meeting waits for the Captain before it says so in the log.
  static constexpr float kCaptainLateSeconds = 60.0f;

  // Scene setting: plays the small talk.
  engine::Ref<Core::Dialogs::AutonomeNpcConversation> autonomeNpcConversation;

  // Any event but those of the table does nothing beyond the shift.
  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;

 private:
  void FirstScenarioEvent();
  void Enter();
  void MeetingStarts();
  void MeetingDialog();
  void StartMeeting();
  void MeetingEnds();
  void WalkOut();
  void LeaveRoom();
  Core::Dialogs::AutonomeNpcConversation* SmallTalk(const char* step) const;

  StorySteps steps_{*this};
};
