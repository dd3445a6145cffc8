/*
 * Plays the bridge watch as a chain of named story events. DoNextStoryEvent makes the pending
 * event current and runs its step from a table; the step stages moves, camera and dialogs through
 * steps_ and usually names the event that follows. Button presses come in through ActionReceived
 * and dialog ends through DialogEndHandler, and both settle the pending event before asking to
 * progress. Dialog answers travel as tags on the player: SetStoryEventByCondition turns them into
 * the next event, and WalkAround turns those left over into buttons. The free walk repeats until
 * coffeeDone and noneCoffeeDialogsDone are both set, then hands over to the storm.
 */
#include "game/scenarios/sc_bridge_watch.h"

#include <any>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/button_organizer.h"
#include "game/scenarios/funny_item.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/world_action_element.h"
#include "player/player.h"

namespace {

using B = ScPartOneBridgeNormal;

// Runs as a static initializer. The quoted names are the keys scene files use, so "coffeMaker"
// must keep its spelling or placed scenes lose the link.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<B>("ScPartOneBridgeNormal")
      .BaseType<ScenarioBase>()
      .Field("coffeMaker", ScenarioFields::ComponentField(&B::coffeMaker))
      .Field("phoneCaptain", ScenarioFields::ComponentField(&B::phoneCaptain))
      .Field("captainHasLeft", &B::captainHasLeft)
      .Field("coffeeSpawned", &B::coffeeSpawned)
      .Field("coffeeDone", &B::coffeeDone)
      .Field("trustTalkButtonSpawned", &B::trustTalkButtonSpawned)
      .Field("noneCoffeeDialogsDone", &B::noneCoffeeDialogsDone);
  return true;
}();

ScenarioMaster& Master() { return ScenarioMaster::Instance(); }

constexpr const char* kCaptain = "Captain";
constexpr const char* kLookout = "Lookout";

// Null when no player exists; the tag helpers below then report false instead of touching the
// instance.
Core::Player* ThePlayer() { return Core::Player::Exists() ? Core::Player::Instance() : nullptr; }

bool PlayerHas(const std::string& tag) {
  Core::Player* player = ThePlayer();
  return player && player->HasTag(tag);
}

// Removes the tag and says whether the learner had it.
bool TakeTag(const std::string& tag) {
  Core::Player* player = ThePlayer();
  return player && player->RemoveTag(tag);
}

// The conversations whose every end must carry a deciding tag: without one their step runs
// again, which is logged so that a dialog missing its decision shows up at once.
constexpr const char* kDecidingDialogs[] = {"TheCaptain01", "TrustedLookout"};

}  // namespace

// --- the table of story events

struct ScPartOneBridgeNormal::Event {
  const char* name;
  // Two rows may share a step, as both e-mail events do; such a step reads CurrentStoryEvent to
  // tell them apart.
  void (ScPartOneBridgeNormal::*step)();
};

void ScPartOneBridgeNormal::DoNextStoryEvent() {
  if (!IsRunning()) return;
  static const Event kEvents[] = {
      {kFirstScenarioEvent, &B::FirstScenarioEvent},
      {kEnter, &B::Enter},
      {kBridgeHandoverEnd, &B::BridgeHandoverEnd},
      {kGreetLookout, &B::GreetLookout},
      {kReadyToObserve, &B::ReadyToObserve},
      {kObserveLookout, &B::ObserveLookout},
      {kCaptainEnters, &B::CaptainEnters},
      {kDecide, &B::Decide},
      {kTalkToCaptainNow, &B::TalkToCaptainNow},
      {kWalkAround, &B::WalkAround},
      {kTalkToLookout, &B::TalkToLookout},
      {kTrustedLookoutTalk, &B::TrustedLookoutTalk},
      {kEmailTheCaptain, &B::Email},
      {kEmailHeadOffice, &B::Email},
      {kDrinkCoffee, &B::DrinkCoffee},
      {kCoffeeBrokenLookout, &B::CoffeeBrokenLookout},
      {kCoffeeBrokenCaptain, &B::CoffeeBrokenCaptain},
      {kGoToStress, &B::GoToStress},
  };
  // The shift comes first, because the lookup below reads the event it has just made current.
  ScenarioBase::DoNextStoryEvent();
  // Only the e-mail steps write through the e-mail panel; the step after one switches back (the
  // other steps leave the panel alone, so a scene without the e-mail panel logs nothing).
  if (emailView_) {
    // This must happen before the step runs: Email switches the panel on again itself, and a later
    // switch back would undo it.
    Master().EnableEmailView(false);
    emailView_ = false;
  }
  const std::string& event = CurrentStoryEvent();
  for (const Event& entry : kEvents) {
    if (event == entry.name) {
      (this->*entry.step)();
      return;
    }
  }
}

