#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "characters/property_bag.h"
#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "player/i_touch_input_handler.h"

namespace engine {
class Animator;
class SceneObject;
class Transform;
}  // namespace engine

namespace Core {

class AIKernel;
class AIState;
class BrisdalSim;
class CharacterSetup;
class NavigationNode;
class NavigationNodes;
class Player;

// Gives a non-player character its behaviour: runs a private copy of the behaviour kernel named by
// `brainName`, owns the character's property bag (relaying its announced changes to the bus), a
// registry of named events, timed events on its own game clock, the navigation target and the
// player it attends to. Kernel tasks, events and exits act on the world only through the agent.
// The dialog runner holds the character still with StopMoving and PauseBrain.
class AIAgent : public engine::Component, public ITouchInputHandler {
 public:
  enum class TraceLevel { Off = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };

  // Event names; the system itself only ever fires TOUCH_TAP.
  static constexpr const char* MOUSE_DOWN = "MouseDown";
  static constexpr const char* MOUSE_UP = "MouseUp";
  static constexpr const char* MOUSE_ENTER = "MouseEnter";
  static constexpr const char* MOUSE_LEAVE = "MouseLeave";
  static constexpr const char* TOUCH_TAP = "TouchTap";

  AIAgent();
  // A copied agent is a new agent: a fresh, empty bag of its own and its own place in the list.
  AIAgent(const AIAgent& other);
  AIAgent& operator=(const AIAgent&) = delete;
  ~AIAgent() override;

  // --- scene settings
  // The kernel template to copy; an empty name asks for no kernel.
  std::string brainName = "Default";
  // Rewritten after every kernel tick while `debug` is on.
  std::string debugInfo;
  // Setting it asks for ResetBrain at the next frame (the editor's button).
  bool resetBrain = false;
  // Above Warning: the start line; above Info: every event registration and firing.
  TraceLevel logTraceLevel = TraceLevel::Warning;
  bool debug = false;

  bool ShouldDebug() const { return debug; }
  const std::string& DebugInfo() const { return debugInfo; }
  void SetDebugInfo(std::string value) { debugInfo = std::move(value); }

  // Every living agent, in creation order.
  static const std::vector<AIAgent*>& AllAgents();
  // The one game-wide bag; it lives as long as the process and survives scene loads.
  static PropertyBag& GameProperties();

  PropertyBag& Properties() { return properties_; }
  const PropertyBag& Properties() const { return properties_; }

  // --- kernel control
  // The kernel stands still until ResumeBrain; neither call enters, leaves or resets a state.
  // Timers and the clock keep running.
  void PauseBrain();
  void ResumeBrain();
  bool IsBrainTicking() const { return brainTicking_; }
  // Asks the kernel to keep only this state at its next tick; nothing without a kernel.
  void StopOtherStates(AIState* excludedState);
  // Replaces the kernel: the old one stops for good and its listeners leave the registry; the new
  // one is bound, initialised and started. Without a kernel it logs an error and changes nothing.
  void PerformBrainTransplant(std::unique_ptr<AIKernel> freshBrain);
  // A fresh copy of `brainName` in place of the running kernel.
  void ResetBrain();
  AIKernel* Brain() const { return brain_.get(); }

  // --- named events. `owner` names who registered a listener, so that it can take it off again.
  using EventListener = std::function<void(const std::string& eventName)>;
  void AddEventListener(const std::string& eventName, EventListener listener,
                        const void* owner = nullptr);
  // Takes off the first listener of the name that `owner` registered; nothing when there is none.
  void RemoveEventListener(const std::string& eventName, const void* owner);
  // Takes off every listener that `owner` registered, under any name.
  void RemoveEventListeners(const void* owner);
  // Calls the listeners of the name in registration order; a name without listeners does nothing.
  // Listeners added during the call wait for the next firing; those taken off are not called.
  void FireEvent(const std::string& eventName);
  // FireEvent on every living agent, in list order.
  void FireGlobalEvent(const std::string& eventName);
  static void FireGlobalEventStatic(const std::string& eventName);
  std::size_t ListenerCount(const std::string& eventName) const;

  // --- timed events on the agent's own clock
  // The event becomes due `time` seconds of game time from now (replacing an earlier due time).
  void StartEventTimer(const std::string& eventName, float time);
  // Forgets the pending timed event; nothing when it is not pending.
  void StopEventTimer(const std::string& eventName);
  // Seconds of running simulation since the agent was made; it never resets.
  float GameTime() const { return gameTime_; }
  const std::map<std::string, float>& TimedEvents() const { return timedEvents_; }

