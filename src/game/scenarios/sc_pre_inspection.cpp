/*
 * Plays the meeting as a chain of named story events. DoNextStoryEvent makes the pending event
 * current and runs its step, and a step either names its successor or offers a button whose action
 * is the successor's name. The two handlers pass actions and dialog ends to steps_, which moves
 * the chain on. Delayed work is queued, so a step returns before its effects are complete.
 */
#include "game/scenarios/sc_pre_inspection.h"

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/scenario_master.h"

namespace {

using M = ScPartTwoPreInspectionMeeting;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<M>("ScPartTwoPreInspectionMeeting").BaseType<ScenarioBase>();
  return true;
}();

ScenarioMaster& Master() { return ScenarioMaster::Instance(); }

}  // namespace

void ScPartTwoPreInspectionMeeting::DoNextStoryEvent() {
  // The base call comes first because it shifts the pending event to current; read before it, the
  // name would be that of the step already done.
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
  } else if (event == kWalkOut) {
    WalkOut();
  } else if (event == kLeaveRoom) {
    steps_.CrossToShipFront("02_Shipfront_before_GalleyInspection",
                            ScenarioType::SaftyInspectionGalley, 3);
  }
}

void ScPartTwoPreInspectionMeeting::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  steps_.RoomAction(action);
}

void ScPartTwoPreInspectionMeeting::DialogEndHandler(
    const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  // While the learner is at the door or joining, a dialog end is not a step.
  steps_.RoomDialogEnd({kMeetingStarts, kEnter});
}

void ScPartTwoPreInspectionMeeting::FirstScenarioEvent() {
  steps_.PlayerTo("PlayerStart");
  steps_.CameraGlide("Initial", "LookAtDoor", 3);
  steps_.DoorCloses();
  steps_.LookAtPlayerCamera("CO");
  steps_.After(2, [this] { steps_.Trigger("CO", "SitDown"); });
  steps_.InviteAtDoor("02_Door_InspectionMeeting");
}

void ScPartTwoPreInspectionMeeting::Enter() {
  steps_.DoorOpens();
  steps_.CameraBack(2);
  steps_.After(1.5f, [this] { steps_.DoorCloses(); });
  steps_.After(2, [this] {
    steps_.ItemButton("join_meeting", kMeetingStarts, "StartTalkingButton");
    Master().ToggleMovieView(false);
    steps_.Hide("ScenarioIntroPanel");
    steps_.Hide("DialogPanel");
  });
}

void ScPartTwoPreInspectionMeeting::MeetingStarts() {
  steps_.CameraTrackHead("AtTable", "CO", 2);
  steps_.PlayerTo("PlayerAfterTalk", true);
  steps_.LookAtCamera("CO");
  Master().ToggleMovieView(true);
  // Goes on at once, so one press of the join button passes through this event and leaves
  // MeetingDialog current.
  steps_.Then(kMeetingDialog);
}

void ScPartTwoPreInspectionMeeting::MeetingDialog() {
  // Set outside the 3 s wait, so the meeting's end is already pending when the dialog finishes.
  SetNextStoryEvent(kMeetingEnds);
  steps_.After(3, [this] {
    steps_.Show("DialogPanel");
    steps_.Dialog(kMeeting);
  });
}

void ScPartTwoPreInspectionMeeting::MeetingEnds() {
  steps_.CameraHold();
  Master().ToggleAutoCamPanMode(false, false, true, 5, 75);
  steps_.After(1, [this] { steps_.Trigger("CO", "StandUp"); });
  steps_.After(3, [this] { steps_.WalkTo("CO", "COOut"); });
  steps_.After(9, [this] {
    steps_.PlaceAt("CO", "Despawn");
    DoNextStoryEvent();
  });
  // Runs before the callbacks above, so the one at 9 s finds WalkOut pending. The CO stands at 1
  // s, starts walking at 3 s and has 6 s on the way before being placed at Despawn.
  SetNextStoryEvent(kWalkOut);
}

void ScPartTwoPreInspectionMeeting::WalkOut() {
  steps_.ItemButton("leave_room", kLeaveRoom, "DoorButton");
  Master().ToggleMovieView(false);
  steps_.CameraBack(1.5f);
}
