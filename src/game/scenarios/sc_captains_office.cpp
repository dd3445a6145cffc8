/*
 * Plays the Captain's office talk as a chain of story events, with the differences between visits
 * read from visit_. A button press arrives in ActionReceived, which makes the action the next
 * event; DoNextStoryEvent then shifts to it and calls the matching step. The talk itself ends
 * without a button: TalkToCaptain queues the walk-out in advance, and DialogEndHandler moves on to
 * it. The steps hand timed work to steps_, so a method returns before its delayed parts have run.
 */
#include "game/scenarios/sc_captains_office.h"

#include "dialogs/autonome_npc_conversation.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/scenario_master.h"

namespace {

// Initializing this constant performs the registration, so no function has to be called for it.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<ScPartOneOffice>("ScPartOneOffice").BaseType<ScenarioBase>();
  engine::TypeRegistry::Register<ScPartOneOfficeLater>("ScPartOneOfficeLater")
      .BaseType<ScenarioBase>();
  return true;
}();

ScenarioMaster& Master() { return ScenarioMaster::Instance(); }

}  // namespace

void CaptainsOfficeTalk::StartScenario() {
  steps_.AgentOffset(kCaptain, kSeatedOffset);
  ScenarioBase::StartScenario();
}

void CaptainsOfficeTalk::EndScenario() {
  steps_.AgentOffset(kCaptain, 0);
  ScenarioBase::EndScenario();
}

void CaptainsOfficeTalk::DoNextStoryEvent() {
  // The base call shifts the next event into the current one, so it must come before the event is
  // read.
  ScenarioBase::DoNextStoryEvent();
  const std::string event = CurrentStoryEvent();
  if (event == kFirstScenarioEvent) {
    FirstScenarioEvent();
  } else if (event == kEnter) {
    Enter();
  } else if (event == kTalkToCaptain) {
    TalkToCaptain();
  } else if (event == kWalkOut) {
    WalkOut();
  } else if (event == visit_.exitAction) {
    Leave();
  }
}

void CaptainsOfficeTalk::ActionReceived(const std::string& action) {
  // A press that arrives after the scenario has stopped must not queue an event.
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  SetNextStoryEvent(action);
  ProgressWhenAllowed();
}

void CaptainsOfficeTalk::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  ProgressWhenAllowed();
}

void CaptainsOfficeTalk::Typing() const {
  steps_.Trigger(kCaptain, "StartTyping");
  steps_.LookAtSpot(kCaptain, "Screen");
}

void CaptainsOfficeTalk::FirstScenarioEvent() {
  if (visit_.freshFace) {
    steps_.Face(kCaptain, "ResetFace");
    steps_.Ambience("chipambience", 3);
  }
  steps_.PlayerTo("PlayerStart");
  steps_.CameraGlide("Initial", "LookAtDoor", 3);
  steps_.DoorCloses();
  steps_.InviteAtDoor(visit_.doorText);
  steps_.PlaceAt(kCaptain, "CaptainStart");
  steps_.Trigger(kCaptain, "SitMale");
}

void CaptainsOfficeTalk::Enter() {
  if (visit_.first) {
    if (Core::Dialogs::AutonomeNpcConversation* talk = Master().autonomeNpcConversation.Get()) {
      // From node 1 (not a root), outside the dialog panel, silent on the bus.
      talk->PlayFromStart(ScPartOneOffice::kComments, GetScenarioCharactersList(), false, 1, false,
                          false, false, false, false);
    } else {
      engine::Debug::LogWarning("The driver has no conversation component; comments skipped");
    }
  }
  steps_.DoorOpens();
  steps_.CameraBack(3);
  Typing();
  steps_.After(1.5f, [this] { steps_.DoorCloses(); });
  steps_.After(2, [this] {
    steps_.TalkButton(kCaptain, kTalkToCaptain);
    Master().ToggleMovieView(false);
    steps_.Hide("ScenarioIntroPanel");
  });
}

void CaptainsOfficeTalk::TalkToCaptain() {
  Master().ToggleMovieView(true);
  steps_.CameraTo("LookAtCaptain", 2, true);
  steps_.After(1.5f, [this] { steps_.Trigger(kCaptain, "StopTyping"); });
  // After() already drops the step once the scenario has ended.
  steps_.After(2, [this] {
    steps_.Trigger(kCaptain, "MeetingMale");
    steps_.LookAtCamera(kCaptain);
    steps_.DialogWith(visit_.dialog, kCaptain);
  });
  // Queued at once rather than in the delayed step, so the event is waiting whenever the dialog
  // ends.
  SetNextStoryEvent(kWalkOut);
}

void CaptainsOfficeTalk::WalkOut() {
  if (visit_.first) steps_.TalkButton(kCaptain, kTalkToCaptain);
  Master().ToggleMovieView(false);
  steps_.PlayerTo("PlayerQuitDialog");
  Typing();
  steps_.CameraBack(3);
  // Waits for the camera to be back before offering the exit.
  steps_.When(&OfficeSteps::HasControl, [this] {
    // After a second talk on the first visit the flag is already set, so one button remains; on
    // the later visit two walk-outs give two buttons.
    if (visit_.first && exitButtonSpawned) return;
    steps_.ItemButton("exit_office", visit_.exitAction, "DoorButton");
    exitButtonSpawned = true;
  });
}

void CaptainsOfficeTalk::Leave() {
  // Lowered here as well as in EndScenario, because the first visit keeps running during the
  // crossing while the Captain already stands.
  steps_.AgentOffset(kCaptain, 0);
  if (!visit_.first) {
    Master().StartScenarioByType(ScenarioType::ScoreScreen);
    return;
  }
  steps_.Trigger(kCaptain, "StandIdle");
  steps_.CrossToShipFront("01_Shipfront_after_CaptainsOffice", ScenarioType::Mess, 3);
}
