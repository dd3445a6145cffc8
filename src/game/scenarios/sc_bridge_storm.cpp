/*
 * Runs the storm on the bridge: a short lead-in, then a countdown during which the learner deals
 * with people and devices through buttons. A button's action becomes the pending story event, its
 * element's dialog pauses the clock, and the dialog's end raises numberOfInteractions and chooses
 * what follows. The first dialog leads to a second round, the second one or the time-out to
 * success or failure. outcome_ marks that the ending is decided and outcomePlayed_ that it has
 * begun; together they keep late buttons, dialogs and time-outs from choosing or playing another.
 */
#include "game/scenarios/sc_bridge_storm.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <glm/geometric.hpp>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/scenario_master.h"
#include "game/scenarios/universal_timer.h"
#include "game/scenarios/world_action_element.h"
#include "player/player.h"
#include "ui/panels/multi_state_panel.h"

namespace {

using S = ScPartOneBridgeStress;
using Element = engine::Ref<WorldActionElement>;

// The initializer runs during static initialization; the constant exists only to give the
// registration a place to run.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<S>("ScPartOneBridgeStress")
      .BaseType<ScenarioBase>()
      .Field("bosun", ScenarioFields::ComponentField(&S::bosun))
      .Field("lookOut", ScenarioFields::ComponentField(&S::lookOut))
      .Field("phoneCook", ScenarioFields::ComponentField(&S::phoneCook))
      .Field("phoneCaptain", ScenarioFields::ComponentField(&S::phoneCaptain))
      .Field("vhf", ScenarioFields::ComponentField(&S::vhf))
      .Field("uhf", ScenarioFields::ComponentField(&S::uhf))
      .Field("channelSixObject", ScenarioFields::ObjectField(&S::channelSixObject))
      .Field("universalTimer", ScenarioFields::ComponentField(&S::universalTimer));
  return true;
}();

// Set and not yet acted on.
bool Open(const Element& element) { return element && !element->IsDone(); }
// An element that is not set is neither open nor done, so it is not offered and starts no
// follow-up either.
bool Done(const Element& element) { return element && element->IsDone(); }

bool PlayerHas(const std::string& tag) {
  Core::Player* player = Core::Player::Exists() ? Core::Player::Instance() : nullptr;
  // No player counts as not having the tag, which makes the outcome a failure.
  return player && player->HasTag(tag);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

// One of the six button actions and the element it belongs to.
struct ScPartOneBridgeStress::Interaction {
  const char* event;
  // A pointer to member, so one static table serves every instance and reads whatever element the
  // field holds at that moment.
  Element ScPartOneBridgeStress::*element;
};

const ScPartOneBridgeStress::Interaction* ScPartOneBridgeStress::InteractionFor(
    const std::string& event) {
  static const Interaction kInteractions[] = {
      {kDoBosun, &S::bosun}, {kDoLookout, &S::lookOut},           {kDoPhoneCook, &S::phoneCook},
      {kDoVHF, &S::vhf},     {kDoPhoneCaptain, &S::phoneCaptain}, {kDoUHF, &S::uhf},
  };
  for (const Interaction& interaction : kInteractions) {
    if (event == interaction.event) return &interaction;
  }
  // Null means the event is not a button action; DoNextStoryEvent and DialogStartHandler both use
  // this as their test.
  return nullptr;
}

WorldActionElement* ScPartOneBridgeStress::ElementOf(const Interaction& interaction) const {
  return (this->*interaction.element).Get();
}

void ScPartOneBridgeStress::StartScenario() {
  // A repeated run must not inherit the last one: an old outcome_ would make ActionReceived drop
  // every button, and an old outcomePlayed_ would block every step. All of it is cleared before
  // the base class starts the scenario.
  numberOfInteractions = 0;
  hasTalkedToBosun = false;
  isTimedOut = false;
  uhfSpawned = false;
  currentActionElement = nullptr;
  outcome_.clear();
  outcomePlayed_ = false;
  ScenarioBase::StartScenario();
}

void ScPartOneBridgeStress::DoNextStoryEvent() {
  if (!IsRunning()) return;
  // The test is on outcomePlayed_, not outcome_: once decided, the outcome is still a pending
  // event that has to pass through here one time.
  if (outcomePlayed_) {
    engine::Debug::LogWarning("The storm's outcome " + outcome_ + " is playing; " +
                              NextStoryEvent() + " dropped");
    return;
  }
  ScenarioBase::DoNextStoryEvent();
  const std::string event = CurrentStoryEvent();
  engine::Debug::LogError("Storm story event " + event);
  if (event == kFirstScenarioEvent) {
    FirstScenarioEvent();
  } else if (event == kSetupStress) {
    SetupStress();
  } else if (event == kHandleStress) {
    HandleStress();
  } else if (const Interaction* interaction = InteractionFor(event)) {
    DoInteraction(*interaction);
  } else if (event == kHandleStressSecond) {
    HandleStressSecond();
  } else if (event == kStressSuccess) {
    StressSuccess();
  } else if (event == kStressFail) {
    StressFail();
  }
}

void ScPartOneBridgeStress::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  if (!outcome_.empty()) {
    engine::Debug::LogWarning("The storm's outcome " + outcome_ + " is decided; " + action +
                              " dropped");
    return;
  }
  // The action's text is used as the event name, so a button works only if its action equals one
  // of the names DoNextStoryEvent compares with.
  SetNextStoryEvent(action);
  ProgressWhenAllowed();
}

