/*
 * Runs a scenario from start to end: it sets the scene, moves a chain of named story events
 * forward and holds the steps put off for later. Awake collects the named positions, the first
 * activation subscribes the dialog handlers, and StartScenario then dresses the world, places the
 * cast, builds the door tween and performs the first event. The previous, current and next event
 * names carry the chain: a script sets the next name and DoNextStoryEvent shifts it in. Deferred
 * work passes through Keep into pendingSteps_, which EndScenario and OnDestroy cancel.
 */
#include "game/scenarios/scenario_base.h"

#include <algorithm>
#include <any>
#include <glm/gtc/quaternion.hpp>

#include "app/c.h"
#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "app/message_listener.h"
#include "app/string_extensions.h"
#include "characters/character.h"
#include "characters/fuse_character_setup.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/dialog_manager.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/render_settings.h"
#include "engine/tween/tweens.h"
#include "foundation/execute.h"
#include "game/scenarios/scenario_fields.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::MessageData;
using Core::MessageSystem::MessageListener;
using Core::Utilities::Execute;
using Panels = Core::Gui::PanelSupervision::PanelSupervisor;

// Clears the list first, so a repeated Init rebuilds it instead of adding duplicates; an unset
// container leaves it empty. Grandchildren are not collected.
void FillFromChildren(const engine::Ref<engine::SceneObject>& container,
                      std::vector<engine::Ref<engine::SceneObject>>& out) {
  out.clear();
  engine::SceneObject* object = container.Get();
  if (!object) return;
  for (const auto& child : object->Children()) out.emplace_back(child.get());
}

// Linear search in child order: with two objects of the same name the first wins. References whose
// object is gone are skipped.
engine::SceneObject* FindByName(const std::vector<engine::Ref<engine::SceneObject>>& list,
                                const std::string& name) {
  for (const auto& ref : list) {
    if (engine::SceneObject* object = ref.Get(); object && object->Name() == name) return object;
  }
  return nullptr;
}

// Passes null through, so a failed FindByName can go straight in. The pointer belongs to the
// object and must not be kept beyond its life.
engine::Transform* TransformOf(engine::SceneObject* object) {
  return object ? &object->GetTransform() : nullptr;
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

// Shared tail of the With... position lookups: `use` runs before this returns, so its lambda may
// capture locals by reference.
bool UseTransform(engine::Transform* found, const std::function<void(engine::Transform&)>& use) {
  if (!found) return false;
  use(*found);
  return true;
}

// The three dialog messages a scenario listens to, each through its virtual slot so a script's
// override receives them.
void EachDialogHandler(ScenarioBase& scenario,
                       const std::function<void(Message::Type, MessageListener)>& op) {
  op(Message::Type::DIALOG_START,
     MessageListener::Member(&scenario, &ScenarioBase::DialogStartHandler));
  op(Message::Type::DIALOG_END,
     MessageListener::Member(&scenario, &ScenarioBase::DialogEndHandler));
  op(Message::Type::DIALOG_TAG,
     MessageListener::Member(&scenario, &ScenarioBase::DialogTagHandler));
}

// The editor fields every scenario script carries; each script type registers with this one as
// its base, so the fields are found through it.
const bool kRegistered = [] {
  using B = ScenarioBase;
  using namespace ScenarioFields;
  // The string keys are the names that scene data uses, so a spelling such as
  // "activateOnFristEvent" has to stay in step with that data. Enumerations, lists and object
  // links need the ScenarioFields setters, which throw on a bad value; the plain booleans bind
  // directly.
  engine::TypeRegistry::Register<B>("ScenarioBase")
      .Field("sceneToLoad", EnumField(&B::sceneToLoad))
      .Field("belongsToChapter", EnumField(&B::belongsToChapter))
      .Field("scenarioType", EnumField(&B::scenarioType))
      .Field("scenarioCharacters", EnumListField(&B::scenarioCharacters))
      .Field("activateOnFristEvent", ObjectField(&B::activateOnFristEvent))
      .Field("activateOnLastEvent", ObjectField(&B::activateOnLastEvent))
      .Field("showGamePlayPanelOnStart", &B::showGamePlayPanelOnStart)
      .Field("showBlackOutOnStart", &B::showBlackOutOnStart)
      .Field("disableAdvancedWater", &B::disableAdvancedWater)
      .Field("disableSimpleWater", &B::disableSimpleWater)
      .Field("disableSkyline", &B::disableSkyline)
      .Field("disableRipples", &B::disableRipples)
      .Field("useAlternateSkybox", &B::useAlternateSkybox)
      .Field("playShipAmbienceOnDropdown", &B::playShipAmbienceOnDropdown)
      .Field("triggersFailedChapter", &B::triggersFailedChapter)
      .Field("door", ObjectField(&B::door))
      .Field("navNodesObject", ObjectField(&B::navNodesObject))
      .Field("camPosObject", ObjectField(&B::camPosObject))
      .Field("lookAtsObject", ObjectField(&B::lookAtsObject))
      .Field("buttonPosObject", ObjectField(&B::buttonPosObject));
  return true;
}();

}  // namespace

