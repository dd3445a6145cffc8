/*
 * Plays the planning meeting as a chain of named story events. DoNextStoryEvent lets the base
 * class make the queued event current, then calls the method for it. That method starts its
 * effects through steps_ and either queues the next event or leaves the way on to a button, until
 * LeaveRoom hands over to another scenario. Dialog ends and timers use the queued event, so it has
 * to be set before they arrive. Dialog tags run beside this chain and move only the CO's arm and
 * gaze.
 */
#include "game/scenarios/sc_plan_job_meeting.h"

#include <any>

#include "characters/character.h"
#include "characters/fuse_character_setup.h"
#include "dialogs/autonome_npc_conversation.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/text/ascii_case.h"
#include "foundation/ik_tween.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/scenario_master.h"
#include "player/custom_camera_control.h"

namespace {

using M = ScPartThreePlanJobMeeting;

// Scene data refers to the type and its field by these strings, so they must stay as they are even
// if the C++ names change. The bool exists only so that the registration runs during static
// initialisation.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<M>("ScPartThreePlanJobMeeting")
      .BaseType<ScenarioBase>()
      .Field("autonomeNpcConversation",
             ScenarioFields::ComponentField(&M::autonomeNpcConversation));
  return true;
}();

ScenarioMaster& Master() { return ScenarioMaster::Instance(); }

// Auto camera and look-at off: 5 s blends, 75 % head focus.
void AutoCameraOff() { Master().ToggleAutoCamPanMode(false, false, true, 5, 75); }

}  // namespace

void ScPartThreePlanJobMeeting::DoNextStoryEvent() {
  // The shift comes first: read before it, CurrentStoryEvent would still name the event already
  // performed.
  ScenarioBase::DoNextStoryEvent();
  const std::string event = CurrentStoryEvent();
  if (event == kFirstScenarioEvent) {
    FirstScenarioEvent();
  } else if (event == kEnter) {
    Enter();
  } else if (event == kMeetingStarts) {
    MeetingStarts();
  } else if (event == kMeetingDialog1) {
    MeetingDialog1();
  } else if (event == kMeeting1Ends) {
    Meeting1Ends();
  } else if (event == kMeetingDialog2) {
    MeetingDialog2();
  } else if (event == kMeeting2Ends) {
    Meeting2Ends();
  } else if (event == kWalkOut) {
    WalkOut();
  } else if (event == kLeaveRoom) {
    LeaveRoom();
  }
}

void ScPartThreePlanJobMeeting::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  steps_.RoomAction(action);
}

void ScPartThreePlanJobMeeting::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  // With either of these events current, a dialog end is ignored. During the dialogs the current
  // event is kMeetingDialog1 or kMeetingDialog2, so their ends perform the queued event.
  steps_.RoomDialogEnd({kMeetingStarts, kEnter});
}

void ScPartThreePlanJobMeeting::DialogTagHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogTagHandler(payload);
  // The pointer form of any_cast gives null for a payload that is no string, where the reference
  // form would throw.
  const std::string* tag = std::any_cast<std::string>(&payload);
  if (!tag) return;
  // Both constants are lower case, so the tag is lowered before comparing: "HideUHF" becomes
  // "hideuhf" and matches.
  const std::string lower = engine::ToLowerAscii(*tag);
  if (lower == kShowRadio) {
    Point(true);
  } else if (lower == kHideRadio) {
    // Only the arm waits; the CO turns to the camera at once, even if the arm was never raised.
    steps_.After(kLowerArmSeconds, [this] { Point(false); });
    steps_.LookAtCamera("CO");
  }
}

void ScPartThreePlanJobMeeting::Point(bool up) const {
  WithCharacter("CO", [up](CharacterGetter::TolvanCharacter& record) {
    Core::Character* co = record.Character.Get();
    // A missing CO object and a missing tween both end in the one warning below. The destination
    // name must match one set on the tween.
    IKTween* arm = co ? co->Owner().GetComponent<IKTween>() : nullptr;
    if (!arm) {
      engine::Debug::LogWarning("The CO has no IK tween; the pointing skipped");
    } else if (up) {
      arm->Run(kPointDestination, true);
    } else {
      arm->Stop();
    }
  });
}

// May return null after logging, so callers test the result; step only completes the warning.
Core::Dialogs::AutonomeNpcConversation* ScPartThreePlanJobMeeting::Chat(const char* step) const {
  Core::Dialogs::AutonomeNpcConversation* chat = autonomeNpcConversation.Get();
  if (!chat) engine::Debug::LogWarning(std::string("No chat component; skipped ") + step);
  return chat;
}

// Queues nothing itself: the invitation's button brings kEnter.
void ScPartThreePlanJobMeeting::FirstScenarioEvent() {
  steps_.PlayerTo("PlayerStart");
  steps_.CameraGlide("Initial", "LookAtDoor", 5);
  steps_.DoorCloses();
  steps_.Face("Captain", "ResetFace");
  steps_.Trigger("Captain", "MeetingMale");
  steps_.LookAtHead("Captain", "CO");
  steps_.Trigger("CO", "SitDown");
  steps_.LookAtHead("CO", "Captain");
  steps_.InviteAtDoor("03_Door_PlanJobMeeting");
}