void ScPartOneBridgeStress::DialogStartHandler(
    const Core::MessageSystem::MessageData& /*payload*/) {
  if (!IsRunning()) return;
  const std::string& event = CurrentStoryEvent();
  // Only dialogs of the interactive part pause the clock; a dialog during the lead-in or the
  // ending leaves it alone.
  if (!InteractionFor(event) && event != kHandleStress && event != kHandleStressSecond) return;
  steps_.Clip("timerreset");
  if (UniversalTimer* timer = Timer("the countdown's pause")) timer->StopTimer();
}

void ScPartOneBridgeStress::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  // Once decided, dialog ends no longer count: the Captain's closing chatter, or the dialog of an
  // element chosen just before the time ran out, would otherwise choose a second outcome.
  if (!outcome_.empty()) return;
  ++numberOfInteractions;
  SetStoryEventByCondition();
  ProgressWhenAllowed();
  // Each counted dialog leaves the radio off channel six, however often its tags have switched it.
  SetChannelSix(false);
  // True when the second round is already current at this point. HandleStressSecond starts the
  // clock as well, which covers the case where it is performed later.
  if (CurrentStoryEvent() == kHandleStressSecond) {
    steps_.Clip("timerfade");
    if (UniversalTimer* timer = Timer("the countdown's restart")) timer->StartTimer();
  }
}

void ScPartOneBridgeStress::DialogTagHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogTagHandler(payload);
  const std::string* tag = std::any_cast<std::string>(&payload);
  // The tag is compared in lower case, so kVhfSwitch has to be lower case itself to match. A
  // payload that is not a string gives null and is ignored.
  if (!tag || Lower(*tag) != kVhfSwitch) return;
  engine::SceneObject* channelSix = channelSixObject.Get();
  SetChannelSix(!(channelSix && channelSix->activeSelf()));
}

void ScPartOneBridgeStress::SetStoryEventByCondition() {
  if (!outcome_.empty()) return;
  // With time left, the first dialog's end makes the count 1 and opens the second round; the next
  // makes it 2 and decides. A time-out decides at any count, even 0.
  if (numberOfInteractions == 1 && !isTimedOut) {
    SetNextStoryEvent(kHandleStressSecond);
    if (Open(uhf) && !uhfSpawned) {
      // Marked when scheduled, not when the button appears 3 s later, so the UHF is offered at
      // most once in a run.
      uhfSpawned = true;
      steps_.After(3, [this] { steps_.ItemButton("call_captain", kDoUHF, "UHF", uhf.Get()); });
    }
  } else if (numberOfInteractions > 1 || isTimedOut) {
    steps_.CameraBack(2);
    Decide(PlayerHas(kStrandingAvoided) ? kStressSuccess : kStressFail);
  }
  if (Done(lookOut)) steps_.WalkTo("Lookout", "LookoutStart");
}

