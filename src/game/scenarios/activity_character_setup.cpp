/*
 * Takes a character through its activities and passes their orders on to the animator, the
 * navigation agent, the locomotion assistant and the expressions. InitializeForActivities has to
 * come first: it looks up the assistant and the expressions, collects the activities and starts
 * one. After that each change of activity goes through SetCurrentActivty, whether a name, a timer
 * or the end of a dialog asks for it. Dialog ends arrive from the bus in DialogEnded, which takes
 * out the name, and DialogEndHandler passes them to the activities that selected that dialog.
 */
#include "game/scenarios/activity_character_setup.h"

#include <algorithm>
#include <any>
#include <cctype>

#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "app/message_listener.h"
#include "characters/expressions.h"
#include "dialogs/models/dialog.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/scenarios/activity_base.h"
#include "game/scenarios/fuse_npc_assistant.h"
#include "game/shell/scene_fields.h"
#include "player/custom_camera_control.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::MessageListener;

constexpr float kMovingSpeed = 0.2f;

// The base type lets scene data set the character rig's fields on this type too. The assistant and
// the expressions are not fields, since InitializeForActivities finds them on the object.
const bool kRegistered = [] {
  using S = ActivityCharacterSetup;
  engine::TypeRegistry::Register<S>("Core.ActivityCharacterSetup")
      .BaseType<CharacterSetup>()
      .Field("infoText", &S::infoText)
      .Field("picture", &S::picture)
      .Field("startActivitiesOnStart", &S::startActivitiesOnStart)
      .Field("prop", SceneFields::ObjectField(&S::prop))
      .Field("activitiesObject", SceneFields::ObjectField(&S::activitiesObject));
  return true;
}();

MessageListener EndListener(ActivityCharacterSetup* self) {
  return MessageListener::Member(self, &ActivityCharacterSetup::DialogEnded);
}

// The characters go in as unsigned char because std::tolower is undefined for negative values,
// which a plain char can hold.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

void ActivityCharacterSetup::OnAwake() {
  // Nothing beyond the binding: walking and looking are the assistant's.
}

void ActivityCharacterSetup::Update() {
  // The rig's per-frame animator and body turn would fight the assistant's root-motion walk.
}

void ActivityCharacterSetup::Start() {
  if (startActivitiesOnStart) InitializeForActivities();
}

void ActivityCharacterSetup::OnDestroy() {
  if (listening_ && DataCarrier::Exists())
    DataCarrier::Instance().MessageBus().UnRegister(Message::Type::DIALOG_END, EndListener(this));
  listening_ = false;
}

// Can be called again: the list is rebuilt, listening_ keeps a second listener off the bus, and
// the first activity of the kind Start begins anew.
void ActivityCharacterSetup::InitializeForActivities() {
  engine::SceneObject& self = Owner();
  fuseAssistant = self.GetComponent<FuseNpcAssistant>();
  expressions = self.GetComponent<Core::Expressions>();
  activities_.clear();
  if (engine::SceneObject* root = activitiesObject.Get()) {
    for (ActivitySystem::ActivityBase* activity :
         root->GetComponentsInChildren<ActivitySystem::ActivityBase>(true))
      activities_.emplace_back(activity);
  } else {
    engine::Debug::LogWarning(self.Name() + " has no activities object", this);
  }
  // All activities are bound before one starts, so whichever the chain reaches next already has
  // its character, camera and setup.
  for (const auto& activity : activities_) activity->InitializeActivity(&self);
  if (!listening_ && DataCarrier::Exists()) {
    DataCarrier::Instance().MessageBus().Register(Message::Type::DIALOG_END, EndListener(this));
    listening_ = true;
  }
  // The order of the list decides. In Chat, Wait, Wipe, with only Wait of the kind Start, the loop
  // passes over Chat and starts Wait.
  for (const auto& activity : activities_) {
    if (activity->ActivityType() != ActivitySystem::ActivityType::Start) continue;
    SetCurrentActivty(activity.Get());
    return;
  }
  engine::Debug::LogWarning(self.Name() + " has no activity to start with", this);
}