// The door closes 1.5 s in, and the join button appears at 2 s. Without a chat component the
// button is still offered, so the meeting can go on.
void ScPartThreePlanJobMeeting::Enter() {
  steps_.DoorOpens();
  steps_.CameraBack(2);
  steps_.After(1.5f, [this] { steps_.DoorCloses(); });
  steps_.After(2, [this] {
    steps_.ItemButton("join_meeting", kMeetingStarts, "StartTalkingButton");
    Master().ToggleMovieView(false);
    steps_.Hide("ScenarioIntroPanel");
    if (auto* chat = Chat("the chat before the meeting")) {
      // From a random root, outside the dialog panel, silent on the bus: its end moves nothing.
      chat->PlayFromStart(kPreMeetingChat, GetScenarioCharactersList(), true, -1, false, false,
                          false, false, false);
    }
    steps_.Hide("DialogPanel");
  });
}

void ScPartThreePlanJobMeeting::MeetingStarts() {
  if (auto* chat = Chat("stopping the chat")) chat->StopDialog();
  steps_.CameraTo("AtTable", 3, false);
  steps_.PlayerTo("PlayerAfterTalk", true);
  steps_.LookAtCamera("Captain");
  Master().ToggleMovieView(true);
  // Stays last, since it performs MeetingDialog1 right away and everything above has to be in
  // place by then.
  steps_.Then(kMeetingDialog1);
}

void ScPartThreePlanJobMeeting::MeetingDialog1() {
  // The dialog starts after 1 s, but the automatic camera waits 3.1 s, just past the 3 given to
  // CameraTo in MeetingStarts.
  steps_.After(1, [this] { steps_.Dialog(kPlanning); });
  // Auto camera and look-at on, the speaker keeps looking, 5 s blends, 75 % head focus.
  steps_.After(3.1f, [] { Master().ToggleAutoCamPanMode(true, true, false, 5, 75); });
  // Queued at once and not in a timer, so the dialog's end finds it however early it comes.
  SetNextStoryEvent(kMeeting1Ends);
}

// Counted from the dialog's end, the Captain stands at 0 s, walks at 1.5 s, and the second dialog
// starts at 3 s. He is moved to "Despawn" at 7 s, so that last timer fires about 4 s into
// MeetingDialog2 and must not rely on the current event.
void ScPartThreePlanJobMeeting::Meeting1Ends() {
  AutoCameraOff();
  WithCharacter("CO", [this](CharacterGetter::TolvanCharacter& record) {
    engine::Animator* animator = record.Animator.Get();
    engine::Transform* head =
        animator ? animator->GetBoneTransform(engine::HumanBodyBones::Head) : nullptr;
    if (head && Core::CustomCameraControl::Exists()) {
      Core::CustomCameraControl::Instance().TrackTransform(*head, 2);
    } else {
      engine::Debug::LogWarning("No camera or no head of the CO's; the tracking skipped");
    }
  });
  steps_.Trigger("Captain", "StandUp");
  steps_.After(1.5f, [this] {
    steps_.WalkTo("Captain", "CaptainWalkOut");
    steps_.LookAtCamera("CO");
  });
  steps_.After(3, [this] { DoNextStoryEvent(); });
  steps_.After(7, [this] {
    steps_.PlaceAt("Captain", "Despawn");
    WithButtonPosition("DoorButton", [this](engine::Transform& door) {
      WithCharacter("Captain", [&door](CharacterGetter::TolvanCharacter& record) {
        if (Core::FuseCharacterSetup* rig = record.FuseCharacterSetup.Get())
          rig->LookAtTrans(&door, true);
      });
    });
  });
  // The 3 s timer above performs whatever is queued when it fires, so this has to be set by then.
  SetNextStoryEvent(kMeetingDialog2);
}

void ScPartThreePlanJobMeeting::MeetingDialog2() {
  steps_.Dialog(kAllocation);
  steps_.LookAtCamera("CO");
  SetNextStoryEvent(kMeeting2Ends);
}

void ScPartThreePlanJobMeeting::Meeting2Ends() {
  AutoCameraOff();
  steps_.Trigger("CO", "StandUp");
  if (Core::CustomCameraControl::Exists()) {
    Core::CustomCameraControl& camera = Core::CustomCameraControl::Instance();
    // Held where it is, which ends the tracking.
    if (engine::SceneObject* lens = camera.customCamera.Get())
      camera.MoveTo(lens->GetTransform(), 0, false, true);
  }
  steps_.After(1.5f, [this] { steps_.WalkTo("CO", "CaptainWalkOut"); });
  // The CO is moved away before WalkOut offers the door, so the learner gets the leave button only
  // once he is gone.
  steps_.After(7, [this] {
    steps_.PlaceAt("CO", "Despawn");
    DoNextStoryEvent();
  });
  SetNextStoryEvent(kWalkOut);
}

void ScPartThreePlanJobMeeting::WalkOut() {
  steps_.ItemButton("leave_room", kLeaveRoom, "DoorButton");
  Master().ToggleMovieView(false);
  steps_.CameraBack(1.5f);
}

void ScPartThreePlanJobMeeting::LeaveRoom() {
  steps_.CrossToShipFront("03_Shipfront_before_PlanJobMeeting",
                          ScenarioType::OfficeWorkOrderReaction, 3);
}