void ScenarioBase::SetCurrentStoryEvent(std::string value) {
  // The old current name must be saved before it is overwritten. nextStoryEvent_ is not touched,
  // so an event already queued there stays queued.
  previousStoryEvent_ = currentStoryEvent_;
  currentStoryEvent_ = std::move(value);
}

void ScenarioBase::SetNextStoryEvent(std::string value) {
  engine::Debug::Log("Setting nextStoryEvent to " + value);
  nextStoryEvent_ = std::move(value);
}

void ScenarioBase::Awake() { Init(); }

void ScenarioBase::OnEnable() {
  // Registered once, at the first activation, and kept while the scenario is parked: every
  // handler acts only while the scenario runs.
  if (!registered_) RegisterOnBus();
}

void ScenarioBase::RegisterOnBus() {
  // The flag lasts for the life of the component, so a later OnEnable does not subscribe the
  // handlers a second time and deliver each message twice.
  registered_ = true;
  auto& bus = Core::DataCarrier::Instance().MessageBus();
  EachDialogHandler(*this, [&](Message::Type type, MessageListener listener) {
    bus.Register(type, std::move(listener));
  });
}

void ScenarioBase::OnDestroy() {
  CancelPendingSteps();
  // Exists() is tested before Instance(), because at shutdown the carrier may be gone before this
  // component. The same helper supplies the pairs for both directions, so a handler added there is
  // also unregistered.
  if (!registered_ || !Core::DataCarrier::Exists()) return;
  auto& bus = Core::DataCarrier::Instance().MessageBus();
  EachDialogHandler(*this, [&](Message::Type type, MessageListener listener) {
    bus.UnRegister(type, std::move(listener));
  });
}

void ScenarioBase::Init() {
  // The lists are a snapshot: children added to a container later are not found by the lookups
  // until Init runs again.
  FillFromChildren(navNodesObject, navNodes);
  FillFromChildren(camPosObject, camPositions);
  FillFromChildren(lookAtsObject, lookAts);
  FillFromChildren(buttonPosObject, buttonPositions);
}

void ScenarioBase::StartScenario() {
  // Activation comes first, so the object is live before the rest of the start. The running flag
  // follows it and precedes the first event, since handlers such as DialogTagHandler ignore
  // messages while it is false.
  Owner().SetActive(true);
  isRunning_ = true;
  auto& panels = Panels::Instance();
  if (showGamePlayPanelOnStart) {
    panels.ShowPanel("GamePlayPanel");
  } else {
    panels.HidePanel("GamePlayPanel");
  }
  DressWorld();
  if (triggersFailedChapter) ScenarioMaster::Instance().SetLastchapterFailed(true);
  PlaceCast();
  engine::Debug::Log("Starting scenario " + ScenarioMaster::NameOf(scenarioType));
  MakeDoorTween();
  // The first event goes through the same shift as later ones, so an override of DoNextStoryEvent
  // performs it too. It comes last because its work may already need the cast, the dressing and
  // DoorTween. On a restart the last event of the earlier run becomes the previous one.
  SetNextStoryEvent(kFirstScenarioEvent);
  DoNextStoryEvent();
}