// The old activity stops first, so its end is sent before the new start. The reference changes
// before StartActivity runs, because that may call MoveTo, which reads disableNavMeshAgent from
// the current activity. Null just leaves the character without an activity.
void ActivityCharacterSetup::SetCurrentActivty(ActivitySystem::ActivityBase* activity) {
  if (ActivitySystem::ActivityBase* current = currentActivty_.Get()) current->StopActivity();
  currentActivty_ = activity;
  if (!activity) return;
  // Lets an activity that was never initialized here reach this setup, which it then looks up on
  // its npc.
  if (!activity->npc) activity->npc = &Owner();
  activity->StartActivity();
}

// The name must match exactly, case included. If two activities share it, the first in the list is
// taken.
void ActivityCharacterSetup::ChangeActivity(const std::string& activityName) {
  for (const auto& activity : activities_) {
    if (activity && activity->Owner().Name() == activityName) {
      SetCurrentActivty(activity.Get());
      return;
    }
  }
  engine::Debug::LogWarning(Owner().Name() + " has no activity named " + activityName, this);
}

void ActivityCharacterSetup::SetAnimation(const std::string& animTrigger) {
  engine::Animator* animator = Animator();
  if (!animator) {
    engine::Debug::LogWarning(Owner().Name() + " has no animator for " + animTrigger, this);
    return;
  }
  animator->SetTrigger(animTrigger);
}

// The order's name serves only the warning. Before InitializeForActivities has run there is no
// assistant, so the orders that ask here are refused.
bool ActivityCharacterSetup::HasAssistant(const char* order) {
  if (fuseAssistant) return true;
  engine::Debug::LogWarning(Owner().Name() + ": " + order + " needs the locomotion assistant",
                            this);
  return false;
}

void ActivityCharacterSetup::MoveTo(engine::Transform* t) {
  if (!t) {
    engine::Debug::LogError(Owner().Name() + ": MoveTo without a spot", this);
    return;
  }
  engine::NavMeshAgent* agent = NavMeshAgent();
  // The agent is off while the transform is written, so that the two do not both set the
  // character's position.
  if (agent) agent->SetEnabled(false);
  GetTransform().SetPosition(t->position());
  GetTransform().SetRotation(t->rotation());
  const ActivitySystem::ActivityBase* current = currentActivty_.Get();
  // Switches the agent on even if it was off before the call, unless the activity that is current
  // now keeps it off. Without an activity it comes on.
  if (agent && !(current && current->disableNavMeshAgent)) agent->SetEnabled(true);
  // The character already stands on the spot here; a missing assistant costs only the alignment
  // and logs a warning.
  if (HasAssistant("MoveTo")) fuseAssistant->AlignWithTrans(t);
}

void ActivityCharacterSetup::NavigateTo(engine::Transform* trans) {
  if (!trans) {
    engine::Debug::LogError(Owner().Name() + ": NavigateTo without a target", this);
    return;
  }
  // Passes a position only, whereas NavigateToAndSnap passes the transform, so that the assistant
  // can align with it on arrival.
  if (HasAssistant("NavigateTo")) fuseAssistant->WalkToPosition(trans->position(), false);
}

void ActivityCharacterSetup::NavigateToAndSnap(engine::Transform* trans) {
  if (HasAssistant("NavigateToAndSnap")) fuseAssistant->WalkToAndAlignWithTrans(trans);
}

void ActivityCharacterSetup::TurnToCamera() {
  const engine::Transform* camera =
      CustomCameraControl::Exists() ? CustomCameraControl::Instance().GetCustomCamera() : nullptr;
  if (!camera) {
    engine::Debug::LogWarning(Owner().Name() + ": there is no cinematic camera to turn to", this);
    return;
  }
  if (HasAssistant("TurnToCamera")) fuseAssistant->TurnToPosition(camera->position());
}