void ScPartOneBridgeNormal::StartScenario() {
  ScenarioBase::StartScenario();
  // Emptied first so that a second start does not list the same items twice.
  funnyItems.clear();
  for (FunnyItem* item : Owner().GetComponentsInChildren<FunnyItem>(false))
    funnyItems.emplace_back(item);
}

void ScPartOneBridgeNormal::EndScenario() {
  // Ending twice is harmless to the next scenario: only a running watch clears the buttons.
  if (!IsRunning()) return;
  ScenarioBase::EndScenario();
  // WalkAround normally silences the radio, but the watch can also end while the coffee report
  // still has it on.
  steps_.Radio(false);
  if (ButtonOrganizer::Exists()) ButtonOrganizer::Instance().ClearButtons();
}

void ScPartOneBridgeNormal::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  // A button's action is itself an event name, so pressing the door button makes "_Enter" pending.
  // It replaces whatever a step had left pending.
  SetNextStoryEvent(action);
  ProgressWhenAllowed();
}

void ScPartOneBridgeNormal::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  // A deciding tag overrides the event the step had prepared; without one, that prepared event
  // goes ahead.
  if (!SetStoryEventByCondition()) {
    // The names compared here carry no number prefix: the dialog started as "70_TheCaptain01" ends
    // as "TheCaptain01".
    const std::string ended = StorySteps::EndedDialog(payload);
    for (const char* deciding : kDecidingDialogs) {
      if (ended == deciding)
        engine::Debug::LogWarning("The dialog " + ended + " ended without a deciding tag; " +
                                  NextStoryEvent() + " runs again");
    }
  }
  ProgressWhenAllowed();
}

// --- choosing the next event when a dialog ends

struct ScPartOneBridgeNormal::Decision {
  const char* tag;
  bool removeTag;
  const char* next;
  bool laptopOff;  // the laptop's funny item stops: the learner will write on it
};

bool ScPartOneBridgeNormal::SetStoryEventByCondition() {
  // First match wins. "talkToCaptainNow" is removed by its step; the e-mail and lookout tags stay
  // for the free walk, which turns them into buttons.
  static const Decision kDecisions[] = {
      {"talkToCaptainNow", false, kTalkToCaptainNow, false},
      {"talkToCaptainLater", true, kWalkAround, false},
      {"emailTheCaptainLater", false, kWalkAround, true},
      {"talkToLookoutLater", false, kWalkAround, false},
      {"trustTheLookout", false, kWalkAround, false},
      {"trusted_talk", true, kTalkToLookout, false},
      {"trusted_trusted", true, kWalkAround, false},
      {"emailHeadOffice", false, kWalkAround, true},
      {"coffeelookout", true, kCoffeeBrokenLookout, false},
      {"coffeecaptain", true, kCoffeeBrokenCaptain, false},
  };
  // One row is applied per dialog end. With both talkToLookoutLater and emailHeadOffice set, the
  // lookout row matches and leads to WalkAround, which then finds both tags and offers both
  // buttons.
  for (const Decision& decision : kDecisions) {
    if (!PlayerHas(decision.tag)) continue;
    if (decision.removeTag) TakeTag(decision.tag);
    // Promising a later talk already counts as the talk besides coffee, so only the coffee then
    // stands before the storm. The player cannot be null here, since PlayerHas has just found the
    // tag.
    if (std::string(decision.tag) == "talkToCaptainLater") {
      ThePlayer()->AddOverwritingTag(kWillTalkLater);
      noneCoffeeDialogsDone = true;
    }
    if (decision.laptopOff) DeactivateLaptop();
    SetNextStoryEvent(decision.next);
    return true;
  }
  return false;
}

