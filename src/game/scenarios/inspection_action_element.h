#pragma once

#include <string>

#include "app/message.h"
#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/physics/collider_press.h"
#include "engine/tween/material_tweens.h"
#include "game/scenarios/world_action_element.h"
#include "player/i_touch_input_handler.h"

namespace engine {
class SceneObject;
}

class InspectionActionElement;
class InspectionOrganizer;

// The clickable part of a fault spot: a component on the collider's object below the spot. A
// press on the collider (or a tap) opens the spot's options while the inspection lets it be
// clicked; the terminal lists it as pressable only then.
class WorldActionTrigger : public engine::Component,
                           public engine::ColliderPressHandler,
                           public Core::ITouchInputHandler {
 public:
  static constexpr const char* kNotClickable = "CanBeClicked = ";

  // The spot on the trigger's object or its ancestors, found when the trigger starts.
  engine::Ref<InspectionActionElement> worldActionElement;

  bool CanBeClicked() const { return canBeClicked_; }
  void SetCanBeClicked(bool value) { canBeClicked_ = value; }

  // Opens the spot's options when clickable; otherwise an error line and nothing else.
  void DoClickAction();

  void Start() override;
  void OnMouseDown() override { DoClickAction(); }
  bool PressArmed() const override { return canBeClicked_; }
  void OnTap() override { DoClickAction(); }
  // Only a finished tap counts; landing, lifting and dragging a finger mean nothing to a spot.
  void OnTouchStart() override {}
  void OnTouchEnd() override {}
  bool OnStartDrag() override { return false; }
  void OnEndDrag() override {}

 private:
  InspectionActionElement* Element();

  bool canBeClicked_ = false;
};

// One spot of a timed inspection that can be faulty: a fire item, an injury hazard, an audit
// point or a distraction. The inspection draws some spots and switches them into their fault
// state; the learner clicks a blinking spot, the camera moves to it and the wheel offers
// "DiscussRed" (its dialog runs and the fault is fixed; a distraction plays the next part of the
// escalating dialog and costs time) or "IgnoreGreen" (the fault stays).
class InspectionActionElement : public WorldActionElement {
 public:
  enum class InspectionErrorType { fire = 0, injury = 1, auditError = 2, distraction = 3 };
  enum class FireStates { none = 0, fireCorrect = 1, fireError = 2 };
  enum class FireErrorTypes { none = 0, fireDetector = 1, fireExtinguisher = 2, fireDoor = 3 };
  enum class InjuryStates { none = 0, injuryCorrect = 1, injuryError = 2 };
  enum class AuditStates {
    none = 0,
    auditCorrect = 1,
    auditError = 2,
    auditCorrectTagDriven = 3,
    auditErrorTagDriven = 4
  };

  static constexpr const char* kNoTrigger = "Element has no worldactionTrigger as child";
  static constexpr const char* kDiscuss = "DiscussRed";
  static constexpr const char* kIgnore = "IgnoreGreen";
  // The inspection's opening chatter, whose end must not end a discussion.
  static constexpr const char* kOpeningChatter = "GetStarted";
  static constexpr const char* kDistractionPenalty = "distractionPenalty";
  static constexpr const char* kRemoveAuditErrorTag = "removeauditerror";
  static constexpr const char* kCleanFanTag = "cleanfanimmediately";
  static constexpr const char* kBlinkProperty = "_EmissionColor";
  static constexpr float kBlinkSeconds = 2.0f;
  static engine::Color BlinkColor() { return engine::Color(0.5f, 0.5f, 0.5f, 1); }
  static constexpr float kIgnoreBlendSeconds = 1.0f;
  static constexpr float kEndBlendSeconds = 1.5f;

  // --- scene settings (the state fields change as the inspection runs)
  InspectionErrorType errorType = InspectionErrorType::fire;
  FireStates fireState = FireStates::none;
  FireErrorTypes fireErrorType = FireErrorTypes::none;
  InjuryStates injuryState = InjuryStates::none;
  AuditStates auditState = AuditStates::none;
  // Shown unchanged on the chapter end screen when this injury fault stays unfixed.
  std::string localizedInjuryText;
  // The correct version of the spot, shown while the spot is not faulty; may be unset.
  engine::Ref<engine::SceneObject> correctSceneObject;
  bool disableSceneObjectOnDeactivate = false;
  // During the spot's dialog the characters keep looking at the learner.
  bool charactersLookOnlyOnPlayer = false;

  // --- run-time state
  engine::MaterialTweens::Blink materialTweens;
  engine::Ref<WorldActionTrigger> trigger;

  InspectionActionElement() = default;
  // A copy is inert: it blinks nothing and listens to nothing.
  InspectionActionElement(const InspectionActionElement& other);
  ~InspectionActionElement() override;

  InspectionErrorType ErrorType() const { return errorType; }
  FireStates FireState() const { return fireState; }
  FireErrorTypes FireErrorType() const { return fireErrorType; }
  InjuryStates InjuryState() const { return injuryState; }
  AuditStates AuditState() const { return auditState; }
  const std::string& LocalizedInjuryText() const { return localizedInjuryText; }

  // Shows the spot (or its correct version); `active` also switches every fault state once.
  void SetState(bool active);
  // true: the spot is shown and its correct version hidden; false: the correct version is shown
  // and the spot hidden when so set up.
  void SwitchObjects(bool active);
  // Blinks and makes the trigger clickable, or stops both. Without a trigger: an error line.
  void EnableClick(bool active);
  // fireCorrect/fireError, injuryCorrect/injuryError and auditCorrect/auditError each to the
  // other value; tag-driven audit states stay.
  void SwitchErrorState();
  // auditCorrectTagDriven to auditErrorTagDriven.
  void SwitchTagDrivenAuditState();

  void ShowOptions(Pair pair) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;
  void AnOptionHasBeenClicked(const std::string& actionName) override;
  // DIALOG_TAG while the spot's discussion runs: the tag text, in any letter case.
  void DialogTagHandler(const Core::MessageSystem::MessageData& payload);

  bool IsBlinking() const { return !materialTweens.empty(); }
  // The cached trigger, else the first on the spot's object or below (inactive ones included).
  WorldActionTrigger* FindTrigger();
  // The first organizer on the spot's object or its ancestors; null when there is none.
  InspectionOrganizer* Organizer() const;

  void OnDestroy() override;

 private:
  void StartBlinking();
  void StopBlinking();
  // Half a second after "DiscussRed".
  void StartDiscussion();
  // The examination is over: the inspection goes on and the view returns to the learner.
  void EndExamination();
  void RegisterDialogTag();
  void UnregisterDialogTag();

  bool listeningTags_ = false;
};
