/*
 * Plays the meeting before the audit as a chain of named story events. The base class makes the
 * queued event current and DoNextStoryEvent calls its method, which works through steps_. Two
 * buttons lead to the table, the dialog's end leads to MeetingEnds, and a timer leads from there
 * to LeaveRoom, which starts the audit welcome. Actions and dialog ends are ignored while the
 * scenario is not running.
 */
#include "game/scenarios/sc_pre_audit.h"

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/scenario_master.h"

namespace {

using M = ScPartFourPreAuditMeeting;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<M>("ScPartFourPreAuditMeeting").BaseType<ScenarioBase>();
  return true;
}();

ScenarioMaster& Master() { return ScenarioMaster::Instance(); }

}  // namespace

void ScPartFourPreAuditMeeting::DoNextStoryEvent() {
  // Must come before the read below, which would otherwise name the event already performed.
  ScenarioBase::DoNextStoryEvent();
  const std::string event = CurrentStoryEvent();
  if (event == kFirstScenarioEvent) {
    FirstScenarioEvent();
  } else if (event == kEnter) {
    Enter();
  } else if (event == kMeetingStarts) {
    MeetingStarts();
  } else if (event == kMeetingDialog) {
    MeetingDialog();
  } else if (event == kMeetingEnds) {
    MeetingEnds();
  } else if (event == kLeaveRoom) {
    LeaveRoom();
  }
}

void ScPartFourPreAuditMeeting::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  steps_.RoomAction(action);
}

void ScPartFourPreAuditMeeting::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  // A conversation that ends while the learner is at the door or joining is not a step.
  steps_.RoomDialogEnd({kMeetingStarts, kEnter});
}

void ScPartFourPreAuditMeeting::FirstScenarioEvent() {
  steps_.PlayerTo("PlayerStart");
  steps_.CameraGlide("Initial", "LookAtDoor", 5);
  steps_.DoorCloses();
  steps_.Face("Captain", "ResetFace");
  steps_.Trigger("Captain", "MeetingMale");
  steps_.LookAtHead("Captain", "CO");
  steps_.Trigger("CO", "SitDown");
  steps_.LookAtHead("CO", "Captain");
  steps_.Trigger("CE", "SitDown");
  steps_.InviteAtDoor("04_Door_PreAuditMeeting");
}

void ScPartFourPreAuditMeeting::Enter() {
  steps_.DoorOpens();
  steps_.CameraBack(2);
  steps_.After(1.5f, [this] { steps_.DoorCloses(); });
  // The learner gets the join button half a second after the door has closed.
  steps_.After(2, [this] {
    steps_.ItemButton("join_meeting", kMeetingStarts, "StartTalkingButton");
    Master().ToggleMovieView(false);
    steps_.Hide("ScenarioIntroPanel");
    steps_.Hide("DialogPanel");
  });
}

void ScPartFourPreAuditMeeting::MeetingStarts() {
  for (const char* who : {"Captain", "CE", "CO"}) steps_.LookAtCamera(who);
  steps_.CameraTo("AtTable", 3, false);
  steps_.PlayerTo("PlayerAfterTalk", true);
  steps_.LookAtCamera("Captain");
  Master().ToggleMovieView(true);
  // Performs MeetingDialog right away, so the table scene is set up before it.
  steps_.Then(kMeetingDialog);
}

void ScPartFourPreAuditMeeting::MeetingDialog() {
  // The dialog and the event after it wait together for 3.1 s, just past the 3 given to CameraTo.
  // Until then the next event still reads kMeetingDialog.
  steps_.After(kDialogDelay, [this] {
    // Auto camera and look-at, the speaker keeps looking, 5 s blends, 75 % head focus.
    Master().ToggleAutoCamPanMode(true, true, false, 5, 75);
    steps_.Dialog(kMeeting);
    SetNextStoryEvent(kMeetingEnds);
  });
}

void ScPartFourPreAuditMeeting::MeetingEnds() {
  Master().ToggleAutoCamPanMode(false, false, true, 5, 75);
  steps_.CameraTracksHead("CO", 2);
  steps_.Trigger("Captain", "StandUp");
  steps_.After(1.5f, [this] { steps_.WalkTo("Captain", "CaptainWalkOut"); });
  // Fires half a second after the Captain starts walking, and needs kLeaveRoom queued by then.
  steps_.After(2, [this] { DoNextStoryEvent(); });
  SetNextStoryEvent(kLeaveRoom);
}

void ScPartFourPreAuditMeeting::LeaveRoom() {
  steps_.Hide("GamePlayPanel");
  Master().StartScenarioByType(ScenarioType::AuditWelcome);
}