// Finds the laptop by its object's name and stops at the first match; without an item of that name
// nothing changes. References whose item is gone are skipped.
void ScPartOneBridgeNormal::DeactivateLaptop() {
  for (const auto& ref : funnyItems) {
    FunnyItem* item = ref.Get();
    if (item && item->Owner().Name() == "Laptop") {
      item->DeActivate();
      return;
    }
  }
}

// --- the scripted part

void ScPartOneBridgeNormal::FirstScenarioEvent() {
  steps_.PlayerTo("PlayerStart");
  steps_.CameraGlide("Initial", "LookAtDoor", 2);
  Master().ToggleMovieView(true);
  steps_.DoorCloses();
  steps_.Says("ScenarioIntroPanel", "01_Door_Bridge");
  // No next event is set: the story waits for this button, whose press delivers kEnter.
  steps_.ItemButton("click_to_enter", kEnter, "DoorButton");
}

void ScPartOneBridgeNormal::Enter() {
  steps_.DoorOpens();
  steps_.Ambience("brigdesound", 1);
  // Only this block waits. The lines after it run at once, so the camera's 4 s move is under way
  // when the dialog begins.
  steps_.After(1.5f, [this] {
    steps_.DoorCloses();
    steps_.WalkTo(kCaptain, "CaptainStartTurned");
    steps_.LookAtCamera(kCaptain);
    steps_.Dialog("87_BridgeHandover");
  });
  steps_.Hide("ScenarioIntroPanel");
  steps_.LookAtCamera(kCaptain);
  steps_.CameraTo("CaptainHandOver", 4, false);
  // Set now rather than in the delayed block, so it is already pending whenever the handover
  // dialog ends.
  SetNextStoryEvent(kBridgeHandoverEnd);
}

void ScPartOneBridgeNormal::CaptainLeaves() {
  steps_.WalkTo(kCaptain, "CaptainHall");
  steps_.DoorSnapsShut();
  // Both delays count from this call, so the door stands open for 1.5 s.
  steps_.After(3, [this] { steps_.DoorOpens(); });
  steps_.After(4.5f, [this] { steps_.DoorCloses(); });
}

void ScPartOneBridgeNormal::BridgeHandoverEnd() {
  steps_.PlayerToCamera();
  steps_.CameraBack(1.5f);
  // The camera needs 1.5 s to return, so the greeting is offered half a second after it arrives,
  // while the Captain is still leaving.
  steps_.After(2, [this] {
    steps_.TalkButton(kLookout, kGreetLookout);
    Master().ToggleMovieView(false);
  });
  CaptainLeaves();
}

void ScPartOneBridgeNormal::GreetLookout() {
  steps_.TurnToCamera(kLookout);
  steps_.CameraTo("LookOutCloseUp", 2, true);
  steps_.After(2, [this] {
    steps_.Dialog("27_StartOfWatch");
    Master().ToggleMovieView(true);
  });
  SetNextStoryEvent(kReadyToObserve);
}

void ScPartOneBridgeNormal::ReadyToObserve() {
  for (const auto& ref : funnyItems) {
    if (FunnyItem* item = ref.Get()) item->Activate();
  }
  steps_.PlayerToCamera();
  steps_.CameraBack(1);
  Master().ToggleMovieView(false);
  steps_.WalkTo(kLookout, "LookoutStart");
  steps_.After(2, [this] {
    steps_.Trigger(kLookout, "Fax");
    steps_.LookAtSpot(kLookout, "Radar");
  });
  // No dialog or button leads on from here, so the timer does. With the 5 s wait in
  // ObserveLookout, the Captain enters 35 s after this step starts.
  steps_.After(kObserveSeconds, [this] { steps_.Then(kObserveLookout); });
}