void ScPartOneBridgeStress::StressTimeOut() {
  if (!IsRunning()) {
    engine::Debug::LogWarning("The storm's countdown ran out after the storm ended");
    return;
  }
  // Set before SetStoryEventByCondition is called below, which would otherwise still grant a
  // second round after a single dialog.
  isTimedOut = true;
  steps_.Clip("timerpenalty");
  if (!outcome_.empty()) return;
  WorldActionElement* element = currentActionElement.Get();
  if (element && element->IsRunning()) {
    // An element still running when the time is up means failure, whatever tags the player has.
    // The failure must be pending before the click below, because that click performs the pending
    // event.
    Decide(kStressFail);
    // Closes the wheel, brings the sounds and buttons back and performs the pending failure.
    element->AnOptionHasBeenClicked("Ignore");
    return;
  }
  // With no element running, the player's tag decides, so running out of time can still end in
  // success.
  SetStoryEventByCondition();
  ProgressWhenAllowed();
}

void ScPartOneBridgeStress::Decide(const std::string& outcome) {
  // The first decision stands; later calls change neither the outcome nor the pending event.
  if (!outcome_.empty()) return;
  outcome_ = outcome;
  SetNextStoryEvent(outcome);
  // The buttons go at once, not only when the camera is back: a press in the camera's return
  // would open a wheel that holds the camera, and the outcome would wait for it for ever.
  StormSteps::ClearButtons();
}

// --- the steps

void ScPartOneBridgeStress::FirstScenarioEvent() {
  WithNavNode("PlayerStart", [this](engine::Transform& start) {
    Core::Player* player = Core::Player::Exists() ? Core::Player::Instance() : nullptr;
    if (!player) {
      engine::Debug::LogWarning("No player in the scene; the learner stays where they are");
      return;
    }
    const engine::Vector3 at = player->Owner().GetTransform().position();
    // A learner who already stands within the radius is not moved, which spares them a jump.
    if (glm::distance(at, start.position()) > kPlayerStartRadius) {
      player->Teleport(start, false);
      steps_.CameraBack(0);
    }
  });
  StormSteps::ClearButtons();
  SetNextStoryEvent(kSetupStress);
  DoNextStoryEventAfter(5);
}

void ScPartOneBridgeStress::SetupStress() {
  steps_.PlaceAt("Bosun", "BosunStartWalk");
  steps_.WalkTo("Bosun", "BosunStop");
  steps_.LookAtPlayerCamera("Bosun");
  steps_.Clip("doorClose");
  steps_.Then(kHandleStress);
}

void ScPartOneBridgeStress::HandleStress() {
  StormSteps::SoundsBackUp();
  steps_.After(2, [this] {
    steps_.Ambience("thunderStorm", 6);
    if (engine::SceneObject* weather = ScenarioMaster::Instance().badWeather.Get()) {
      weather->SetActive(true);
    } else {
      engine::Debug::LogWarning("The driver has no bad weather; the storm stays unseen");
    }
    steps_.Clip("singleThunder");
    steps_.Flash();
  });
  steps_.After(5, [this] { steps_.Flash(); });
  // The clock is set and shown at 6 s but starts only at 9 s, leaving 3 s to read the hint, which
  // goes at 13 s (6 + 7).
  steps_.After(6, [this] {
    if (UniversalTimer* timer = Timer("the countdown's setting")) {
      // The timer is a component of its own and may fire late, so the callback holds a Ref and
      // checks it instead of capturing this.
      timer->SetTimer(kCountdownSeconds, [self = engine::Ref<S>(this)] {
        if (S* storm = self.Get()) storm->StressTimeOut();
      });
    }
    TimerPanelTo(0);
    steps_.Clip("timerreset");
    steps_.Says("FadeTextPanelInGame", "StressOnBridgeInstructions");
    steps_.After(7, [this] { steps_.Hide("FadeTextPanelInGame"); });
  });
  steps_.After(9, [this] {
    TimerPanelTo(1);
    if (UniversalTimer* timer = Timer("the countdown's start")) timer->StartTimer();
  });
  // Registered before the camera is sent back below. The delays in OfferInteractions therefore
  // count from the camera's return, not from the start of this event.
  steps_.WhenCameraBack([this] { OfferInteractions(); });
  if (StormSteps::CameraActive()) {
    steps_.CameraBack(2);
    StormSteps::Movie(false);
  }
}

