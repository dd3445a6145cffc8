#pragma once

#include <string>

#include "engine/core/object.h"
#include "game/scenarios/story_steps.h"
#include "game/scenarios/scenario_base.h"

namespace Core::Dialogs {
class AutonomeNpcConversation;
}

// The end of the main story, hands-free: on the quay the camera glides up to the Captain, in his
// hard hat, as he welcomes the auditor with a handshake; a text announces the inspector, the
// Captain comments, and after a short black-out with a congratulation the final screens follow.
class ScPartFourAuditWelcome : public ScenarioBase {
 public:
  static constexpr const char* kEnter = "_Enter";
  static constexpr const char* kMeetingStarts = "_MeetingStarts";
  static constexpr const char* kLeaveRoom = "_LeaveRoom";
  static constexpr const char* kTempBlackout = "DoTempBlackout";
  static constexpr const char* kGoToFinalScreens = "GoToFinalScreens";
  static constexpr const char* kComments = "81_Comments_Captain";
  static constexpr int kCommentsNode = 13;
  static constexpr const char* kArrives = "Finally the inspector arrives!";
  static constexpr const char* kCongratulations =
      "Congratulations! You have completed the main story.";
  static constexpr const char* kNotHandled = "action not handeled";
  static constexpr float kHandShakeSeconds = 6;
  static constexpr float kCommentsSeconds = 8;
  static constexpr float kBlackoutSeconds = 4;

  // Scene setting: plays the Captain's comments.
  engine::Ref<Core::Dialogs::AutonomeNpcConversation> autonomeNpcConversation;

  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;

 private:
  void FirstScenarioEvent();
  void TempBlackout();
  void GoToFinalScreens();

  AuditSteps steps_{*this};
};
