/*
 * Carries one fault spot from the press on its trigger to the return of the view to the learner. A
 * press leads to ShowOptions, which pauses the inspection through the organizer and opens the
 * wheel. Ignoring then ends the examination at once, while discussing starts a dialog after a
 * short delay and ends it when a dialog end arrives or the start fails. The pause taken on opening
 * has to be released on whichever way out is taken, or the other spots stay unclickable. The fault
 * states are changed by drawing, by discussing and, for tag-driven audit points, by a tag in the
 * dialog.
 */
#include "game/scenarios/inspection_action_element.h"

#include <any>
#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "app/message_listener.h"
#include "characters/character.h"
#include "dialogs/text_case.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "foundation/execute.h"
#include "game/scenarios/action_wheel.h"
#include "game/scenarios/examination_view.h"
#include "game/scenarios/inspection_organizer.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/scenario_master.h"
#include "player/custom_camera_control.h"
#include "player/player.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::MessageData;
using Core::MessageSystem::MessageListener;
using E = InspectionActionElement;
using J = nlohmann::json;

// One of the element's enumerations, written as its value name ("fireError") or its number.
template <class Enum, std::size_t N>
std::function<void(E&, const J&)> EnumOf(Enum E::*member, const std::array<const char*, N>& names) {
  // The position in `names` is the enumerator's number, so each list has to follow the order of
  // its enumeration: "fireError" stands at index 2 of the fireState list and becomes
  // FireStates::fireError, which is 2.
  return [member, names](E& e, const J& v) {
    if (v.is_number_integer()) {
      // Checked as a wide integer before the cast, so that -1 or 4 for errorType throws and does
      // not become an enumeration value without an enumerator. The member is assigned only after
      // the check and keeps its old value on a throw.
      const auto number = v.get<long long>();
      if (number < 0 || number >= static_cast<long long>(N))
        throw std::invalid_argument(std::to_string(number) + " is not one of its values");
      e.*member = static_cast<Enum>(number);
      return;
    }
    if (v.is_string()) {
      for (std::size_t i = 0; i < N; ++i) {
        if (v.get<std::string>() == names[i]) {
          e.*member = static_cast<Enum>(i);
          return;
        }
      }
      throw std::invalid_argument(v.dump() + " is not one of its values");
    }
    throw std::invalid_argument("expected a value name or number, got " + v.dump());
  };
}

// Runs during static initialization, so both types are known by name before a scene is loaded. The
// returned value only gives the constant something to be initialized with.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<E>("InspectionActionElement")
      .BaseType<WorldActionElement>()
      .Field("errorType",
             EnumOf(&E::errorType, std::array{"fire", "injury", "auditError", "distraction"}))
      .Field("fireState", EnumOf(&E::fireState, std::array{"none", "fireCorrect", "fireError"}))
      .Field("fireErrorType", EnumOf(&E::fireErrorType, std::array{"none", "fireDetector",
                                                                   "fireExtinguisher", "fireDoor"}))
      .Field("injuryState",
             EnumOf(&E::injuryState, std::array{"none", "injuryCorrect", "injuryError"}))
      .Field("auditState",
             EnumOf(&E::auditState, std::array{"none", "auditCorrect", "auditError",
                                               "auditCorrectTagDriven", "auditErrorTagDriven"}))
      .Field("localizedInjuryText", &E::localizedInjuryText)
      .Field("correctSceneObject", ScenarioFields::ObjectField(&E::correctSceneObject))
      .Field("disableSceneObjectOnDeactivate", &E::disableSceneObjectOnDeactivate)
      .Field("charactersLookOnlyOnPlayer", &E::charactersLookOnlyOnPlayer);
  engine::TypeRegistry::Register<WorldActionTrigger>("WorldActionTrigger");
  return true;
}();

// Registering and unregistering both build their listener here, so the two name the same object
// and method.
MessageListener TagListener(E& element) {
  return MessageListener::Member(&element, &E::DialogTagHandler);
}

