/*
 * Plays a meeting-room scene as a chain of named story events. Event functions start walks, camera
 * moves, buttons and timers through steps_, and several of them name the event that follows.
 * Control returns to DoNextStoryEvent when a button, a dialog's end or a timer moves the story on.
 * The base class holds the current and the pending event, so the pending one must be set before
 * anything advances the story.
 */
#include "game/scenarios/sc_morning_meeting.h"

#include <memory>

#include "dialogs/autonome_npc_conversation.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/scenario_master.h"

namespace {

using M = ScPartOneMorningMeeting;

// Runs during static initialisation; the returned value only gives the constant something to hold.
// Scene files name the type and field by these strings.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<M>("ScPartOneMorningMeeting")
      .BaseType<ScenarioBase>()
      .Field("autonomeNpcConversation",
             ScenarioFields::ComponentField(&M::autonomeNpcConversation));
  return true;
}();

ScenarioMaster& Master() { return ScenarioMaster::Instance(); }

}  // namespace

void ScPartOneMorningMeeting::DoNextStoryEvent() {
  // The base call shifts the pending event into the current one, so it must come before the read
  // below.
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
    LeaveRoom();
  }
}

void ScPartOneMorningMeeting::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  steps_.RoomAction(action);
}

void ScPartOneMorningMeeting::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  // The small talk ends while the learner is still at the door or just joining: not a step.
  steps_.RoomDialogEnd({kMeetingStarts, kEnter});
}

// Returns null after logging a warning when the scene has no such component; callers check for it
// and carry on with the rest of their event.
Core::Dialogs::AutonomeNpcConversation* ScPartOneMorningMeeting::SmallTalk(const char* step) const {
  Core::Dialogs::AutonomeNpcConversation* talk = autonomeNpcConversation.Get();
  if (!talk) engine::Debug::LogWarning(std::string("No small-talk component; skipped ") + step);
  return talk;
}

void ScPartOneMorningMeeting::FirstScenarioEvent() {
  steps_.PlayerTo("PlayerStart");
  steps_.CameraGlide("Initial", "LookAtDoor", 3);
  steps_.DoorCloses();
  steps_.InviteAtDoor("01_Door_morningMeeting");
  steps_.After(1, [this] { steps_.Trigger("CE", "SitDown"); });
  steps_.After(2, [this] { steps_.Trigger("CO", "SitDown"); });
  steps_.LookAtHead("CE", "CO");
  steps_.LookAtHead("CO", "CE");
}

void ScPartOneMorningMeeting::Enter() {
  steps_.DoorOpens();
  steps_.CameraBack(2);
  steps_.After(1.5f, [this] { steps_.DoorCloses(); });
  // The door starts to close at 1.5 s, half a second before this. The join button is offered
  // before the small talk is looked up, so a missing component does not stop the learner.
  steps_.After(2, [this] {
    steps_.ItemButton("join_meeting", kMeetingStarts, "StartTalkingButton");
    Master().ToggleMovieView(false);
    steps_.Hide("ScenarioIntroPanel");
    if (auto* talk = SmallTalk("the small talk")) {
      // From a random root, outside the dialog panel, announced on the bus.
      talk->PlayFromStart(kSmallTalk, GetScenarioCharactersList(), true, -1, false, true, false,
                          false, false);
    }
    steps_.Hide("DialogPanel");
    steps_.Show("TutorialPanel");
  });
}

void ScPartOneMorningMeeting::MeetingStarts() {
  // The talk stops at its next node, so the line being spoken is finished first.
  if (auto* talk = SmallTalk("stopping the small talk")) talk->PauseOnNextNode();
  steps_.Clip("doorClose");
  steps_.Face("Captain", "ResetFace");
  steps_.CameraTo("AtTable", 3, true);
  Master().ToggleMovieView(true);
  steps_.Then(kMeetingDialog);
}

void ScPartOneMorningMeeting::MeetingDialog() {
  steps_.After(1, [this] {
    steps_.PlayerTo("PlayerWait");
    steps_.PlaceAt("Captain", "CaptainStartWalk");
    steps_.WalkTo("Captain", "CaptainTalk");
    steps_.LookAtHead("Captain", "CO");
    steps_.LookAtHead("CO", "Captain");
    // The meeting waits for the Captain for ever; a blocked path is at least named in the log.
    auto arrived = std::make_shared<bool>(false);
    // Both callbacks run after this function has returned and must see the same flag, hence the
    // shared pointer. The late check only logs: a Captain arriving after 70 s still starts the
    // meeting, 10 s after the warning.
    steps_.When([this] { return steps_.HasArrived("Captain"); },
                [this, arrived] {
                  *arrived = true;
                  StartMeeting();
                });
    steps_.After(kCaptainLateSeconds, [arrived] {
      if (!*arrived)
        engine::Debug::LogWarning("The Captain has not reached CaptainTalk; the meeting waits");
    });
  });
}

void ScPartOneMorningMeeting::StartMeeting() {
  // Auto camera and look-at, the speaker stops looking, 5 s blends, 75 % head focus.
  Master().ToggleAutoCamPanMode(true, true, true, 5, 75);
  steps_.Show("DialogPanel");
  steps_.Dialog(kMeeting);
  steps_.LookAtHead("CE", "Captain");
  steps_.LookAtHead("CO", "Captain");
  steps_.LookAtCamera("Captain");
  steps_.Show("SkipButton");
  // Leaves MeetingEnds pending while the dialog runs, for DialogEndHandler to move on to.
  SetNextStoryEvent(kMeetingEnds);
}

void ScPartOneMorningMeeting::MeetingEnds() {
  Master().ToggleAutoCamPanMode(false, false, true, 5, 75);
  steps_.Hide("SkipButton");
  steps_.After(0, [this] { steps_.Trigger("CE", "StandUp"); });
  steps_.After(1, [this] { steps_.Trigger("CO", "StandUp"); });
  steps_.WalkTo("Captain", "CaptainStart");
  steps_.After(2, [this] {
    steps_.WalkTo("CE", "CaptainStart");
    steps_.WalkTo("CO", "CaptainStart");
  });
  // At 8 s all three are placed at Despawn, however far they have walked; CE and CO, who set off
  // at 2 s, get 6 s. WalkOut is already pending by then, because the last line of this function
  // runs at once.
  steps_.After(8, [this] {
    for (const char* who : {"Captain", "CE", "CO"}) steps_.PlaceAt(who, "Despawn");
    DoNextStoryEvent();
  });
  SetNextStoryEvent(kWalkOut);
}

void ScPartOneMorningMeeting::WalkOut() {
  steps_.ItemButton("leave_room", kLeaveRoom, "DoorButton");
  Master().ToggleMovieView(false);
  steps_.PlayerTo("PlayerQuitMeeting");
  steps_.CameraBack(3);
}

void ScPartOneMorningMeeting::LeaveRoom() {
  steps_.CrossToShipFront("01_Shipfront_after_morningmeeting", ScenarioType::CaptainsOffice, 3);
}