// Writes every switch on each start, on or off, so nothing set by the preceding scenario lingers.
// The alternate sky swaps the whole set: with useAlternateSkybox true, the default lights and the
// birds go off and the alternative lights come on. Objects the master does not have are passed
// over by SetActive.
void ScenarioBase::DressWorld() const {
  ScenarioMaster& master = ScenarioMaster::Instance();
  SetActive(master.skyLine, !disableSkyline);
  SetActive(master.advancedWater, !disableAdvancedWater);
  SetActive(master.simpleWater, !disableSimpleWater);
  SetActive(master.ripples, !disableRipples);
  engine::RenderSettings::SetSkybox(useAlternateSkybox ? master.alternativeSkybox
                                                       : master.defaultSkybox);
  SetActive(master.defualtDirectionals, !useAlternateSkybox);
  SetActive(master.birdsParticle, !useAlternateSkybox);
  SetActive(master.alternativeDirectionals, useAlternateSkybox);
}

void ScenarioBase::PlaceCast() const {
  CharacterGetter& registry = CharacterGetter::Instance();
  // Everyone is switched off first, so characters left from another scenario vanish unless they
  // are in this cast too.
  for (const auto& object : registry.GetAllCharacterObjects()) SetActive(object, false);
  for (ScenarioCharacters who : scenarioCharacters) {
    WithCharacter(ScenarioMaster::NameOf(who), [](CharacterGetter::TolvanCharacter& record) {
      if (Core::Character* character = record.Character.Get()) character->Owner().SetActive(true);
    });
  }
  // Placing is a pass of its own, after the whole cast has been activated. The node name is the
  // character's name plus "Start": "CO" looks for "COStart". Without that node the miss is logged
  // and the character stays where it was.
  for (ScenarioCharacters who : scenarioCharacters) {
    const std::string name = ScenarioMaster::NameOf(who);
    WithCharacter(name, [&](CharacterGetter::TolvanCharacter& record) {
      Core::FuseCharacterSetup* rig = record.FuseCharacterSetup.Get();
      if (!rig) return;
      WithNavNode(name + "Start", [rig](engine::Transform& node) { rig->Teleport(&node); });
    });
  }
}

void ScenarioBase::MakeDoorTween() {
  engine::SceneObject* doorObject = door.Get();
  if (!doorObject) return;
  // Stops the tween of an earlier start before its handle is replaced; otherwise two tweens could
  // turn the same door.
  DoorTween.Kill();
  // The door turns a quarter about its own up axis from where it stands at this start.
  const engine::Quaternion closed = doorObject->GetTransform().localRotation();
  engine::Ref<engine::SceneObject> target(doorObject);
  // The tweened value lives in a shared float, as getter and setter both need it after this method
  // has returned. The door is held by a reference that is checked on every update, so a destroyed
  // door is skipped.
  auto angle = std::make_shared<float>(0.0f);
  DoorTween = engine::Tweens::To<float>(
      [angle] { return *angle; },
      [angle, target, closed](float degrees) {
        *angle = degrees;
        if (engine::SceneObject* d = target.Get()) {
          // Computed from the starting rotation rather than added to the present one, so errors
          // don't pile up: 0 gives the closed pose, 90 the open one. Multiplying on the right
          // turns the door about its local axis.
          d->GetTransform().SetLocalRotation(
              closed * glm::angleAxis(glm::radians(degrees), engine::Vector3(0, 1, 0)));
        }
      },
      90.0f, kDoorSeconds);
  // Without auto-kill the finished tween stays alive, so a script can rewind it to close the door.
  DoorTween.SetAutoKill(false)
      .Pause()
      .OnStart([] { Core::AudioManager::Instance().PlayClipByName("doorOpen"); })
      .OnRewind([] { Core::AudioManager::Instance().PlayClipByName("doorClose"); });
}