// Without an assistant this does nothing and, unlike the walking orders, logs no warning. The same
// holds for ResumeNavigation.
void ActivityCharacterSetup::LookAt(engine::Transform* trans) {
  if (fuseAssistant) fuseAssistant->LookAtTrans(trans, true);
}

void ActivityCharacterSetup::StopNavigation() {
  if (HasAssistant("StopNavigation")) fuseAssistant->walkingAllowed = false;
}

void ActivityCharacterSetup::ResumeNavigation() {
  if (fuseAssistant) fuseAssistant->walkingAllowed = true;
}

bool ActivityCharacterSetup::IsMoving() const {
  const engine::NavMeshAgent* agent = NavMeshAgent();
  // The length of the whole velocity counts, not the sum of its parts: (0.1, 0, 0.1) is about 0.14
  // and passes for standing. Without an agent the answer is false.
  return agent && glm::length(agent->velocity()) >= kMovingSpeed;
}

void ActivityCharacterSetup::ShowProp() {
  if (engine::SceneObject* object = prop.Get()) object->SetActive(true);
}

void ActivityCharacterSetup::HideProp() {
  if (engine::SceneObject* object = prop.Get()) object->SetActive(false);
}

void ActivityCharacterSetup::TriggerExpression(const std::string& expressionName) {
  Core::Expressions* face = expressions.Get();
  if (!face) {
    engine::Debug::LogWarning(Owner().Name() + " has no expressions for " + expressionName, this);
    return;
  }
  // Lowered before the comparison, so "sMILE" runs the smile pair. Other names reach Run in lower
  // case as well: "Wink" is run as "wink".
  const std::string name = Lower(expressionName);
  if (name == "smile") {
    face->Run("KindBrows");
    face->Run("SmileMouth");
  } else if (name == "angry") {
    face->Run("AngryBrows");
    face->Run("AngryMouth");
  } else {
    face->Run(name);
  }
}

void ActivityCharacterSetup::PlayExpressionFromTimeLine(const std::string& expression) {
  if (Core::Expressions* face = expressions.Get()) {
    // The name goes on as given, neither lowered nor split into a brows and mouth pair as in
    // TriggerExpression.
    face->Run(expression);
  } else {
    engine::Debug::LogWarning(Owner().Name() + " has no expressions for " + expression, this);
  }
}

void ActivityCharacterSetup::DialogEndHandler(const std::string& branchName) {
  engine::Debug::Log("Dialog " + branchName + " ended for " + Owner().Name(), this);
  // Copied: an activity's hand-over may change what is current, not the list.
  const std::vector<engine::Ref<ActivitySystem::ActivityBase>> activities = activities_;
  for (const auto& ref : activities) {
    ActivitySystem::ActivityBase* activity = ref.Get();
    if (!activity) continue;
    const auto& selected = activity->SelectedDialog();
    // An activity is told whether or not it is current. If two that selected the dialog both hand
    // over, the later one in the list decides what is current.
    if (selected && selected->Name == branchName) activity->DialogEndHandler();
  }
}

void ActivityCharacterSetup::DialogStartHandler(const MessageSystem::MessageData&,
                                                const MessageSystem::MessageData&) {
  // See the declaration: the assistant hears dialog starts itself.
}

// The pointer form of any_cast gives null for another type instead of throwing, so a payload of a
// different shape is ignored. The name must be a std::string; a C string in its place would not
// match.
void ActivityCharacterSetup::DialogEnded(const MessageSystem::MessageData& payload) {
  // The name of the dialog that ended comes first; an end without one concerns no activity.
  const auto* items = std::any_cast<MessageSystem::ObjectArray>(&payload);
  const auto* name =
      items && !items->empty() ? std::any_cast<std::string>(&items->front()) : nullptr;
  if (name) DialogEndHandler(*name);
}

}  // namespace Core