// The first element of a DIALOG_END payload when it is a text; empty otherwise.
std::string EndedDialogName(const MessageData& payload) {
  // The pointer form of any_cast gives null for another type and does not throw, so a payload of
  // an unexpected shape is harmless here.
  const auto* fields = std::any_cast<std::vector<std::any>>(&payload);
  if (!fields || fields->empty()) return "";
  const auto* name = std::any_cast<std::string>(&fields->front());
  return name ? *name : "";
}

// The learner at the cinematic camera's place (keeping the learner's height), the camera back
// to the learner's eyes over `blendSeconds`.
void ViewBackToLearner(float blendSeconds) {
  // The learner is moved before the camera sets off, so the blend ends at the learner's new place.
  // Without a player or a cinematic camera the move is skipped, but the camera is still sent back.
  Core::CustomCameraControl& camera = Core::CustomCameraControl::Instance();
  engine::Transform* eyes = camera.GetCustomCamera();
  Core::Player* player = Core::Player::Instance();
  if (player && eyes) player->Teleport(*eyes, true);
  camera.MoveToPlayer(blendSeconds);
}

}  // namespace

// --- the trigger

void WorldActionTrigger::Start() {
  worldActionElement = Owner().GetComponentInParent<InspectionActionElement>(true);
}

// Looks again while the reference is empty, so a press that comes before Start still finds its
// spot.
InspectionActionElement* WorldActionTrigger::Element() {
  if (!worldActionElement)
    worldActionElement = Owner().GetComponentInParent<InspectionActionElement>(true);
  return worldActionElement.Get();
}

void WorldActionTrigger::DoClickAction() {
  if (!canBeClicked_) {
    engine::Debug::LogError(std::string(kNotClickable) + "False", this);
    return;
  }
  InspectionActionElement* element = Element();
  if (!element) {
    engine::Debug::LogError(Owner().Name() + ": a trigger without a fault spot above it", this);
    return;
  }
  element->ShowOptions(nullptr);
}

// --- the fault spot

InspectionActionElement::InspectionActionElement(const InspectionActionElement& other)
    : WorldActionElement(other),
      errorType(other.errorType),
      fireState(other.fireState),
      fireErrorType(other.fireErrorType),
      injuryState(other.injuryState),
      auditState(other.auditState),
      localizedInjuryText(other.localizedInjuryText),
      correctSceneObject(other.correctSceneObject),
      disableSceneObjectOnDeactivate(other.disableSceneObjectOnDeactivate),
      charactersLookOnlyOnPlayer(other.charactersLookOnlyOnPlayer) {}

InspectionActionElement::~InspectionActionElement() = default;

// The tag listener is made from this element's address, so it has to be gone before the element
// is.
void InspectionActionElement::OnDestroy() {
  StopBlinking();
  UnregisterDialogTag();
  WorldActionElement::OnDestroy();
}

// The two switches work on separate audit values, so neither undoes the other. A second call with
// true is not harmless: fireError would go back to fireCorrect, while auditErrorTagDriven would
// stay.
void InspectionActionElement::SetState(bool active) {
  SwitchObjects(active);
  if (!active) return;
  SwitchErrorState();
  SwitchTagDrivenAuditState();
}

// Hiding the spot is optional, showing the correct version is not: without
// disableSceneObjectOnDeactivate both objects are visible after a call with false.
void InspectionActionElement::SwitchObjects(bool active) {
  engine::SceneObject* correct = correctSceneObject.Get();
  if (active) {
    Owner().SetActive(true);
    if (correct) correct->SetActive(false);
    return;
  }
  if (correct) correct->SetActive(true);
  if (disableSceneObjectOnDeactivate) Owner().SetActive(false);
}

// Serves both ways: drawing a spot turns fireCorrect into fireError, and discussing it turns
// fireError back into fireCorrect. The else branches matter, since two separate ifs would switch a
// value and at once switch it back. A field at none is left alone.
void InspectionActionElement::SwitchErrorState() {
  if (fireState == FireStates::fireCorrect)
    fireState = FireStates::fireError;
  else if (fireState == FireStates::fireError)
    fireState = FireStates::fireCorrect;
  if (injuryState == InjuryStates::injuryCorrect)
    injuryState = InjuryStates::injuryError;
  else if (injuryState == InjuryStates::injuryError)
    injuryState = InjuryStates::injuryCorrect;
  if (auditState == AuditStates::auditCorrect)
    auditState = AuditStates::auditError;
  else if (auditState == AuditStates::auditError)
    auditState = AuditStates::auditCorrect;
}