void ScenarioBase::EndScenario() {
  // Makes a second call harmless and keeps a scenario that never started from resetting the
  // Captain's offset.
  if (!isRunning_) return;
  Owner().SetActive(false);
  isRunning_ = false;
  CancelPendingSteps();
  // The office scenes raise the Captain above the mesh; quietly skipped without a Captain.
  for (auto& record : CharacterGetter::Instance().GetAllTolvanCharacters()) {
    Core::Character* character = record.Character.Get();
    if (!character || character->Owner().Name() != "Captain") continue;
    Core::FuseCharacterSetup* rig = record.FuseCharacterSetup.Get();
    if (engine::NavMeshAgent* agent = rig ? rig->NavMeshAgent() : nullptr) agent->baseOffset = 0;
    break;
  }
}

// The next name is copied, not cleared. Called twice without a new SetNextStoryEvent, it performs
// the same event again: with "Talk" queued, the second call leaves "Talk" as both previous and
// current.
void ScenarioBase::DoNextStoryEvent() {
  previousStoryEvent_ = currentStoryEvent_;
  currentStoryEvent_ = nextStoryEvent_;
  engine::Debug::Log("Starting StoryEvent " + Core::Extension::StringExtensions::C(
                                                  currentStoryEvent_, Core::Extension::C::Yellow));
}

// Jumps straight to the named event, bypassing nextStoryEvent_, which keeps its value.
void ScenarioBase::GoEndStoryEvent(const std::string& name) {
  previousStoryEvent_ = currentStoryEvent_;
  currentStoryEvent_ = name;
}

void ScenarioBase::ActionReceived(const std::string& action) {
  engine::Debug::Log("Received action " + action);
}

void ScenarioBase::DialogStartHandler(const MessageData& /*payload*/) {}

void ScenarioBase::DialogEndHandler(const MessageData& /*payload*/) {
  Core::AudioManager::Instance().SetUsePhoneFilterforNpc(false);
}

void ScenarioBase::DialogTagHandler(const MessageData& payload) {
  if (!isRunning_) return;
  // The pointer form of any_cast yields null for a payload of another type, where the reference
  // form would throw.
  if (const std::string* tag = std::any_cast<std::string>(&payload)) engine::Debug::Log(*tag);
}

void ScenarioBase::RefectionIsClosing() {}

void ScenarioBase::Keep(std::shared_ptr<Core::Utilities::IDeferredExecution> step) {
  // Finished steps are pruned on each addition, so the list doesn't grow over a long scenario. A
  // step may have run before it gets here, when its condition held at once; such a step is not
  // stored.
  std::erase_if(pendingSteps_, [](const auto& s) { return !s || s->HasExecuted(); });
  if (step && !step->HasExecuted()) pendingSteps_.push_back(std::move(step));
}

void ScenarioBase::CancelPendingSteps() {
  // The list is moved out before any Cancel, so a call back into this scenario during the loop
  // can't change the vector being walked. The clear() gives the moved-from member a defined, empty
  // state.
  auto steps = std::move(pendingSteps_);
  pendingSteps_.clear();
  for (auto& step : steps) {
    if (step) step->Cancel();
  }
}

std::size_t ScenarioBase::PendingSteps() {
  std::erase_if(pendingSteps_, [](const auto& s) { return !s || s->HasExecuted(); });
  return pendingSteps_.size();
}

void ScenarioBase::ProgressWhenAllowed() {
  // The step holds a checked reference instead of `this`, so it does nothing if the component is
  // gone when the dialog ends. A world without a dialog manager counts as having no dialog.
  engine::Ref<ScenarioBase> self(this);
  WhenHolds(
      [] {
        return !Core::Dialogs::DialogManager::Exists() ||
               !Core::Dialogs::DialogManager::Instance().IsInDialog();
      },
      [self] {
        if (ScenarioBase* s = self.Get()) s->DoNextStoryEvent();
      });
}

