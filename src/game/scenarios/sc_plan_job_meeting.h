#pragma once

#include <string>

#include "engine/core/object.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/story_steps.h"

namespace Core::Dialogs {
class AutonomeNpcConversation;
}

// The job-planning chapter's meeting in the conference room: the Captain and the CO chat, the
// learner joins them to plan the work order with both, the Captain leaves, the learner allocates
// the work with the CO, who points at a radio when the dialog says so; then the CO leaves, the
// learner leaves, a text about the ship's front shows on black and the Captain's reaction follows.
class ScPartThreePlanJobMeeting : public ScenarioBase {
 public:
  static constexpr const char* kEnter = "_Enter";
  static constexpr const char* kMeetingStarts = "_MeetingStarts";
  static constexpr const char* kMeetingDialog1 = "MeetingDialog1";
  static constexpr const char* kMeeting1Ends = "Meeting1Ends";
  static constexpr const char* kMeetingDialog2 = "MeetingDialog2";
  static constexpr const char* kMeeting2Ends = "Meeting2Ends";
  static constexpr const char* kWalkOut = "WalkOut";
  static constexpr const char* kLeaveRoom = "_LeaveRoom";
  static constexpr const char* kPlanning = "17_PlanJobMeeting";
  static constexpr const char* kAllocation = "74_AllocationCOHappy";
  static constexpr const char* kPreMeetingChat = "71_PreMeetingChat";
  static constexpr const char* kShowRadio = "showuhf";
  static constexpr const char* kHideRadio = "hideuhf";
  static constexpr const char* kPointDestination = "Point";
  static constexpr const char* kNotHandled = "action not handeled";
  // The CO's arm stays up this long after the dialog says the radio goes away.
  static constexpr float kLowerArmSeconds = 3.0f;

  // Scene setting: plays the chat before the meeting.
  engine::Ref<Core::Dialogs::AutonomeNpcConversation> autonomeNpcConversation;

  // Any event but those of the table does nothing beyond the shift.
  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;
  void DialogTagHandler(const Core::MessageSystem::MessageData& payload) override;

 private:
  void FirstScenarioEvent();
  void Enter();
  void MeetingStarts();
  void MeetingDialog1();
  void Meeting1Ends();
  void MeetingDialog2();
  void Meeting2Ends();
  void WalkOut();
  void LeaveRoom();
  // The CO's pointing: up to the radio and held, or lowered.
  void Point(bool up) const;
  Core::Dialogs::AutonomeNpcConversation* Chat(const char* step) const;

  StorySteps steps_{*this};
};