void ScPartOneBridgeStress::OfferInteractions() {
  // The Bosun has the fixed slot at 9 s, and each further open element takes the next second. With
  // all open, the Lookout comes at 10, the phone at 11 and the VHF at 12; without the Lookout the
  // phone moves up to 10 and the VHF to 11.
  float at = 9;
  if (Open(bosun)) {
    steps_.After(at, [this] { steps_.TalkButton("Bosun", kDoBosun, bosun.Get()); });
  }
  if (Open(lookOut)) {
    at += 1;
    steps_.After(at, [this] {
      steps_.TalkButton("Lookout", kDoLookout, lookOut.Get());
      steps_.WalkTo("Lookout", "LookoutToPlayer");
      steps_.After(1, [this] { steps_.LookAtPlayerCamera("Lookout"); });
      if (WorldActionElement* element = lookOut.Get()) element->ToggleAudio(true);
    });
  }
  if (Open(phoneCook)) {
    at += 1;
    steps_.After(at, [this] {
      steps_.ItemButton("answer_phone", kDoPhoneCook, "Phone", phoneCook.Get());
      if (WorldActionElement* element = phoneCook.Get()) element->ToggleAudio(true);
    });
  } else if (Open(phoneCaptain)) {
    // The phone carries one button at a time: calling the Captain is offered here only if the
    // cook's call is not open. Otherwise HandleStressSecond offers it once that call is done.
    at += 1;
    steps_.After(at, [this] {
      steps_.ItemButton("call_captain", kDoPhoneCaptain, "Phone", phoneCaptain.Get());
    });
  }
  if (Open(vhf)) {
    at += 1;
    steps_.After(at, [this] {
      steps_.ItemButton("answer_fisherman", kDoVHF, "VHF", vhf.Get());
      if (WorldActionElement* element = vhf.Get()) element->ToggleAudio(true);
    });
  }
}

void ScPartOneBridgeStress::DoInteraction(const Interaction& interaction) {
  if (numberOfInteractions > 1) {
    Decide(kStressFail);
    steps_.Then(kStressFail);
    return;
  }
  // Kept for StressTimeOut, which must know whether this element is still running when the clock
  // reaches 0.
  currentActionElement = ElementOf(interaction);
  if (interaction.element == &S::bosun) {
    // StressSuccess reads this: a Bosun who was never spoken to is still standing there and has to
    // move aside for the Captain.
    hasTalkedToBosun = true;
    steps_.LookAtCamera("Bosun");
  } else if (interaction.element == &S::lookOut) {
    steps_.WalkTo("Lookout", "LookoutToPlayer");
    steps_.LookAtCamera("Lookout");
  }
  // Performed when the element's dialog ends, or at once by its "Ignore".
  SetNextStoryEvent(kHandleStressSecond);
}

void ScPartOneBridgeStress::HandleStressSecond() {
  // Needed for an ignored element too, since DialogEndHandler, the other place that restarts the
  // clock, runs only on a dialog's end. Ignoring does not raise numberOfInteractions by itself.
  if (UniversalTimer* timer = Timer("the countdown's restart")) timer->StartTimer();
  StormSteps::SoundsBackUp();
  if (StormSteps::CameraActive()) {
    steps_.CameraBack(2);
    StormSteps::Movie(false);
  }
  if (Done(bosun)) {
    steps_.WalkTo("Bosun", "BosunExit");
    // The door opens and closes around the Bosun's walk out, 1 s and 2.5 s after he sets off.
    steps_.After(1, [this] { steps_.DoorOpens(); });
    steps_.After(2.5f, [this] { steps_.DoorCloses(); });
  }
  if (Done(phoneCook) && Open(phoneCaptain)) {
    steps_.After(2, [this] {
      steps_.ItemButton("call_captain", kDoPhoneCaptain, "Phone", phoneCaptain.Get());
    });
  }
}