// One way only; the way back is the removal tag in DialogTagHandler.
void InspectionActionElement::SwitchTagDrivenAuditState() {
  if (auditState == AuditStates::auditCorrectTagDriven)
    auditState = AuditStates::auditErrorTagDriven;
}

WorldActionTrigger* InspectionActionElement::FindTrigger() {
  if (!trigger) trigger = Owner().GetComponentInChildren<WorldActionTrigger>(true);
  return trigger.Get();
}

InspectionOrganizer* InspectionActionElement::Organizer() const {
  return Owner().GetComponentInParent<InspectionOrganizer>(true);
}

// The trigger is looked for first, so a spot that cannot be clicked does not start blinking. The
// reverse is allowed: without a mesh renderer the spot becomes clickable and merely does not
// blink.
void InspectionActionElement::EnableClick(bool active) {
  WorldActionTrigger* found = FindTrigger();
  if (!found) {
    engine::Debug::LogError(kNoTrigger, this);
    return;
  }
  if (active)
    StartBlinking();
  else
    StopBlinking();
  found->SetCanBeClicked(active);
}

void InspectionActionElement::StartBlinking() {
  // A second start would run two blinks on every material, and the second's rewind would
  // restore the first one's colour: the running blink is kept.
  if (IsBlinking()) return;
  auto* renderer = Owner().GetComponent<engine::MeshRenderer>();
  if (!renderer) {
    engine::Debug::LogWarning(
        Owner().Name() + ": a fault spot without a mesh renderer cannot blink", this);
    return;
  }
  materialTweens =
      engine::MaterialTweens::StartBlink(*renderer, kBlinkProperty, BlinkColor(), kBlinkSeconds);
}

// IsBlinking reads materialTweens, and StartBlinking relies on it: the blink has to be empty after
// a stop, or the spot would not blink again.
void InspectionActionElement::StopBlinking() { engine::MaterialTweens::StopBlink(materialTweens); }

void InspectionActionElement::ShowOptions(Pair pair) {
  StopBlinking();
  // A decided spot only answers "Already decided"; a pause taken for it would never end.
  if (IsDone()) {
    WorldActionElement::ShowOptions(std::move(pair));
    return;
  }
  if (InspectionOrganizer* organizer = Organizer()) {
    organizer->PauseAndCount();
  } else {
    engine::Debug::LogError(Owner().Name() + ": a fault spot without an inspection above it", this);
  }
  // Done is set after the base call, because the base answers a done spot with "Already decided";
  // set earlier, it would bring that answer in place of the options.
  WorldActionElement::ShowOptions(std::move(pair));
  SetIsDone(true);
}

// A name other than the two options closes the wheel and changes nothing else; the spot stays
// running and the inspection paused.
void InspectionActionElement::AnOptionHasBeenClicked(const std::string& actionName) {
  ActionWheel::Instance().CloseWheel();
  if (actionName == kDiscuss) {
    // Listening starts before the dialog does, so a tag sent right at its beginning is heard.
    RegisterDialogTag();
    // The delayed call holds a reference and not `this`, since the spot may be destroyed during
    // the delay.
    Core::Utilities::Execute::Delayed(kDialogDelay, [self = engine::Ref<E>(this)] {
      if (E* element = self.Get()) element->StartDiscussion();
    });
    // The fault counts as fixed from the choice on, even if the dialog then fails to start. A
    // tag-driven audit fault is not touched here and waits for its tag.
    SwitchErrorState();
  } else if (actionName == kIgnore) {
    if (InspectionOrganizer* organizer = Organizer()) organizer->UnPauseAndCheckIfFinished();
    ScenarioMaster::Instance().ToggleMovieView(false);
    ViewBackToLearner(kIgnoreBlendSeconds);
    // Nothing of this examination is left to wait for: the end of some later dialog is not
    // this spot's.
    UnregisterDialogEnd();
    SetIsRunning(false);
  }
}