void ScPartOneBridgeNormal::ObserveLookout() {
  Master().ToggleMovieView(true);
  steps_.CameraTo("TowardsLookout", 2, true);
  steps_.PlayerTo("PlayerObserve");
  steps_.After(kCaptainEntersAfter, [this] { steps_.Then(kCaptainEnters); });
}

void ScPartOneBridgeNormal::CaptainEnters() {
  steps_.CameraTo("LookAtBoth", 2, true);
  steps_.Face(kCaptain, "AngryBrows");
  // He was last sent to the hall, so he is put on his starting mark before the walk in.
  steps_.PlaceAt(kCaptain, "CaptainStartWalk");
  steps_.WalkTo(kCaptain, "CaptainStop");
  steps_.LookAtHead(kCaptain, kLookout);
  steps_.After(1, [this] {
    steps_.Clip("doorClose");
    steps_.Trigger(kLookout, "StandIdle");
    steps_.WalkTo(kLookout, "LookoutToCaptain");
    steps_.LookAtHead(kLookout, kCaptain);
    steps_.Dialog("3_TheCaptain");
  });
  // The dialog starts at 1 s, so skipping is offered 3 s into it; Decide hides the button again.
  steps_.After(4, [this] { steps_.Show("SkipButton"); });
  SetNextStoryEvent(kDecide);
}

void ScPartOneBridgeNormal::Decide() {
  // On the first pass the previous event is kCaptainEnters; on a repeat it is kDecide itself.
  if (PreviousStoryEvent() != kCaptainEnters) {
    // Asked again: the Captain back on his mark first.
    steps_.PlaceAt(kCaptain, "CaptainStop");
    steps_.WalkTo(kCaptain, "CaptainStop");
  }
  steps_.Hide("SkipButton");
  steps_.LookAtCamera(kCaptain);
  steps_.CameraToChild(kCaptain, "CaptainCloseup", 3);
  // No next event is set on purpose of the repeat: kDecide stays pending, and an end without a
  // deciding tag asks the question again.
  steps_.Dialog(kCaptainsDialog);
}

// --- the free walk and its talks

void ScPartOneBridgeNormal::TalkToCaptainNow() {
  noneCoffeeDialogsDone = true;
  // The decision table leaves this tag in place and tests it first, so if it stayed, the end of
  // the answer dialog would lead straight back here.
  TakeTag("talkToCaptainNow");
  steps_.DialogWith("1_AnswerCaptain", kCaptain);
  SetNextStoryEvent(kWalkAround);
}

void ScPartOneBridgeNormal::WalkAround() {
  steps_.Radio(false);
  // Checked before any button is offered or anyone moves. Coffee alone, or a talk alone, lets the
  // walk go on.
  if (noneCoffeeDialogsDone && coffeeDone) {
    steps_.Then(kGoToStress);
    return;
  }
  Master().ToggleMovieView(false);
  if (ButtonOrganizer::Exists()) ButtonOrganizer::Instance().ShowButtons();
  // Taking the tag makes each answer yield one button, and keeps it from matching again in the
  // decision table when a later dialog ends.
  if (TakeTag("talkToLookoutLater")) steps_.TalkButton(kLookout, kTalkToLookout);
  if (TakeTag("emailTheCaptainLater"))
    steps_.ItemButton("email_captain", kEmailTheCaptain, "Laptop");
  if (TakeTag("emailHeadOffice"))
    steps_.ItemButton("email_head_office", kEmailHeadOffice, "Laptop");
  if (TakeTag("trustTheLookout")) {
    // Set at once although the button comes 5 s later, because the lookout's pose at the end of
    // this step depends on it.
    trustTalkButtonSpawned = true;
    steps_.After(kTrustTalkAfter, [this] { steps_.TalkButton(kLookout, kTrustedLookoutTalk); });
  }
  if (!coffeeSpawned) {
    coffeeSpawned = true;
    // Passing the machine along lets the same press open it and deliver kDrinkCoffee.
    steps_.ItemButton("drink_coffee", kDrinkCoffee, "CoffeeMachine", coffeMaker.Get());
  }
  if (!captainHasLeft) {
    captainHasLeft = true;
    CaptainLeaves();
  }
  steps_.WalkTo(kLookout, "LookoutStart");
  steps_.PlayerToCamera();
  steps_.CameraBack(1.5f);
  // The lookout stays busy at the radar only while the trusted talk lies ahead. After
  // trustTheLookout the first walk has true and not false, so he works; once any talk has counted,
  // he stands idle.
  if (trustTalkButtonSpawned && !noneCoffeeDialogsDone) {
    steps_.Trigger(kLookout, "Fax");
    steps_.LookAtSpot(kLookout, "Radar");
  } else {
    steps_.Trigger(kLookout, "StandIdle");
  }
}

