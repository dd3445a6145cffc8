/*
 * Runs one step in a character's chain of activities. InitializeActivity binds the step to its
 * character; StartActivity announces it on the message bus, sets the animator trigger, loads the
 * countdown and places the character; StopActivity announces the end. The step does not make
 * itself or its successor current: when its time runs out in Update, or its dialog ends, it asks
 * the character's setup to switch, and the setup stops this activity and starts the next. A dialog
 * takes two calls in order, SetDialog to select one and StartCharacterDialog to play it.
 */
#include "game/scenarios/activity_base.h"

#include <any>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "app/message_listener.h"
#include "app/settings.h"
#include "characters/character.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/game_interaction_manager.h"
#include "dialogs/i_dialog_player.h"
#include "dialogs/models/dialog.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/activity_character_setup.h"
#include "game/shell/scene_fields.h"

namespace ActivitySystem {
namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::MessageListener;
using J = nlohmann::json;

constexpr const char* kDialogCameraName = "DefaultDialog";

// The initializer runs for its side effect: it registers the type under its scene name with the
// setters that scene data goes through. The bool only gives the call a place at namespace scope.
const bool kRegistered = [] {
  using A = ActivityBase;
  engine::TypeRegistry::Register<A>("ActivitySystem.ActivityBase")
      .Field("activityType",
             [](A& a, const J& v) { a.activityType = static_cast<ActivitySystem::ActivityType>(v.get<int>()); })
      .Field("npc", SceneFields::ObjectField(&A::npc))
      .Field("npcPos", SceneFields::ObjectField(&A::npcPos))
      .Field("animTriggerIn", &A::animTriggerIn)
      .Field("animTriggerOut", &A::animTriggerOut)
      .Field("isGroupConversation", &A::isGroupConversation)
      .Field("convGroup",
             [](A& a, const J& v) {
               // A repeated load replaces the group instead of adding to it. Entries that lead to
               // no character are dropped, so the group can be shorter than the data.
               a.convGroup.clear();
               for (const J& entry : v) {
                 if (auto c = SceneFields::ComponentOf<Core::Character>(entry))
                   a.convGroup.push_back(c);
               }
             })
      .Field("nextActivity",
             [](A& a, const J& v) { a.nextActivity = SceneFields::ComponentOf<ActivityBase>(v); })
      .Field("timeToNext", &A::timeToNext)
      .Field("goToNextAfterDialog", &A::goToNextAfterDialog)
      .Field("disableNavMeshAgent", &A::disableNavMeshAgent);
  return true;
}();

// Register and UnRegister both take their listener from here, so the removal names the same object
// and method as the registration.
MessageListener NodeListener(ActivityBase* self) {
  return MessageListener::Member(self, &ActivityBase::DialogNodeHandler);
}

// The first active descendant of `root` (itself included) of that name.
engine::SceneObject* FindActiveNamed(engine::SceneObject& root, const std::string& name) {
  // An inactive object ends the search of its whole branch, since nothing below it can be active
  // in the hierarchy either.
  if (!root.activeInHierarchy()) return nullptr;
  if (root.Name() == name) return &root;
  // Depth first: a match deep under an earlier child wins over a direct child that comes later.
  for (const auto& child : root.Children()) {
    if (engine::SceneObject* found = FindActiveNamed(*child, name)) return found;
  }
  return nullptr;
}

// Without a data carrier the message is dropped silently. The payload holds exactly an
// ActivityBase*, and listeners must cast to that type, since any_cast does not convert between
// pointer types.
void Send(Message::Type type, ActivityBase* activity) {
  if (!Core::DataCarrier::Exists()) return;
  Core::DataCarrier::Instance().MessageBus().SendMessage(type, std::any(activity));
}

}  // namespace

Core::Character* ActivityBase::CharacterOfNpc() const {
  engine::SceneObject* object = npc.Get();
  return object ? object->GetComponent<Core::Character>() : nullptr;
}

// The setup bound by InitializeActivity goes first. The look on npc serves an activity that was
// never initialized but was given its character by the scene or by SetCurrentActivty.
Core::ActivityCharacterSetup* ActivityBase::Setup() const {
  if (Core::ActivityCharacterSetup* setup = activityCharacterSetup.Get()) return setup;
  engine::SceneObject* object = npc.Get();
  return object ? object->GetComponent<Core::ActivityCharacterSetup>() : nullptr;
}

void ActivityBase::Start() {
  Core::DataCarrier::Instance().MessageBus().Register(Message::Type::DIALOG_NODE,
                                                      NodeListener(this));
  // Tells OnDestroy that there is a listener to remove; an activity destroyed before its Start has
  // none.
  listening_ = true;
}

void ActivityBase::OnDestroy() {
  // Once gone, the activity is out of the bus's lists as well, not only skipped by it.
  if (listening_ && Core::DataCarrier::Exists())
    Core::DataCarrier::Instance().MessageBus().UnRegister(Message::Type::DIALOG_NODE,
                                                          NodeListener(this));
  listening_ = false;
}

// Replaces an npc set in the scene. The camera is found only while it is active; otherwise
// dialogCamTrans stays empty and StartCharacterDialog skips the aiming. A null character clears
// all three references.
void ActivityBase::InitializeActivity(engine::SceneObject* character) {
  npc = character;
  engine::SceneObject* camera = character ? FindActiveNamed(*character, kDialogCameraName) : nullptr;
  dialogCamTrans = camera;
  activityCharacterSetup =
      character ? character->GetComponent<Core::ActivityCharacterSetup>() : nullptr;
}