void InspectionActionElement::StartDiscussion() {
  ScenarioMaster& master = ScenarioMaster::Instance();
  master.ToggleAutoCamPanMode(true, !charactersLookOnlyOnPlayer, false, 1, 100);
  bool started = false;
  if (errorType == InspectionErrorType::distraction) {
    InspectionOrganizer* organizer = Organizer();
    started = organizer && organizer->PlayEscalatingDialog();
    // Switched on even when no dialog started; EndExamination, called below in that case, switches
    // it off again.
    master.ToggleMovieView(true);
    if (started) {
      if (ScenarioBase* scenario = RunningScenario("the look at the camera"))
        CastLooksAtCamera(ScenarioCast(*scenario));
    }
  } else {
    started = StartDialogWithCast(dialogName);
  }
  if (!started) {
    // Waiting for the end of a dialog that never started would keep the inspection paused, with
    // nothing clickable, until the clock ran out.
    engine::Debug::LogError(Owner().Name() + ": the discussion did not start; the examination ends",
                            this);
    EndExamination();
  }
}

// The ended dialog's name is compared only with the opening chatter, not with the spot's own
// dialog: while the spot is running, the end of another dialog ends its examination too.
void InspectionActionElement::DialogEndHandler(const MessageData& payload) {
  if (EndedDialogName(payload) == kOpeningChatter) return;
  if (!IsRunning()) return;
  // Sent while the spot still counts as running. EndExamination then clears that, so a later
  // dialog end stops at the check above and the penalty is not sent twice.
  if (errorType == InspectionErrorType::distraction) {
    if (ScenarioBase* scenario = RunningScenario(std::string("the ") + kDistractionPenalty))
      scenario->ActionReceived(kDistractionPenalty);
  }
  EndExamination();
}

// Takes back what ShowOptions and StartDiscussion set up: the pause, the listeners, the camera,
// the movie view and the automatic panning. Reached both from a dialog's end and from a start that
// failed.
void InspectionActionElement::EndExamination() {
  if (InspectionOrganizer* organizer = Organizer()) organizer->UnPauseAndCheckIfFinished();
  UnregisterDialogEnd();
  UnregisterDialogTag();
  ViewBackToLearner(kEndBlendSeconds);
  ScenarioMaster& master = ScenarioMaster::Instance();
  master.ToggleMovieView(false);
  master.ToggleAutoCamPanMode(false, false, false, 5, 75);
  SetIsRunning(false);
}

void InspectionActionElement::DialogTagHandler(const MessageData& payload) {
  const auto* tag = std::any_cast<std::string>(&payload);
  if (!tag) return;
  // The tag is lowered but the constants are not, so kRemoveAuditErrorTag and kCleanFanTag have to
  // be written in lower case to match.
  const std::string lower = Core::Dialogs::ToLowerInvariant(*tag);
  if (lower == kRemoveAuditErrorTag) {
    engine::Debug::LogError("Removing audit errror for " + actionTitle, this);
    if (auditState == AuditStates::auditErrorTagDriven)
      auditState = AuditStates::auditCorrectTagDriven;
  } else if (lower == kCleanFanTag) {
    engine::Debug::LogError("Cleaning fan", this);
    // Not tied to a kind of fault: whichever spot is under discussion passes the fan tag on to the
    // organizer.
    if (InspectionOrganizer* organizer = Organizer()) organizer->SetFanCleaned(true);
  }
}

void InspectionActionElement::RegisterDialogTag() {
  ExaminationView::RegisterOnce(listeningTags_, Message::Type::DIALOG_TAG, TagListener(*this));
}

// Called from EndExamination and OnDestroy, so it may run with nothing registered, as for a spot
// destroyed before it was discussed; listeningTags_ carries that state between the two calls.
void InspectionActionElement::UnregisterDialogTag() {
  ExaminationView::UnregisterOnce(listeningTags_, Message::Type::DIALOG_TAG, TagListener(*this));
}