void ScPartOneBridgeNormal::TalkToLookout() {
  noneCoffeeDialogsDone = true;
  Master().ToggleMovieView(true);
  steps_.Trigger(kLookout, "StandIdle");
  steps_.TurnToCamera(kLookout);
  steps_.Dialog("6_TalkToLookOut");
  steps_.CameraToChild(kLookout, "LookoutCloseup", 2);
  SetNextStoryEvent(kWalkAround);
}

void ScPartOneBridgeNormal::TrustedLookoutTalk() {
  noneCoffeeDialogsDone = true;
  Master().ToggleMovieView(true);
  steps_.CameraTo("TowardsLookout", 2, true);
  steps_.Says("FadeTextPanelInGame", "Observe_Lookout");
  steps_.After(7, [this] { steps_.Hide("FadeTextPanelInGame"); });
  // The dialog begins at 2 s and the text goes at 7 s, so they overlap for up to 5 s. With no next
  // event set, this talk repeats unless its answer carries a deciding tag.
  steps_.After(2, [this] { steps_.Dialog("8_TrustedLookout"); });
}

void ScPartOneBridgeNormal::Email() {
  noneCoffeeDialogsDone = true;
  Master().EnableEmailView(true);
  // Tells the next DoNextStoryEvent to restore the normal dialog panel.
  emailView_ = true;
  Master().ToggleMovieView(true);
  steps_.CameraTo("LaptopCloseUp", 2, false);
  // Chosen now and captured by value, so the delayed block does not depend on which event is
  // current 2 s later.
  const char* dialog = CurrentStoryEvent() == kEmailTheCaptain ? "4_EmailCaptain" : "5_EmailLand";
  steps_.After(2, [this, dialog] { steps_.Dialog(dialog); });
  SetNextStoryEvent(kWalkAround);
}

void ScPartOneBridgeNormal::DrinkCoffee() {
  // The same press opens the coffee machine's wheel; its dialog's end, or "Ignore", moves on.
  steps_.After(1.5f, [this] { steps_.Clip("brokencoffee"); });
  // Counts from the press, whatever the machine's dialog brings. If another talk is already done,
  // "Ignore" leads through WalkAround to the storm, while a coffee answer plays its own talk
  // first.
  coffeeDone = true;
  SetNextStoryEvent(kWalkAround);
}

void ScPartOneBridgeNormal::CoffeeBrokenLookout() {
  steps_.PlayerTo("PlayerAtCoffee");
  steps_.WalkTo(kLookout, "LookoutToCoffee");
  steps_.TurnToCamera(kLookout);
  steps_.Trigger(kLookout, "StandIdle");
  steps_.CameraTo("CoffeToLookOut", 2, false);
  steps_.After(1, [this] {
    Master().ToggleMovieView(true);
    steps_.Dialog("58_CoffeeMaker");
  });
  SetNextStoryEvent(kWalkAround);
}

void ScPartOneBridgeNormal::CoffeeBrokenCaptain() {
  Master().ToggleMovieView(true);
  steps_.Dialog("65_ReportCoffee");
  // Stays on through the report; the WalkAround that follows turns it off.
  steps_.Radio(true);
  SetNextStoryEvent(kWalkAround);
}

void ScPartOneBridgeNormal::GoToStress() {
  Master().ToggleMovieView(false);
  Master().StartScenarioByType(ScenarioType::BridgeStress);
}
