/*
 * Runs one clickable fault from the press to the end of its view. DoClickAction marks the fault
 * done and running, opens the action wheel, sends the camera over and starts listening for
 * DIALOG_END; the wheel then reports the chosen name to AnOptionHasBeenClicked. "Ignore" closes
 * the run at once through EndRun, while "Pry" leaves it open until DialogEndHandler is called. The
 * group reads isRunning to hold back its other faults.
 */
#include "game/scenarios/inspection_error.h"

#include <nlohmann/json.hpp>

#include "app/message_listener.h"
#include "characters/character.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/action_wheel.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/examination_view.h"
#include "game/scenarios/inspection_group.h"
#include "game/scenarios/inspection_zone.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/scenario_master.h"
#include "player/custom_camera_control.h"
#include "scoring/score.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::MessageData;
using Core::MessageSystem::MessageListener;
using E = InspectionError;
using J = nlohmann::json;
using Panels = Core::Gui::PanelSupervision::PanelSupervisor;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<E>("InspectionError")
      .Field("actionTitle", &E::actionTitle)
      .Field("inspectString", &E::inspectString)
      .Field("wheelItems", ScenarioFields::ObjectListField(&E::wheelItems))
      .Field("inspectTransform",
             [](E& e, const J& v) { e.inspectTransform = ScenarioFields::RequireObject(v); });
  return true;
}();

MessageListener DialogEndListener(E& error) {
  return MessageListener::Member(&error, &E::DialogEndHandler);
}

}  // namespace

void InspectionError::Start() {
  if (!inspectTransform) inspectTransform = Owner().FindChild(kInspectChild);
}

// The listener is made from this component's plain address, so the registration has to go before
// the component does.
void InspectionError::OnDestroy() { UnregisterDialogEnd(); }

// The group's scan includes this fault, so a running one is not armed either. A decided fault does
// not disarm itself, because its press still has a message to show. Without a group there is
// nothing to wait for and the result is true.
bool InspectionError::PressArmed() const {
  const InspectionGroup* group = myInspectionGroup.Get();
  return !(group && group->HasInspectionErrorsRunning());
}

void InspectionError::DoClickAction() {
  // One wheel at a time: while a fault of the group is examined, the others keep still.
  if (!PressArmed()) return;
  if (isDone) {
    ExaminationView::SayAlreadyDecided();
    return;
  }
  // Set at the press, not at the choice, so a later press gets the message above instead of
  // another wheel.
  isDone = true;
  isRunning = true;
  // The callback holds a Ref, not a bare this: should the wheel outlive the fault, Get yields null
  // and the click goes nowhere.
  ActionWheel::Instance().PoplulateWheel(wheelItems,
                                         [self = engine::Ref<E>(this)](const std::string& name) {
                                           if (E* error = self.Get())
                                             error->AnOptionHasBeenClicked(name);
                                         });
  if (engine::SceneObject* destination = inspectTransform.Get()) {
    Core::CustomCameraControl::Instance().MoveTo(destination->GetTransform(), kBlendSeconds, false,
                                                 true);
  } else {
    engine::Debug::LogWarning(
        "InspectionError " + Owner().Name() + ": no inspect position; the camera stays", this);
  }
  ExaminationView::ShowInspectText(actionTitle, inspectString, "InspectionError " + Owner().Name(),
                                   this);
  RegisterDialogEnd();
  Panels::Instance().HidePanel(kNavigationPanel);
}

void InspectionError::AnOptionHasBeenClicked(const std::string& actionName) {
  ActionWheel::Instance().CloseWheel();
  if (actionName == kPry) {
    Pry();  // runs on until the next conversation ends
  } else if (actionName == kIgnore) {
    EndRun();
  }
  if (const Core::Score* inspection = Core::Score::INSPECTION())
    inspection->SendModificatorMessage(kPoints, engine::Vector3(0, 0, 0));
}

void InspectionError::Pry() {
  InspectionGroup* group = myInspectionGroup.Get();
  InspectionZone* zone = group ? group->CurrentInspectionZone() : nullptr;
  engine::SceneObject* cam = zone ? zone->CamObject() : nullptr;
  ScenarioMaster& master = ScenarioMaster::Instance();
  engine::Transform* target = master.TweakableTransform();
  if (!cam || !target) {
    engine::Debug::LogError("InspectionError " + Owner().Name() +
                                ": no zone camera or adjustable camera target to pry from",
                            this);
    return;
  }
  target->SetPosition(cam->GetTransform().position());
  // Between the first crew member's head and body, nearer the head: the face and the hands.
  CharacterGetter::TolvanCharacter* record = CharacterGetter::Instance().GetC(group->Npc1Name());
  Core::Character* npc = record ? record->Character.Get() : nullptr;
  if (npc) {
    const engine::Vector3 body = npc->GetTransform().position();
    const engine::SceneObject* head = npc->head.Get();
    const engine::Vector3 h = head ? head->GetTransform().position() : body;
    // With the head at height 1.6 and the body at 0, the aim is at (3 * 1.6 + 0) / 4 = 1.2.
    // Without a head, h equals body and the aim is the body itself. The position is set before
    // this because the facing depends on it.
    target->LookAt((3.0f * h + body) / 4.0f);
  }
  Core::CustomCameraControl::Instance().MoveTo(*target, kBlendSeconds, true, true);
  master.ToggleMovieView(true);
}

void InspectionError::DialogEndHandler(const MessageData& /*payload*/) {
  if (!isRunning) return;
  EndRun();
}

void InspectionError::EndRun() {
  UnregisterDialogEnd();
  Panels::Instance().ShowPanel(kNavigationPanel);
  if (InspectionGroup* group = myInspectionGroup.Get()) group->MoveCamToCurrentPos();
  isRunning = false;
}

void InspectionError::RegisterDialogEnd() {
  // Registering and unregistering each build a new listener from the same object and method, so
  // both name the same pair; listening_ is the state they share.
  ExaminationView::RegisterOnce(listening_, Message::Type::DIALOG_END, DialogEndListener(*this));
}

void InspectionError::UnregisterDialogEnd() {
  ExaminationView::UnregisterOnce(listening_, Message::Type::DIALOG_END, DialogEndListener(*this));
}