  // --- navigation (the rig does the walking)
  // A point to walk to, optionally with the facing wanted there. Both leave the current waypoint.
  bool SetNavigationTarget(const engine::Vector3& pos);
  bool SetNavigationTargetAndDir(const engine::Vector3& pos, const engine::Vector3& dir);
  // "player" (any case) targets the learner; otherwise a free waypoint of that alias. False, with
  // nothing changed, when the graph has no such waypoint.
  bool SetNavigationTarget(const std::string& targetName);
  bool SetNavigationTarget(const std::string& targetName, bool align);
  // Registers at the waypoint (after leaving the old one) and targets its object.
  void SetTargetNavigationNode(NavigationNode* node);
  // Sends the rig to the current target.
  void MoveToNavigationTarget();
  // Stops walking through the rig on this object; an error line without one.
  void StopMoving();
  void StartIdle();

  NavigationNodes* NavNodesManager() const;
  NavigationNode* CurrentNavigationNode() const;
  engine::Transform* CurrentNavigationTransform() const;
  void SetCurrentNavigationTransform(engine::Transform* target);
  engine::Vector3 CurrentNavigationVector{0, 0, 0};
  std::optional<engine::Vector3> CurrentNavigationDirection;
  bool alignWithTarget = false;

  // --- looking and dialogs
  // Looks at the learner whatever the name; "player" also makes the learner current when none is.
  void StartLookAt(const std::string& lookAtName);
  void StopLookAt();
  // Forwarded to the character on this object.
  void EnableDialog(const std::string& dialogName);
  void DisableDialog();

  // --- the attended player. While locked, writes wait in the pending slot until the release.
  Player* CurrentPlayer() const;
  void SetCurrentPlayer(Player* player);
  void LockToCurrentPlayer(bool lock);
  bool IsLockedToPlayer() const { return lockedToPlayer_; }

  // Hover flag read by the mouse-over event; the system only ever clears it.
  bool IsMouseOver = false;

  // --- touch
  // Makes the learner current when none is, then fires TOUCH_TAP.
  void OnTap() override;
  // A landing finger means nothing to the agent.
  void OnTouchStart() override {}
  void OnTouchEnd() override;
  // No drag starts on a character.
  bool OnStartDrag() override { return false; }
  // The drag manager announces drag ends; the agent has no drag to end.
  void OnEndDrag() override {}

  // --- bags by kind. There is no whole-number setter: whole numbers only change through
  // ModifyProperty. A kind outside the enumeration logs an error and stores nothing; reads of it
  // give the default. The player's bag is that of the current Player::Instance.
  void SetProperty(GamePropertyType propertyType, const std::string& property,
                   const std::string& value);
  void SetProperty(GamePropertyType propertyType, const std::string& property, const char* value);
  void SetProperty(GamePropertyType propertyType, const std::string& property, float value);
  void SetProperty(GamePropertyType propertyType, const std::string& property, bool value);
  float GetFloatProperty(GamePropertyType propertyType, const std::string& property) const;
  std::string GetStringProperty(GamePropertyType propertyType, const std::string& property) const;
  int GetIntProperty(GamePropertyType propertyType, const std::string& property) const;
  bool GetBoolProperty(GamePropertyType propertyType, const std::string& property) const;
  // The bag of that kind; null for the player's without a player, and for unknown kinds.
  const PropertyBag* BagFor(GamePropertyType propertyType) const;

  // Relay of the bag's announced changes: PROPERTY_CHANGED_NPC with {character, name, value}.
  void OnPropertyModified(PropertyBag& sender, const PropertyModifiedEventArgs& e);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  NavigationNodes* NavNodes();
  void Subscribe();
  CharacterSetup* Rig();
  CharacterSetup* RigOrError();
  bool Traces(TraceLevel level) const { return logTraceLevel >= level; }
  PropertyBag* WritableBagFor(GamePropertyType propertyType, const std::string& property);
  void LeaveNavigationNode();
  void FireDueTimers();
  BrisdalSim* Hub();

  PropertyBag properties_;
  // Looked up on this object; a rig added after the agent woke is found on first use.
  engine::Ref<CharacterSetup> characterSetup_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<BrisdalSim> hub_;
  std::int64_t hubSearchFrame_ = -1;
  engine::Ref<NavigationNodes> navNodesManager_;
  engine::Ref<NavigationNode> currentNavigationNode_;
  engine::Ref<engine::SceneObject> currentNavigationTarget_;
  engine::Ref<Player> currentPlayer_;
  engine::Ref<Player> pendingPlayer_;
  bool lockedToPlayer_ = false;
  bool brainTicking_ = true;
  float gameTime_ = 0;
  std::map<std::string, float> timedEvents_;
  struct Listener {
    std::uint64_t id;
    const void* owner;
    EventListener call;
  };
  std::uint64_t nextListenerId_ = 1;
  // Declared before the kernels, so the kernels' listeners are still there when they go.
  std::map<std::string, std::vector<Listener>> listeners_;
  // Replaced kernels, dropped at the next frame: a transplant may come from inside their tick.
  std::vector<std::unique_ptr<AIKernel>> retiredBrains_;
  std::unique_ptr<AIKernel> brain_;
};

}  // namespace Core