void ActivityBase::StartActivity() {
  engine::SceneObject* character = npc.Get();
  engine::Debug::Log("START ACTIVITY: " + Owner().Name() + " for " +
                         (character ? character->Name() : std::string("nobody")),
                     this);
  isActive = true;
  Send(Message::Type::ACTIVITY_START, this);
  // Without a setup the trigger and the move are skipped, but the activity is still active and its
  // time still runs.
  Core::ActivityCharacterSetup* setup = Setup();
  if (!animTriggerIn.empty() && setup) setup->SetAnimation(animTriggerIn);
  // The editor's time is kept, so an activity that comes round again switches again.
  timeLeft_ = timeToNext;
  if (timeToNext > 0) autoSwitch = true;
  if (engine::SceneObject* spot = npcPos.Get(); spot && setup) setup->MoveTo(&spot->GetTransform());
}

// The remaining time and autoSwitch are left as they are: Update ignores both while isActive is
// false, and the next start reloads the time.
void ActivityBase::StopActivity() {
  isActive = false;
  Send(Message::Type::ACTIVITY_END, this);
  Core::ActivityCharacterSetup* setup = Setup();
  if (!animTriggerOut.empty() && setup) setup->SetAnimation(animTriggerOut);
}

void ActivityBase::Update() {
  if (!isActive || !autoSwitch) return;
  const Core::BrisdalSim* hub = Core::BrisdalSim::Exists() ? Core::BrisdalSim::Instance() : nullptr;
  if (!hub || !hub->IsRunning()) return;
  timeLeft_ -= engine::Time::deltaTime();
  // The time must fall below zero. With timeToNext 0.5 and frames of 0.25 s, the second frame
  // reaches exactly 0 and waits; the third, at -0.25, switches.
  if (timeLeft_ >= 0) return;
  // Cleared before the hand-over, because nextActivity may be this same activity: its
  // StartActivity arms the flag again, and clearing it afterwards would undo that.
  autoSwitch = false;
  if (!npc) return;
  // A missing nextActivity is passed on as null, which stops this activity and leaves the
  // character without a current one.
  if (Core::ActivityCharacterSetup* setup = Setup()) setup->SetCurrentActivty(nextActivity.Get());
}

// An empty name or a missing character leaves an earlier selection in place.
void ActivityBase::SetDialog(const std::string& dialogName) {
  if (dialogName.empty()) return;
  Core::ActivityCharacterSetup* setup = Setup();
  Core::Character* character = CharacterOfNpc();
  engine::Debug::Log("SetDialog " + dialogName + " on " +
                         (setup ? setup->Owner().Name() : std::string("no setup")) + " for " +
                         (character ? character->GetName() : std::string("no character")),
                     this);
  if (!character) {
    engine::Debug::LogWarning(Owner().Name() + ": no character to offer " + dialogName, this);
    return;
  }
  // Comes before the choice, so that the chooser is asked once the dialog is on offer. It is asked
  // about the character, not about dialogName, so the selection is whatever it returns.
  character->EnableDialog(dialogName);
  Core::BrisdalSim* hub = Core::BrisdalSim::Instance();
  const auto chooser = hub ? hub->GameInteractionManager() : nullptr;
  // Without a chooser (a scene without a game description) the dialog just forced is the best.
  selectedDialog_ =
      chooser ? chooser->GetBestDialogFor(character) : character->DialogForOverride;
}

void ActivityBase::StartCharacterDialog() {
  Core::Character* character = CharacterOfNpc();
  if (engine::SceneObject* camera = dialogCamTrans.Get()) {
    engine::SceneObject* head = character ? character->head.Get() : nullptr;
    engine::SceneObject* subject = head ? head : npc.Get();
    engine::Transform& t = camera->GetTransform();
    // LookAt comes before the offset because it sets the rotation anew; in the other order the
    // offset would be lost. Both happen before the dialog is checked, so the camera turns even
    // when none is selected.
    if (subject) t.LookAt(subject->GetTransform().position());
    t.Rotate({0, Core::BrisdalSim::Settings().NPCDialogOffset, 0}, true);
  }
  if (!selectedDialog_) {
    engine::Debug::LogError("dialog is null", this);
    return;
  }
  auto& dialogs = Core::Dialogs::DialogManager::Instance();
  if (isGroupConversation) {
    if (convGroup.size() <= 1 && character) convGroup.insert(convGroup.begin(), character);
    Core::Dialogs::DialogManager::NpcList group;
    for (const auto& member : convGroup) {
      // Members whose object is gone are left out of the call.
      if (Core::Character* c = member.Get()) group.push_back(c);
    }
    // The check for a player comes first, so Instance is asked for only when there is one. Either
    // failure ends in the same warning.
    if (!Core::Dialogs::IDialogPlayer::Exists() ||
        !dialogs.StartDialog(selectedDialog_, Core::Dialogs::IDialogPlayer::Instance(), group))
      engine::Debug::LogWarning(Owner().Name() + ": the group dialog did not start", this);
    return;
  }
  if (!dialogs.StartDialog(selectedDialog_, character))
    engine::Debug::LogWarning(Owner().Name() + ": the dialog did not start", this);
}

// Unlike the switch by time, this needs a nextActivity: without one the activity stays current
// after its dialog.
void ActivityBase::DialogEndHandler() {
  if (!goToNextAfterDialog || !nextActivity) return;
  if (Core::ActivityCharacterSetup* setup = Setup()) setup->SetCurrentActivty(nextActivity.Get());
}

void ActivityBase::DialogNodeHandler(const Core::MessageSystem::MessageData&) {
  // An activity as such has nothing to do on a node; see the declaration.
}

}  // namespace ActivitySystem