void ScPartOneBridgeStress::StressSuccess() {
  // Set here as well as in Decide, so the ending is closed to other events even if this step was
  // reached without a decision.
  outcome_ = kStressSuccess;
  outcomePlayed_ = true;
  HideTimerPanel();
  steps_.WhenCameraBack([this] {
    StormSteps::Movie(true);
    StormSteps::ClearButtons();
    steps_.CameraTo("LookAtCaptain", 3, false);
    // The inner delays count from this step, 3 s after the camera is back: the door opens at 4 s
    // and closes at 5.5 s, the Captain speaks at 6 s, and the success screen starts at 9.5 s
    // however long he talks.
    steps_.After(3, [this] {
      steps_.PlaceAt("Captain", "CaptainStart");
      steps_.WalkTo("Captain", "CaptainStop");
      steps_.LookAtCamera("Captain");
      if (!hasTalkedToBosun) steps_.WalkTo("Bosun", "BosunMoveAside");
      steps_.After(1, [this] { steps_.DoorOpens(); });
      steps_.After(2.5f, [this] { steps_.DoorCloses(); });
      steps_.After(3, [this] { steps_.Chatter(kCaptainComments, 14); });
      steps_.After(6.5f, [this] {
        steps_.Hide("GamePlayPanel");
        StormSteps::Movie(false);
        ScenarioMaster::Instance().StartScenarioByType(ScenarioType::SuccessScreen);
      });
    });
  });
}

void ScPartOneBridgeStress::StressFail() {
  outcome_ = kStressFail;
  outcomePlayed_ = true;
  HideTimerPanel();
  steps_.WalkTo("Lookout", "LookoutStart");
  WithCamPos("LookOnStranding", [this](engine::Transform& spot) {
    engine::Transform* eyes = StormSteps::PlayerCamera();
    // The camera position is moved to the learner's own eyes and then aimed at the bow, so the
    // later camera move turns the view without leaving the spot. Without a player camera it keeps
    // its place and is only aimed.
    if (eyes) spot.SetPosition(eyes->position());
    // The spot is captured by reference, which relies on the callback running before this one
    // returns.
    WithLookAt("FrontOfShip", [&spot](engine::Transform& front) { spot.LookAt(front.position()); });
  });
  if (StormSteps::CameraActive()) steps_.CameraBack(1);
  steps_.WhenCameraBack([this] {
    StormSteps::Movie(true);
    StormSteps::ClearButtons();
    steps_.CameraTo("LookOnStranding", 2, false);
    steps_.After(2, [this] {
      steps_.Trigger("Lookout", "Duck");
      StormSteps::Shake(7, 0.1f);
      steps_.Clip("crashsound");
    });
    // Counted from the same moment as the impact at 2 s, so 8 s remain for the shaking and the
    // crash before the next scenario.
    steps_.After(10, [this] {
      steps_.Hide("GamePlayPanel");
      StormSteps::Movie(false);
      ScenarioMaster::Instance().StartScenarioByType(ScenarioType::ScenarioGrounded);
    });
  });
}

// --- the countdown and the radio

UniversalTimer* ScPartOneBridgeStress::Timer(const char* step) const {
  // The step text serves only the warning. Callers must expect null and skip their work.
  UniversalTimer* timer = universalTimer.Get();
  if (!timer) engine::Debug::LogWarning(std::string("The storm has no countdown; skipped ") + step);
  return timer;
}

Core::Gui::PanelSupervision::MultiStatePanel* ScPartOneBridgeStress::TimerPanel(
    const char* step) const {
  UniversalTimer* timer = Timer(step);
  auto* panel =
      timer ? timer->Owner().GetComponent<Core::Gui::PanelSupervision::MultiStatePanel>() : nullptr;
  // Tests the timer too, because Timer has already logged a missing one and a second line would
  // mislead.
  if (timer && !panel)
    engine::Debug::LogWarning(std::string("The storm's countdown has no panel; skipped ") + step);
  return panel;
}

void ScPartOneBridgeStress::TimerPanelTo(int position) const {
  // The panel is looked up on every call, so nothing here goes stale when the countdown is
  // exchanged.
  if (auto* panel = TimerPanel("the countdown panel's move")) panel->Move(position, nullptr, false);
}

void ScPartOneBridgeStress::HideTimerPanel() const {
  if (auto* panel = TimerPanel("the countdown panel's hiding")) panel->Hide();
}

void ScPartOneBridgeStress::SetChannelSix(bool active) const {
  if (engine::SceneObject* channelSix = channelSixObject.Get()) {
    channelSix->SetActive(active);
  } else {
    // Comes up at every counted dialog end while the object is not set; the dialog's result does
    // not depend on it.
    engine::Debug::LogWarning("The storm has no channel six object; the radio stays as it is");
  }
}
