/*
 * Runs the galley inspection as a chain of named story events. DoNextStoryEvent picks the step for
 * the current event; a step queues its timed effects on steps_ and mostly names its successor,
 * which then waits for a dialog's end or a delay, while a button's action names the next event
 * itself. The timed round in the middle is handed to run_, which reports back through callbacks.
 */
#include "game/scenarios/sc_galley_inspection.h"

#include <any>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/inspection_organizer.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/scenario_master.h"

namespace {

using G = ScPartTwoGalley;

// Evaluated for its side effect: the class and its organizer field are registered by name during
// static initialisation.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<G>("ScPartTwoGalley")
      .BaseType<ScenarioBase>()
      .Field("inspectionOrganizer", ScenarioFields::ComponentField(&G::inspectionOrganizer));
  return true;
}();

ScenarioMaster& Master() { return ScenarioMaster::Instance(); }

// The name a DIALOG_END carries first; empty when the payload holds no text there.
std::string DialogName(const Core::MessageSystem::MessageData& payload) {
  // The pointer form of any_cast gives null for another type instead of throwing, so a payload of
  // an unexpected shape ends as an empty name.
  const auto* items = std::any_cast<std::vector<std::any>>(&payload);
  if (!items || items->empty()) return {};
  const auto* name = std::any_cast<std::string>(&items->front());
  return name ? *name : std::string();
}

}  // namespace

void ScPartTwoGalley::StartScenario() {
  // The first story event draws the faults, so the organizer is found before the base start: a
  // scene field cannot name one that lives in the location scene.
  inspectionOrganizer = engine::Ref<InspectionOrganizer>(run_.FindOrganizer());
  ScenarioBase::StartScenario();
}

void ScPartTwoGalley::DoNextStoryEvent() {
  ScenarioBase::DoNextStoryEvent();
  // Read after the base call, which turns the pending event into the current one.
  const std::string event = CurrentStoryEvent();
  engine::Debug::LogError("Galley story event " + event);
  if (event == kFirstScenarioEvent) {
    FirstScenarioEvent();
  } else if (event == kPopButton) {
    steps_.ItemButton("click_to_enter", kEnter, "DoorButton");
  } else if (event == kEnter) {
    Enter();
  } else if (event == kFirstTalkToCook) {
    FirstTalkToCook();
  } else if (event == kDoInspection) {
    // The first callback plays the opening chatter within the round; the second moves the story on
    // once all faults are handled or the clock has run out.
    run_.Begin(
        inspectionOrganizer.Get(), [this] { steps_.Chatter(kGetStarted, -1, true); },
        [this] { steps_.Then(kDoEndDialog); });
  } else if (event == kDoEndDialog) {
    DoEndDialog();
  } else if (event == kCoWalkOut) {
    CoWalkOut();
  } else if (event == kWalkOut) {
    WalkOut();
  } else if (event == kLeaveRoom) {
    steps_.CrossToShipFront("02_Shipfront_before_WorkshopInspection",
                            ScenarioType::SaftyInspectionWorkshop, 3);
  }
}

void ScPartTwoGalley::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  if (action == InspectionRun::kShowHint) {
    ShowHint();
  } else if (action == InspectionRun::kPenalty) {
    TimerPenalty();
  } else {
    // Any other action is itself an event name: the door button sends "_Enter", which becomes the
    // next event. Hint and penalty leave the story where it is.
    SetNextStoryEvent(action);
    ProgressWhenAllowed();
  }
}

void ScPartTwoGalley::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  const std::string event = CurrentStoryEvent();
  // The spots' talks and the opening chatter end during the round: no step.
  if (event == kDoInspection) return;
  // The round's opening chatter may outlast a quick round; its end must not skip the closing
  // talk that starts a second after the round.
  if (DialogName(payload) == kGetStartedName) return;
  // After the cook's talk the learner gets the view back. The outside chatter and the closing talk
  // keep the film view, because the door button and the CO's walk out follow in it.
  if (event != kDoEndDialog && event != kFirstScenarioEvent) {
    steps_.PlayerToCamera();
    steps_.CameraBack(1);
    StormSteps::Movie(false);
  }
  ProgressWhenAllowed();
}

void ScPartTwoGalley::FirstScenarioEvent() {
  // Without an organizer no faults are drawn, but the scene still plays. The draw comes first, as
  // the switch works on what was selected.
  if (InspectionOrganizer* organizer = inspectionOrganizer.Get()) {
    organizer->SelectInspectionErrors();
    organizer->SwitchObjectsForSelected();
  }
  run_.TakeTimer();
  steps_.CameraGlide("Initial", "LookAtDoor", 2);
  steps_.LookAtCamera("CO");
  steps_.After(2, [this] { steps_.Chatter(kOutsideChatter, -1, true); });
  Master().ToggleMovieView(true);
  steps_.DoorCloses();
  steps_.Says("ScenarioIntroPanel", "02_Door_GalleyInspection");
  // Stays pending while the chatter plays; the chatter's end brings it up through
  // DialogEndHandler.
  SetNextStoryEvent(kPopButton);
}

void ScPartTwoGalley::Enter() {
  steps_.DoorOpens();
  steps_.PlayerTo("PlayerStart");
  steps_.LookAtCamera("ChCook");
  steps_.CameraBack(2);
  steps_.After(1.5f, [this] {
    steps_.DoorCloses();
    steps_.PlaceAt("CO", "COTeleportIn");
    steps_.WalkTo("CO", "COEntered");
  });
  steps_.After(2, [this] {
    // No next event is set in this step, since the button carries it.
    steps_.TalkButton("ChCook", kFirstTalkToCook);
    Master().ToggleMovieView(false);
    steps_.Hide("ScenarioIntroPanel");
  });
}

void ScPartTwoGalley::FirstTalkToCook() {
  Master().ToggleMovieView(true);
  steps_.CameraTo("LookAtChCook", 1, true);
  steps_.After(1, [this] { steps_.DialogWith(kCookTalk, "ChCook"); });
  SetNextStoryEvent(kDoInspection);
}

void ScPartTwoGalley::DoEndDialog() {
  // Removes what the round left on screen, such as the hint button, before the closing talk.
  StormSteps::ClearButtons();
  Master().ToggleAutoCamPanMode(true, true, false, 1, 100);
  steps_.After(1, [this] {
    Master().ToggleMovieView(true);
    steps_.Dialog(kEnding);
  });
  SetNextStoryEvent(kCoWalkOut);
}

void ScPartTwoGalley::CoWalkOut() {
  steps_.PlayerTo("PlayerWaitForWalkOut");
  steps_.WalkTo("CO", "COWalkOut");
  steps_.After(3, [this] { steps_.DoorOpens(); });
  // Neither a dialog nor a button ends this step, so the timer advances the story itself. By then,
  // 4.5 s later, the call below has long since named kWalkOut.
  steps_.After(4.5f, [this] {
    steps_.DoorCloses();
    DoNextStoryEvent();
  });
  SetNextStoryEvent(kWalkOut);
}

void ScPartTwoGalley::WalkOut() {
  steps_.ItemButton("leave_room", kLeaveRoom, "DoorButton");
  steps_.PlayerToCamera();
  steps_.CameraBack(1);
  Master().ToggleMovieView(false);
}