void ScenarioBase::WhenHolds(std::function<bool()> condition, std::function<void()> action) {
  Keep(Execute::OnCondition(std::move(condition), std::move(action)));
}

// The event is chosen when the delay ends, not at the call: a SetNextStoryEvent made in between
// decides what runs.
void ScenarioBase::DoNextStoryEventAfter(float seconds) {
  engine::Ref<ScenarioBase> self(this);
  Delayed(seconds, [self] {
    if (ScenarioBase* s = self.Get()) s->DoNextStoryEvent();
  });
}

void ScenarioBase::Delayed(float seconds, std::function<void()> action) {
  Keep(Execute::Delayed(seconds, std::move(action)));
}

engine::SceneObject* ScenarioBase::GetNavNode(const std::string& name) const {
  engine::SceneObject* found = FindByName(navNodes, name);
  if (!found) engine::Debug::LogWarning("Could not find node " + name);
  return found;
}

engine::Transform* ScenarioBase::GetCamPosTransform(const std::string& name) const {
  engine::SceneObject* found = FindByName(camPositions, name);
  if (!found) engine::Debug::LogWarning("Could not find campos " + name);
  return TransformOf(found);
}

engine::Transform* ScenarioBase::GetLookAtTransform(const std::string& name) const {
  engine::SceneObject* found = FindByName(lookAts, name);
  if (!found) engine::Debug::LogWarning("Could not find lookAt " + name);
  return TransformOf(found);
}

// A miss here is logged as an error, while the other position lookups only warn.
engine::Transform* ScenarioBase::GetButtonPositionTransform(const std::string& name) const {
  engine::SceneObject* found = FindByName(buttonPositions, name);
  if (!found) engine::Debug::LogError("Could not find button position " + name);
  return TransformOf(found);
}

// Keeps the order and length of scenarioCharacters, with null standing for a character not found,
// so callers can match by index but must test each entry.
std::vector<Core::Character*> ScenarioBase::GetScenarioCharactersList() const {
  std::vector<Core::Character*> out;
  CharacterGetter& registry = CharacterGetter::Instance();
  for (ScenarioCharacters who : scenarioCharacters) {
    CharacterGetter::TolvanCharacter* record = registry.GetC(ScenarioMaster::NameOf(who));
    out.push_back(record ? record->Character.Get() : nullptr);
  }
  return out;
}

bool ScenarioBase::WithCharacter(
    const std::string& name,
    const std::function<void(CharacterGetter::TolvanCharacter&)>& use) const {
  CharacterGetter::TolvanCharacter* record = CharacterGetter::Instance().GetC(name);
  if (!record) return false;
  use(*record);
  return true;
}

bool ScenarioBase::WithNavNode(const std::string& name,
                               const std::function<void(engine::Transform&)>& use) const {
  return UseTransform(TransformOf(GetNavNode(name)), use);
}

bool ScenarioBase::WithCamPos(const std::string& name,
                              const std::function<void(engine::Transform&)>& use) const {
  return UseTransform(GetCamPosTransform(name), use);
}

bool ScenarioBase::WithLookAt(const std::string& name,
                              const std::function<void(engine::Transform&)>& use) const {
  return UseTransform(GetLookAtTransform(name), use);
}

bool ScenarioBase::WithButtonPosition(const std::string& name,
                                      const std::function<void(engine::Transform&)>& use) const {
  return UseTransform(GetButtonPositionTransform(name), use);
}

void ScenarioBase::ReturnToFPS(const std::string& navNodeName, float blendTime) {
  // With an empty name the player stays put and only the camera moves. A name that isn't found is
  // logged and the blend still happens. The teleport precedes the blend, so the camera heads for
  // the player's new place.
  if (!navNodeName.empty()) {
    WithNavNode(navNodeName, [](engine::Transform& node) {
      if (Core::Player* player = Core::Player::Instance()) player->Teleport(node, false);
    });
  }
  Core::CustomCameraControl::Instance().MoveToPlayer(blendTime);
}
