/*
 * Runs one behaviour kernel per character and carries out what it asks for. Start loads, binds and
 * starts the kernel; each unfrozen frame Update then advances the game clock, ticks the kernel and
 * fires due timers, whose names go through the same listener registry as taps and scene events.
 * Navigation takes two steps: a setter records a waypoint, object or point, and
 * MoveToNavigationTarget hands it to the rig. Listeners may change listeners, timers, agents or
 * the kernel while being called, so the loops walk copies and replaced kernels stay alive until
 * the next frame.
 */
#include "characters/ai_agent.h"

#include <algorithm>
#include <any>
#include <cctype>

#include "app/brisdal_sim.h"
#include "app/c.h"
#include "app/data_carrier.h"
#include "app/log.h"
#include "app/message.h"
#include "app/persistent_call.h"
#include "app/string_extensions.h"
#include "characters/ai_kernel.h"
#include "characters/character.h"
#include "characters/character_setup.h"
#include "characters/kernel_loader.h"
#include "characters/navigation_node.h"
#include "characters/navigation_nodes.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/text/ascii_case.h"
#include "player/player.h"
#include "player/player_entity.h"

namespace Core {

namespace {

// The constant exists for its initialiser, which registers the type, its scene fields and its
// callable method during static initialisation.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<AIAgent>("Core.AIAgent")
      .Field("brainName", &AIAgent::brainName)
      .Field("debug", &AIAgent::debug)
      .Field("resetBrain", &AIAgent::resetBrain)
      .Field("logTraceLevel", std::function<void(AIAgent&, const nlohmann::json&)>(
                                  [](AIAgent& agent, const nlohmann::json& value) {
                                    // Scene data holds the level as a whole number, so 3 becomes
                                    // Info; the enum's numeric values are therefore part of the
                                    // scene format.
                                    agent.logTraceLevel =
                                        static_cast<AIAgent::TraceLevel>(value.get<int>());
                                  }));
  // Scene wiring fires the agent's named events, for instance a pointer listener's click as
  // "MouseDown", which nothing in the code fires.
  PersistentCall::RegisterMethod<AIAgent>(
      "FireEvent",
      [](AIAgent& agent, const engine::Value& name) { agent.FireEvent(name.ToString()); });
  return true;
}();

// Function statics: created the first time the agent type is used, never destroyed before the
// agents that may still reach them.
std::vector<AIAgent*>& Agents() {
  static auto* agents = new std::vector<AIAgent*>();
  return *agents;
}

// The whole name must match apart from case: "Player" and "PLAYER" do, "player1" does not.
bool IsPlayerName(const std::string& name) { return engine::ToLowerAscii(name) == "player"; }

using Extension::C;
using Extension::Log;
using Extension::StringExtensions;

}  // namespace

AIAgent::AIAgent() {
  Subscribe();
  Agents().push_back(this);
}

// Only settings are copied. Kernel, listeners, timers, navigation and player lock start afresh,
// and a pending reset request is not carried over. The bag's handler captures `this`, so the copy
// needs its own subscription.
AIAgent::AIAgent(const AIAgent& other)
    : engine::Component(other),
      brainName(other.brainName),
      resetBrain(false),
      logTraceLevel(other.logTraceLevel),
      debug(other.debug) {
  Subscribe();
  Agents().push_back(this);
}

// The kernels go first, while the bag, the listeners and the place in the agent list still exist,
// so that anything they do on their way out still finds a whole agent.
AIAgent::~AIAgent() {
  brain_.reset();
  retiredBrains_.clear();
  std::erase(Agents(), this);
}

// This is the live list, which changes whenever an agent is made or destroyed; a caller whose loop
// may do either should walk a copy, as FireGlobalEventStatic does.
const std::vector<AIAgent*>& AIAgent::AllAgents() { return Agents(); }

PropertyBag& AIAgent::GameProperties() {
  static auto* bag = new PropertyBag();
  return *bag;
}

void AIAgent::Subscribe() {
  // The bag is a member, so the handler never outlives the agent it points at.
  properties_.PropertyModified.Add([this](PropertyBag& sender, const PropertyModifiedEventArgs& e) {
    OnPropertyModified(sender, e);
  });
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void AIAgent::Awake() {
  // Either component may be missing here. Rig() looks for the setup again on later use, while the
  // animator is looked up just this once.
  characterSetup_ = Owner().GetComponent<CharacterSetup>();
  animator_ = Owner().GetComponent<engine::Animator>();
  if (animator_) animator_->SetFloat("Speed", 0.0f);
  // Called for its side effect of caching the waypoint graph; if there is none yet, the next named
  // navigation target searches again.
  NavNodes();
}

void AIAgent::Start() {
  // Taken here, not on waking, so that a kernel name set after the agent was added still counts.
  if (!brain_ && !brainName.empty()) brain_ = KernelLoader::Instance().GetKernel(brainName);
  if (Traces(TraceLevel::Info)) {
    engine::Debug::Log(
        "LOADED KERNEL: " + brainName + " " +
            (brain_ ? Extension::RegisteredTypeName(typeid(*brain_)) : std::string("null")),
        this);
  }
  if (brain_) {
    // The kernel needs its agent before it is initialised, and must be initialised before it
    // starts; PerformBrainTransplant keeps the same order.
    brain_->SetAgent(this);
    brain_->InitializeKernel();
    brain_->StartKernel();
    // A pause asked for before the start holds the kernel once its root states are entered, so
    // that resuming it finds them running.
    if (!brainTicking_) brain_->PauseKernel();
  }
  // If the kernel locked the agent to its player while starting, this write lands in the pending
  // slot and takes effect at the release.
  SetCurrentPlayer(Player::Instance());
}

void AIAgent::OnDestroy() {
  // A waypoint keeps no agent that is gone.
  LeaveNavigationNode();
}

void AIAgent::Update() {
  // No kernel tick of this agent is on the stack here, so replaced kernels can be destroyed. It
  // comes before the time scale check so that they also go while the game is frozen.
  retiredBrains_.clear();
  if (engine::Time::timeScale() == 0.0f) return;
  // The flag is cleared before the reset, so one request gives one reset. A request made while the
  // time scale is zero waits until time moves again.
  if (resetBrain) {
    resetBrain = false;
    ResetBrain();
  }
  BrisdalSim* hub = Hub();
  const bool running = hub != nullptr && hub->IsRunning();
  // The clock moves only while the simulation runs, but the kernel below ticks either way. A
  // kernel waiting on timers therefore waits longer when the simulation is halted.
  if (running) gameTime_ += engine::Time::deltaTime();
  if (brain_) {
    brain_->Tick();
    // The tick may have transplanted the kernel, so `brain_` is read again and the text comes from
    // the kernel now in place.
    if (debug) debugInfo = brain_->DebugText();
  }
  // Timers come after the tick, so one started by the kernel with a time of 0 already fires in
  // this frame.
  if (running) FireDueTimers();
}

BrisdalSim* AIAgent::Hub() {
  // Looked up quietly, at most once a frame: a scene without a hub simply never runs.
  if (!hub_ && hubSearchFrame_ != engine::Time::frameCount()) {
    // The field starts at -1, so a first call in frame 0 still searches. Noting the frame before
    // the search means a failed one also counts and is not repeated until the next frame.
    hubSearchFrame_ = engine::Time::frameCount();
    if (engine::SceneObject* object = engine::Scenes::Find(BrisdalSim::kObjectName))
      hub_ = object->GetComponent<BrisdalSim>();
  }
  return hub_.Get();
}

// ---- Kernel control ----------------------------------------------------------------------------

void AIAgent::PauseBrain() {
  // The flag is kept even without a kernel: Start reads it and pauses the kernel it has just
  // started.
  brainTicking_ = false;
  if (brain_) brain_->PauseKernel();
}

void AIAgent::ResumeBrain() {
  brainTicking_ = true;
  if (brain_) brain_->ResumeKernel();
}

void AIAgent::StopOtherStates(AIState* excludedState) {
  if (brain_) brain_->StopOtherStates(excludedState);
}

void AIAgent::PerformBrainTransplant(std::unique_ptr<AIKernel> freshBrain) {
  if (!freshBrain) {
    // A null kernel is refused before anything is touched, so the running one carries on.
    engine::Debug::LogError(
        "Lobotimization is not supported... or ethical! What IS WRONG with you!???", this);
    return;
  }
  if (brain_) {
    // The listeners are found by the kernel's address, so they must go before the pointer is moved
    // away. Afterwards `brain_.get()` would be null, and null is the owner of every listener
    // registered without one.
    brain_->PauseKernel();
    // The old kernel's exits and events must not answer for the new one.
    RemoveEventListeners(brain_.get());
    retiredBrains_.push_back(std::move(brain_));
  }
  brain_ = std::move(freshBrain);
  // A transplant lifts an earlier PauseBrain: the new kernel starts running. The flag is set
  // before StartKernel, so a pause requested during the start is not overwritten.
  brainTicking_ = true;
  brain_->SetAgent(this);
  brain_->InitializeKernel();
  brain_->StartKernel();
}

// Uses the name as it stands now, so changing `brainName` and then resetting switches kernels. If
// the loader returns null, the transplant logs an error and the old kernel stays.
void AIAgent::ResetBrain() {
  PerformBrainTransplant(KernelLoader::Instance().GetKernel(brainName));
}

// ---- Events ------------------------------------------------------------------------------------

void AIAgent::AddEventListener(const std::string& eventName, EventListener listener,
                               const void* owner) {
  if (Traces(TraceLevel::Verbose)) {
    engine::Debug::Log(
        Log::Message(Log::Creator(this),
                     StringExtensions::C("Adding Event Listener: ", C::Green) + eventName,
                     engine::LogLevel::Message),
        this);
  }
  // Ids count up across all names and are not reused, which lets FireEvent tell a listener from a
  // later one with the same owner. One owner may register several times under a name, and each
  // registration is called.
  listeners_[eventName].push_back({nextListenerId_++, owner, std::move(listener)});
}

void AIAgent::RemoveEventListener(const std::string& eventName, const void* owner) {
  if (Traces(TraceLevel::Verbose)) {
    engine::Debug::Log(
        Log::Message(Log::Creator(this),
                     StringExtensions::C("Removing Event Listener: ", C::Red) + eventName,
                     engine::LogLevel::Message),
        this);
  }
  auto found = listeners_.find(eventName);
  if (found == listeners_.end()) return;
  auto& list = found->second;
  // Owners are compared by address alone. A null owner matches the first listener registered
  // without one, whoever added it.
  auto first = std::find_if(list.begin(), list.end(),
                            [owner](const Listener& l) { return l.owner == owner; });
  if (first != list.end()) list.erase(first);
}

void AIAgent::RemoveEventListeners(const void* owner) {
  // Emptied lists stay in the map, so a name once listened to remains as an entry with a count of
  // 0.
  for (auto& [name, list] : listeners_)
    std::erase_if(list, [owner](const Listener& l) { return l.owner == owner; });
}

std::size_t AIAgent::ListenerCount(const std::string& eventName) const {
  auto found = listeners_.find(eventName);
  return found == listeners_.end() ? 0 : found->second.size();
}

void AIAgent::FireEvent(const std::string& eventName) {
  if (Traces(TraceLevel::Verbose))
    engine::Debug::Log(
        Log::Message(Log::Creator(this), "Firing Event: " + eventName, engine::LogLevel::Message),
        this);
  auto found = listeners_.find(eventName);
  if (found == listeners_.end()) return;
  // A listener may add or take off listeners: walk the ones registered now, and skip any that
  // an earlier call took off (its owner may be gone).
  std::vector<Listener> calls = found->second;
  // The copy also keeps a listener's function alive while it runs, even if it takes itself off.
  for (const auto& listener : calls) {
    auto current = listeners_.find(eventName);
    if (current == listeners_.end()) return;
    const auto& list = current->second;
    // Comparing ids rather than owners matters when a listener is replaced mid-call. If listener 1
    // removes listener 2 and the same owner registers again as 3, the copy still holds 2, which is
    // skipped, and 3 waits for the next firing.
    const bool registered = std::any_of(list.begin(), list.end(),
                                        [&](const Listener& l) { return l.id == listener.id; });
    if (registered) listener.call(eventName);
  }
}

void AIAgent::FireGlobalEvent(const std::string& eventName) { FireGlobalEventStatic(eventName); }

void AIAgent::FireGlobalEventStatic(const std::string& eventName) {
  // An agent's listener may make or destroy agents; reach those living when the call began.
  const std::vector<AIAgent*> agents = Agents();
  // Pointers from the copy are looked up in the living list before use, since an earlier agent's
  // listener may have destroyed a later agent. Agents made during the call are not in the copy and
  // miss this event.
  for (AIAgent* agent : agents) {
    const auto& living = Agents();
    if (std::find(living.begin(), living.end(), agent) != living.end()) agent->FireEvent(eventName);
  }
}

// Stores an absolute due time: at clock 12.5, a time of 2 is due at 14.5. There is one entry per
// name, so starting it again moves the due time. Zero or less is due at the next check.
void AIAgent::StartEventTimer(const std::string& eventName, float time) {
  timedEvents_[eventName] = gameTime_ + time;
}

void AIAgent::StopEventTimer(const std::string& eventName) { timedEvents_.erase(eventName); }

void AIAgent::FireDueTimers() {
  // Names are gathered first because firing may change the map. They fire in alphabetical order,
  // not by due time: with the clock at 5, "a" due at 4 fires before "b" due at 3.
  std::vector<std::string> due;
  for (const auto& [name, at] : timedEvents_)
    if (at <= gameTime_) due.push_back(name);
  // A listener may start or stop timers: each due name is taken off before it fires, so a restart
  // from its listener stands, and one stopped by an earlier listener does not fire.
  for (const std::string& name : due) {
    auto pending = timedEvents_.find(name);
    // Covers a timer that an earlier listener stopped or pushed into the future; the latter stays
    // pending. A listener restarting its own timer with time 0 fires again next frame, not in this
    // loop, because the list of due names is fixed.
    if (pending == timedEvents_.end() || pending->second > gameTime_) continue;
    timedEvents_.erase(pending);
    FireEvent(name);
  }
}

// ---- Navigation --------------------------------------------------------------------------------

NavigationNodes* AIAgent::NavNodes() {
  // Found again when missing: the graph may be made after the agent.
  if (!navNodesManager_) {
    // Unlike the hub search this has no once-a-frame limit: each call searches the scene for as
    // long as the graph is missing.
    if (engine::SceneObject* graph = engine::Scenes::Find(NavigationNode::kContainerName))
      navNodesManager_ = graph->GetComponent<NavigationNodes>();
  }
  return navNodesManager_.Get();
}

// Returns what has been found so far without searching, so it can be null although a graph has
// since been made.
NavigationNodes* AIAgent::NavNodesManager() const { return navNodesManager_.Get(); }

NavigationNode* AIAgent::CurrentNavigationNode() const { return currentNavigationNode_.Get(); }

// Null means that no object is targeted, and MoveToNavigationTarget then walks to
// CurrentNavigationVector.
engine::Transform* AIAgent::CurrentNavigationTransform() const {
  engine::SceneObject* target = currentNavigationTarget_.Get();
  return target != nullptr ? &target->GetTransform() : nullptr;
}

void AIAgent::SetCurrentNavigationTransform(engine::Transform* target) {
  currentNavigationTarget_ = target != nullptr ? &target->Owner() : nullptr;
}

// Since the reference stays, leaving twice calls RemoveAgent twice on the same waypoint.
void AIAgent::LeaveNavigationNode() {
  // The reference stays: tasks still ask which waypoint the agent was at.
  if (NavigationNode* node = CurrentNavigationNode()) node->RemoveAgent(this);
}

bool AIAgent::SetNavigationTarget(const engine::Vector3& pos) {
  LeaveNavigationNode();
  CurrentNavigationVector = pos;
  // An object target takes precedence over a point when moving, so an old one left here would hide
  // the new point.
  currentNavigationTarget_ = nullptr;
  alignWithTarget = false;
  CurrentNavigationDirection.reset();
  return true;
}

bool AIAgent::SetNavigationTargetAndDir(const engine::Vector3& pos, const engine::Vector3& dir) {
  SetNavigationTarget(pos);
  // Must follow the call above, which clears the direction.
  CurrentNavigationDirection = dir;
  return true;
}

bool AIAgent::SetNavigationTarget(const std::string& targetName) {
  return SetNavigationTarget(targetName, false);
}

bool AIAgent::SetNavigationTarget(const std::string& targetName, bool align) {
  // Tested before the graph is looked up, so walking to the learner works in a scene without
  // waypoints. A waypoint with the alias "player" cannot be reached by name here.
  if (IsPlayerName(targetName)) {
    engine::Transform* reference = PlayerEntity::Reference();
    if (reference == nullptr) engine::Debug::LogWarning("No player object to walk to", this);
    SetCurrentNavigationTransform(reference);
    CurrentNavigationVector = {0, 0, 0};
    return true;
  }
  NavigationNodes* graph = NavNodes();
  if (graph == nullptr) {
    engine::Debug::LogWarning("No waypoint graph \"" + std::string(NavigationNode::kContainerName) +
                                  "\" to find " + targetName + " in",
                              this);
    return false;
  }
  NavigationNode* node = graph->FindRandomNodeByAlias(targetName, this);
  if (node == nullptr) return false;
  SetTargetNavigationNode(node);
  // SetTargetNavigationNode leaves this flag alone, so it is written on each success, clearing
  // what an earlier target asked for.
  alignWithTarget = align;
  return true;
}

void AIAgent::SetTargetNavigationNode(NavigationNode* node) {
  // Works on the old reference, so it has to come before the new one is stored. A null `node`
  // leaves the agent with no waypoint, no object and the zero point as its target.
  LeaveNavigationNode();
  currentNavigationNode_ = node;
  if (node != nullptr) node->AddAgent(this);
  currentNavigationTarget_ = node != nullptr ? &node->Owner() : nullptr;
  CurrentNavigationVector = {0, 0, 0};
  CurrentNavigationDirection.reset();
}

void AIAgent::MoveToNavigationTarget() {
  CharacterSetup* rig = Rig();
  if (rig == nullptr) {
    engine::Debug::LogError("Need CharacterSetup to navigate!", this);
    return;
  }
  engine::Transform* target = CurrentNavigationTransform();
  // Aligning with an object comes first and passes its transform. Otherwise a position is taken,
  // with a facing if one was set: SetNavigationTargetAndDir({2,0,3}, {0,0,1}) has no object, so
  // the rig gets that point and that direction.
  if (alignWithTarget && target != nullptr) {
    rig->MoveToNavigationTargetAndAlign(target);
    return;
  }
  // The object's position is read once, at this call; if the object moves later, the agent sends
  // no new position until it is asked to move again.
  const engine::Vector3 position = target != nullptr ? target->position() : CurrentNavigationVector;
  if (CurrentNavigationDirection) {
    rig->MoveToNavigationTargetAndAlign(position, *CurrentNavigationDirection);
  } else {
    rig->MoveToNavigationTarget(position);
  }
}

// ---- Rig, looking and dialogs ------------------------------------------------------------------

CharacterSetup* AIAgent::Rig() {
  if (!characterSetup_ && HasOwner()) characterSetup_ = Owner().GetComponent<CharacterSetup>();
  return characterSetup_.Get();
}

CharacterSetup* AIAgent::RigOrError() {
  CharacterSetup* rig = Rig();
  if (!rig) engine::Debug::LogError("Need CharacterSetup to do that!", this);
  return rig;
}

void AIAgent::StopMoving() {
  if (CharacterSetup* rig = RigOrError()) rig->StopMoving();
}

// Idling is simply not walking; no state of its own is kept for it.
void AIAgent::StartIdle() { StopMoving(); }

void AIAgent::StartLookAt(const std::string& lookAtName) {
  CharacterSetup* rig = RigOrError();
  if (!rig) return;
  if (IsPlayerName(lookAtName) && CurrentPlayer() == nullptr) SetCurrentPlayer(Player::Instance());
  // While the agent is locked, the write above went to the pending slot and the current player may
  // still be null, hence the second fallback.
  Player* player = CurrentPlayer() != nullptr ? CurrentPlayer() : Player::Instance();
  if (player == nullptr) {
    engine::Debug::LogWarning("No player to look at", this);
    return;
  }
  // Asked every frame: the learner's view moves to the cinematic camera and back.
  rig->StartLookAt([target = engine::Ref<Player>(player)]() -> engine::Transform* {
    // The lambda holds a reference that can turn null, so a player who has gone yields no target.
    // It stays with the player chosen at the start, even if the current player changes later.
    return target ? target->GetLookAt() : nullptr;
  });
}

void AIAgent::StopLookAt() {
  if (CharacterSetup* rig = RigOrError()) rig->StopLookAt();
}

void AIAgent::EnableDialog(const std::string& dialogName) {
  Character* character = HasOwner() ? Owner().GetComponent<Character>() : nullptr;
  if (character == nullptr) {
    engine::Debug::LogError("Need Character to enable a dialog!", this);
    return;
  }
  character->EnableDialog(dialogName);
}

void AIAgent::DisableDialog() {
  Character* character = HasOwner() ? Owner().GetComponent<Character>() : nullptr;
  if (character == nullptr) {
    engine::Debug::LogError("Need Character to disable a dialog!", this);
    return;
  }
  character->DisableDialog();
}

// ---- Player lock and touch ---------------------------------------------------------------------

Player* AIAgent::CurrentPlayer() const { return currentPlayer_.Get(); }

void AIAgent::SetCurrentPlayer(Player* player) {
  if (lockedToPlayer_) {
    pendingPlayer_ = player;
  } else {
    currentPlayer_ = player;
  }
}

// With player A current, locking and then setting B leaves A current until the release makes B
// current. A release without any write in between leaves no current player, which OnTap and
// StartLookAt("player") fill again.
void AIAgent::LockToCurrentPlayer(bool lock) {
  if (lock) {
    // Cleared only on the first lock, so locking again keeps a player already waiting.
    if (!lockedToPlayer_) pendingPlayer_ = nullptr;
    lockedToPlayer_ = true;
    return;
  }
  // A release without a lock must stop here, or the empty pending slot would replace the current
  // player.
  if (!lockedToPlayer_) return;
  currentPlayer_ = pendingPlayer_;
  pendingPlayer_ = nullptr;
  lockedToPlayer_ = false;
}

void AIAgent::OnTap() {
  // Done before firing, so that listeners of the tap can already ask for the current player,
  // unless a lock has diverted the write to the pending slot.
  if (CurrentPlayer() == nullptr) SetCurrentPlayer(Player::Instance());
  FireEvent(TOUCH_TAP);
}

void AIAgent::OnTouchEnd() {
  engine::Debug::Log("ONTOUCHEND: " + (HasOwner() ? Owner().Name() : std::string()), this);
}

// ---- Bags --------------------------------------------------------------------------------------

void AIAgent::OnPropertyModified(PropertyBag& /*sender*/, const PropertyModifiedEventArgs& e) {
  // Without a character the message still goes out, its first entry holding a null Character
  // pointer. Receivers must cast to exactly that pointer type and test it.
  Character* character = HasOwner() ? Owner().GetComponent<Character>() : nullptr;
  DataCarrier::Instance().MessageBus().SendMessage(
      MessageSystem::Message::Type::PROPERTY_CHANGED_NPC,
      MessageSystem::ObjectArray{std::any(character), std::any(e.Name), e.Value});
}

// Reads are quiet: a missing bag gives null here and the getters turn it into 0, false or empty
// text, so a caller cannot tell that from a stored default.
const PropertyBag* AIAgent::BagFor(GamePropertyType propertyType) const {
  switch (propertyType) {
    case GamePropertyType::Character:
      return &properties_;
    case GamePropertyType::Game:
      return &GameProperties();
    case GamePropertyType::Player: {
      Player* player = Player::Instance();
      return player != nullptr ? player->Properties() : nullptr;
    }
  }
  return nullptr;
}

// Makes the same choice as BagFor but logs when there is no bag to write to; `property` is used
// only in that message.
PropertyBag* AIAgent::WritableBagFor(GamePropertyType propertyType, const std::string& property) {
  switch (propertyType) {
    case GamePropertyType::Character:
      return &properties_;
    case GamePropertyType::Game:
      return &GameProperties();
    case GamePropertyType::Player: {
      Player* player = Player::Instance();
      PropertyBag* bag = player != nullptr ? player->Properties() : nullptr;
      // Say so rather than drop the write silently.
      if (bag == nullptr)
        engine::Debug::LogError("No player property bag to set " + property + " in", this);
      return bag;
    }
  }
  engine::Debug::LogError("Unknown property type " + std::to_string(static_cast<int>(propertyType)),
                          this);
  return nullptr;
}

void AIAgent::SetProperty(GamePropertyType propertyType, const std::string& property,
                          const std::string& value) {
  if (PropertyBag* bag = WritableBagFor(propertyType, property)) bag->SetProperty(property, value);
}

// Without this overload a string literal would pick the bool version, because C++ prefers
// converting a pointer to bool over building a std::string. A null pointer is stored as empty
// text.
void AIAgent::SetProperty(GamePropertyType propertyType, const std::string& property,
                          const char* value) {
  SetProperty(propertyType, property, std::string(value ? value : ""));
}

// A plain int argument does not compile, being equally close to float and bool; callers must say
// which they mean.
void AIAgent::SetProperty(GamePropertyType propertyType, const std::string& property, float value) {
  if (PropertyBag* bag = WritableBagFor(propertyType, property)) bag->SetProperty(property, value);
}

void AIAgent::SetProperty(GamePropertyType propertyType, const std::string& property, bool value) {
  if (PropertyBag* bag = WritableBagFor(propertyType, property)) bag->SetProperty(property, value);
}

float AIAgent::GetFloatProperty(GamePropertyType propertyType, const std::string& property) const {
  const PropertyBag* bag = BagFor(propertyType);
  return bag ? bag->GetFloat(property) : 0.0f;
}

std::string AIAgent::GetStringProperty(GamePropertyType propertyType,
                                       const std::string& property) const {
  const PropertyBag* bag = BagFor(propertyType);
  return bag ? bag->GetString(property) : std::string();
}

// The bag is chosen afresh on each read, so player values follow whichever player is the instance
// at that moment.
int AIAgent::GetIntProperty(GamePropertyType propertyType, const std::string& property) const {
  const PropertyBag* bag = BagFor(propertyType);
  return bag ? bag->GetInt(property) : 0;
}

bool AIAgent::GetBoolProperty(GamePropertyType propertyType, const std::string& property) const {
  const PropertyBag* bag = BagFor(propertyType);
  return bag ? bag->GetBool(property) : false;
}

}  // namespace Core
