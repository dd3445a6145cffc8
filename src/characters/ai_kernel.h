#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/property_bag.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/text/xml_map.h"

namespace engine {
class SceneObject;
}

namespace Core {

class AIAgent;
class AIKernel;
class AIState;
class AIEventState;
class Character;
class NavigationNode;
class QueueNavigationNode;
namespace MessageSystem {
class MessageListener;
}

// Result of a sequence item's tick.
enum class Status : int { None = 0, Success = 1, Failed = 2, InProgress = 3 };

// One entry of a state's sequences: a task or an event. Kernels are data: every member that the
// document carries is mapped by element name; the rest is run-time state and never written.
class AISequenceItem {
 public:
  AISequenceItem() = default;
  AISequenceItem(const AISequenceItem&) = delete;
  AISequenceItem& operator=(const AISequenceItem&) = delete;
  virtual ~AISequenceItem() = default;

  // The plain item has nothing to prepare or release and is done at once.
  virtual void Enter() {}
  virtual void Exit() {}
  virtual Status Tick() { return Status::Success; }
  virtual void SetAgent(AIAgent* agent) { Agent = agent; }

  std::string Name;
  AIAgent* Agent = nullptr;
  AIState* OwnerState = nullptr;

  static void DescribeXml(engine::XmlMap<AISequenceItem>& map);
};

class AITask : public AISequenceItem {
 public:
  // Called before the tick that follows a pause of the main sequence for open event states; a
  // task that keeps time or position overrides it.
  virtual void Resume() {}
  static void DescribeXml(engine::XmlMap<AITask>& map);
};

class AIEvent : public AISequenceItem {
 public:
  // A plain event opens nothing and needs no listener: entering and leaving it change nothing.
  void Enter() override {}
  void Exit() override {}
  // Success while active, else Failed; the answer is kept in `isActive`.
  Status Tick() override;
  // What the event sees; the plain event is never active.
  virtual bool CheckIsActive() { return false; }
  // The check as the kernel counts it (the inverseable events negate it on request).
  virtual bool IsActive() { return CheckIsActive(); }

  std::int32_t StateId = 0;
  AIEventState* EventState = nullptr;
  bool isActive = false;

  static void DescribeXml(engine::XmlMap<AIEvent>& map);
};

class AIEventInverseable : public AIEvent {
 public:
  bool IsActive() override { return CheckIsActive() != Inverse; }
  bool Inverse = false;
  static void DescribeXml(engine::XmlMap<AIEventInverseable>& map);
};

class AIEventContainer : public AIEventInverseable {
 public:
  void SetAgent(AIAgent* agent) override;
  // Contained events are entered and left with their container, so that contained custom events
  // listen while it is watched.
  void Enter() override;
  void Exit() override;
  std::vector<std::unique_ptr<AIEvent>> Events;
  static void DescribeXml(engine::XmlMap<AIEventContainer>& map);
};

// Active while every contained event is (an empty one always is).
class AIEventAnd : public AIEventContainer {
 public:
  bool CheckIsActive() override;
  static void DescribeXml(engine::XmlMap<AIEventAnd>& map);
};

// Active while at least one contained event is (an empty one never is).
class AIEventOr : public AIEventContainer {
 public:
  bool CheckIsActive() override;
  static void DescribeXml(engine::XmlMap<AIEventOr>& map);
};

// Waits until an event state of its owner yields, or until `Timeout` (when above 0) has passed.
class AITaskWaitForYield : public AITask {
 public:
  void Enter() override;
  Status Tick() override;
  bool Yielded = false;
  float Timeout = 0;
  float StartTime = 0;
  static void DescribeXml(engine::XmlMap<AITaskWaitForYield>& map);
};

// Lets an event state count as yielded: its parent's wait-for-yield task may go on.
class AITaskYield : public AITask {
 public:
  Status Tick() override;
  static void DescribeXml(engine::XmlMap<AITaskYield>& map);
};

// Asks the kernel to keep only this task's state running from its next tick.
class AITaskStopOtherStates : public AITask {
 public:
  Status Tick() override;
  static void DescribeXml(engine::XmlMap<AITaskStopOtherStates>& map);
};

// A named way out of a state.
class AIStateExit {
 public:
  static constexpr const char* SUCCESS = "Success";
  static constexpr const char* FAILURE = "Failure";

  AIStateExit() = default;
  AIStateExit(const AIStateExit&) = delete;
  AIStateExit& operator=(const AIStateExit&) = delete;
  virtual ~AIStateExit() = default;
  virtual void SetAgent(AIAgent* agent) { Agent = agent; }

  std::vector<std::int32_t> StateIds;
  std::string Name;
  std::vector<AIState*> NextStates;
  AIState* OwnerState = nullptr;
  AIAgent* Agent = nullptr;

  static void DescribeXml(engine::XmlMap<AIStateExit>& map);
};

// Taken when the agent fires `EventName`, whether or not the owning state runs at the time.
class AIStateExitEvent : public AIStateExit {
 public:
  void SetAgent(AIAgent* agent) override;
  void EventFired(const std::string& name);
  std::string EventName;
  static void DescribeXml(engine::XmlMap<AIStateExitEvent>& map);
};

class AIStateExitCondition : public AIStateExit {
 public:
  static void DescribeXml(engine::XmlMap<AIStateExitCondition>& map);
};

class AIState {
 public:
  AIState() = default;
  AIState(const AIState&) = delete;
  AIState& operator=(const AIState&) = delete;
  virtual ~AIState() = default;

  virtual void SetAgent(AIAgent* agent);
  // A plain state has no parent to yield to; event states override it.
  virtual void Yield() {}
  virtual void Enter();
  virtual void Exit();
  virtual void Tick();
  virtual void ExitState(const std::string& name);
  virtual void ProgressState();
  void TransitionTo(const std::vector<AIState*>& states);
  void TransitionTo(AIState* state);
  void ResolveAfterLoading();

  bool IsRootState = false;
  std::string Name;
  std::int32_t Id = 0;
  std::vector<std::unique_ptr<AISequenceItem>> Sequence;
  std::vector<std::unique_ptr<AISequenceItem>> SequenceEnter;
  std::vector<std::unique_ptr<AISequenceItem>> SequenceExit;
  std::vector<std::unique_ptr<AIStateExit>> Exits;

  std::vector<AIState*> NextStates;
  bool WantsStateChange = false;
  AITask* CurrentSequenceTask = nullptr;
  std::vector<AIEvent*> CurrentSequenceEvents;
  std::vector<AIEventState*> CurrentEventStates;
  int currentSequenceIndex = -1;
  AIAgent* Agent = nullptr;
  AIKernel* Kernel = nullptr;

  static void DescribeXml(engine::XmlMap<AIState>& map);

 protected:
  // Enter, Tick and Exit of each item at once; results do not count.
  static void RunAtOnce(const std::vector<std::unique_ptr<AISequenceItem>>& items);
  void ExitEventStates();
};

// A state opened beside its parent's task by one of the parent's events.
class AIEventState : public AIState {
 public:
  void Yield() override { Yielded = true; }
  void Enter() override;
  bool Yielded = false;
  static void DescribeXml(engine::XmlMap<AIEventState>& map);
};

// A branch point: runs no items and leaves through the exit its check picks.
class AICondition : public AIState {
 public:
  void Enter() override;
  // A condition has no exit items to run.
  void Exit() override {}
  void Tick() override { CheckCondition(); }
  // The base takes the first exit.
  virtual void CheckCondition();
  static void DescribeXml(engine::XmlMap<AICondition>& map);

 protected:
  void TakeExit(const AIStateExit& exit) { TransitionTo(exit.NextStates); }
  // The exit at the index; null, with a content error logged once for this state, when the
  // condition has fewer exits.
  const AIStateExit* ExitAt(std::size_t index);
  // Logs a content error of this state once; a kernel runs the same check every tick.
  void ReportOnce(const std::string& problem, bool asWarning = false);
  // Once: the exits that are not condition exits (the decision reads them all the same).
  void RequireConditionExits();

 private:
  bool reported_ = false;
};

#define SIM_KERNEL_CONDITION(ClassName)                      \
  class ClassName : public AICondition {                     \
   public:                                                   \
    void CheckCondition() override;                          \
    static void DescribeXml(engine::XmlMap<ClassName>& map); \
  };
SIM_KERNEL_CONDITION(AIConditionDistance)
SIM_KERNEL_CONDITION(AIConditionRandom)
SIM_KERNEL_CONDITION(AIConditionAnd)
SIM_KERNEL_CONDITION(AIConditionOr)
SIM_KERNEL_CONDITION(AIConditionTag)
SIM_KERNEL_CONDITION(AIConditionPlayerInConversation)
SIM_KERNEL_CONDITION(AIConditionPlayerCanInteract)
#undef SIM_KERNEL_CONDITION

class AIConditionProperty : public AICondition {
 public:
  void CheckCondition() override;
  // Whether a condition text ("Anger >= 5") holds for the agent's bag of that kind.
  static bool Holds(const AIAgent* agent, GamePropertyType type, const std::string& text);
  GamePropertyType PropertyType = GamePropertyType::Character;
  static void DescribeXml(engine::XmlMap<AIConditionProperty>& map);
};

// A named graph of states. The loader keeps the templates; agents run private copies.
class AIKernel {
 public:
  AIKernel() = default;
  AIKernel(const AIKernel&) = delete;
  AIKernel& operator=(const AIKernel&) = delete;
  // Takes the listeners its exits registered off its agent.
  virtual ~AIKernel();
  // Moved only while unresolved and unbound (states point back at their kernel).
  AIKernel(AIKernel&&) = default;
  AIKernel& operator=(AIKernel&&) = default;

  void SetAgent(AIAgent* agent);
  // Called before the kernel starts; a kernel type that prepares anything overrides it.
  virtual void InitializeKernel() {}
  void StartKernel();
  void Tick();
  void PauseKernel() { isPaused = true; }
  void ResumeKernel() { isPaused = false; }
  void StopOtherStates(AIState* excludedState) { exclusiveState = excludedState; }

  void ResolveAfterLoading();
  AIState* GetState(std::int32_t id) const;
  // The running states and what they do, as the agent's debug view shows it.
  std::string DebugText() const;

  std::vector<std::unique_ptr<AIState>> AllStates;
  std::string Name;
  AIAgent* Agent = nullptr;
  std::vector<AIState*> runningStates;
  AIState* exclusiveState = nullptr;
  bool isPaused = false;

  static void DescribeXml(engine::XmlMap<AIKernel>& map);
};

// The document root: every kernel of the module.
class Kernels {
 public:
  std::vector<std::unique_ptr<AIKernel>> List;
  AIKernel* GetKernel(const std::string& name) const;
  static void DescribeXml(engine::XmlMap<Kernels>& map);
};

class AITaskAddTag : public AITask {
 public:
  Status Tick() override;
  std::string Tag;
  static void DescribeXml(engine::XmlMap<AITaskAddTag>& map);
};

class AITaskCallback : public AITask {
 public:
  // Only names that a component type answers (the named-message registry) reach anyone; an
  // unknown name is logged and sends nothing, so a kernel document cannot call arbitrary code.
  Status Tick() override;
  std::string Target;
  std::string Method;
  static void DescribeXml(engine::XmlMap<AITaskCallback>& map);
};

class AITaskAddToMinimap : public AITask {
 public:
  Status Tick() override;
  static void DescribeXml(engine::XmlMap<AITaskAddToMinimap>& map);
};

class AITaskChangeMousePointer : public AITask {
 public:
  Status Tick() override;
  std::string MousePointer;
  static void DescribeXml(engine::XmlMap<AITaskChangeMousePointer>& map);
};

class AITaskDisableDialog : public AITask {
 public:
  void Enter() override;
  static void DescribeXml(engine::XmlMap<AITaskDisableDialog>& map);
};

class AITaskEnableDialog : public AITask {
 public:
  void Enter() override;
  std::string DialogName;
  static void DescribeXml(engine::XmlMap<AITaskEnableDialog>& map);
};

class AITaskEnterQueueAtNode : public AITask {
 public:
  void Enter() override;
  Status Tick() override;
  void Resume() override;
  std::string NavigationNode;
  static void DescribeXml(engine::XmlMap<AITaskEnterQueueAtNode>& map);

 private:
  engine::Ref<QueueNavigationNode> queue_;
  bool nodeFound_ = false;
  // Game time of the last look at the slot; kept between passes like every task field.
  double lastCheck_ = 0;
};

class AITaskExitQueueFromNode : public AITask {
 public:
  void Enter() override;
  std::string NavigationNode;
  static void DescribeXml(engine::XmlMap<AITaskExitQueueFromNode>& map);
};

class AITaskFireEvent : public AITask {
 public:
  Status Tick() override;
  std::string EventName;
  static void DescribeXml(engine::XmlMap<AITaskFireEvent>& map);
};

class AITaskFireGlobalEvent : public AITask {
 public:
  Status Tick() override;
  std::string EventName;
  static void DescribeXml(engine::XmlMap<AITaskFireGlobalEvent>& map);
};

class AITaskIdle : public AITask {
 public:
  void Enter() override;
  std::string IdleAnimation;
  static void DescribeXml(engine::XmlMap<AITaskIdle>& map);
};

class AITaskManipulateProperty : public AITask {
 public:
  Status Tick() override;
  std::string Property;
  std::string Operator;
  std::string Value;
  static void DescribeXml(engine::XmlMap<AITaskManipulateProperty>& map);
};

class AITaskModifyMindset : public AITask {
 public:
  Status Tick() override;
  std::string Mindset;
  std::string Value;
  static void DescribeXml(engine::XmlMap<AITaskModifyMindset>& map);
};

class AITaskModifyScore : public AITask {
 public:
  Status Tick() override;
  std::int32_t Value = 0;
  std::string ScoreName;
  bool ShowCombatText = false;
  static void DescribeXml(engine::XmlMap<AITaskModifyScore>& map);
};

class AITaskMoveToTarget : public AITask {
 public:
  void Enter() override;
  Status Tick() override;
  void Resume() override;
  float MinStopDistance = 0;
  float MaxStopDistance = 0;
  bool Precise = false;
  static void DescribeXml(engine::XmlMap<AITaskMoveToTarget>& map);

 private:
  engine::Ref<Core::NavigationNode> rememberedNode_;
  engine::Vector3 rememberedPoint_{0, 0, 0};
  engine::Ref<engine::SceneObject> rememberedObject_;
  float stopDistance_ = 0;
};

class AITaskPopMousePointer : public AITask {
 public:
  Status Tick() override;
  std::string MousePointer;
  static void DescribeXml(engine::XmlMap<AITaskPopMousePointer>& map);
};

class AITaskPushMousePointer : public AITask {
 public:
  Status Tick() override;
  std::string MousePointer;
  static void DescribeXml(engine::XmlMap<AITaskPushMousePointer>& map);
};

class AITaskRemoveFromMinimap : public AITask {
 public:
  Status Tick() override;
  static void DescribeXml(engine::XmlMap<AITaskRemoveFromMinimap>& map);
};

class AITaskRemoveTag : public AITask {
 public:
  Status Tick() override;
  std::string Tag;
  static void DescribeXml(engine::XmlMap<AITaskRemoveTag>& map);
};

class AITaskSendMessage : public AITask {
 public:
  Status Tick() override;
  std::string MessageName;
  static void DescribeXml(engine::XmlMap<AITaskSendMessage>& map);
};

class AITaskSetActive : public AITask {
 public:
  Status Tick() override;
  bool IsActive = false;
  static void DescribeXml(engine::XmlMap<AITaskSetActive>& map);
};

class AITaskSetAnimatorBool : public AITask {
 public:
  static void DescribeXml(engine::XmlMap<AITaskSetAnimatorBool>& map);
};

class AITaskSetAnimatorFloat : public AITask {
 public:
  static void DescribeXml(engine::XmlMap<AITaskSetAnimatorFloat>& map);
};

class AITaskSetCharacterIcon : public AITask {
 public:
  void Enter() override;
  std::string Icon;
  bool Show = false;
  static void DescribeXml(engine::XmlMap<AITaskSetCharacterIcon>& map);
};

class AITaskSetNavigationTarget : public AITask {
 public:
  Status Tick() override;
  std::string NavigationNode;
  bool Align = false;
  static void DescribeXml(engine::XmlMap<AITaskSetNavigationTarget>& map);
};

class AITaskSetProperty : public AITask {
 public:
  Status Tick() override;
  GamePropertyType PropertyType = GamePropertyType::Character;
  std::string Property;
  std::string Value;
  static void DescribeXml(engine::XmlMap<AITaskSetProperty>& map);
};

class AITaskShowInfo : public AITask {
 public:
  Status Tick() override;
  float Time = 0;
  std::string Text;
  static void DescribeXml(engine::XmlMap<AITaskShowInfo>& map);
};

class AITaskShowCombatText : public AITask {
 public:
  Status Tick() override;
  std::string Text;
  std::string Color;
  static void DescribeXml(engine::XmlMap<AITaskShowCombatText>& map);
};

class AITaskStartDialog : public AITask {
 public:
  AITaskStartDialog();
  ~AITaskStartDialog() override;
  void Enter() override;
  Status Tick() override;
  void Exit() override;
  bool PauseExistingDialog = false;
  static void DescribeXml(engine::XmlMap<AITaskStartDialog>& map);

 private:
  void DialogEndHandler(const std::any& data);
  void DialogPauseHandler(const std::any& data);
  void UnregisterHandlers();

  bool conversationFinished_ = false;
  // Whether a conversation with this character runs because of this entry.
  bool startedConversation_ = false;
  engine::Ref<Character> talkingCharacter_;
  // The bus listeners of this entry; they lapse with the task.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  std::unique_ptr<MessageSystem::MessageListener> endListener_, pauseListener_;
};

class AITaskStartEventTimer : public AITask {
 public:
  Status Tick() override;
  std::string EventName;
  float Time = 0;
  static void DescribeXml(engine::XmlMap<AITaskStartEventTimer>& map);
};

class AITaskStartLookAt : public AITask {
 public:
  Status Tick() override;
  static void DescribeXml(engine::XmlMap<AITaskStartLookAt>& map);
};

class AITaskStopEventTimer : public AITask {
 public:
  Status Tick() override;
  std::string EventName;
  static void DescribeXml(engine::XmlMap<AITaskStopEventTimer>& map);
};

class AITaskStopLookAt : public AITask {
 public:
  Status Tick() override;
  static void DescribeXml(engine::XmlMap<AITaskStopLookAt>& map);
};

class AITaskTODO : public AITask {
 public:
  void Enter() override;
  std::string Message;
  static void DescribeXml(engine::XmlMap<AITaskTODO>& map);
};

class AITaskWait : public AITask {
 public:
  // Draws this entry's wait around the configured `WaitTime`, which stays as the document set it.
  void Enter() override;
  Status Tick() override;
  // The wait of the current entry.
  float DrawnWaitTime() const { return drawnWaitTime_; }
  float WaitTime = 0;
  float StartTime = 0;
  float WaitTimeVariance = 0;
  static void DescribeXml(engine::XmlMap<AITaskWait>& map);

 private:
  float drawnWaitTime_ = 0;
};

// Asks the receivers of a named message on the character or the storyline; active when one of
// them answers true. Only names that a component type declares as a message are sent.
class AIEventCallback : public AIEventInverseable {
 public:
  // Handed to the receivers, which set IsTrue to make the event active.
  class CallbackResult : public engine::Object {
   public:
    bool IsTrue = false;
  };
  bool CheckIsActive() override;
  std::string Target;
  std::string Method;
  static void DescribeXml(engine::XmlMap<AIEventCallback>& map);
};

// Listens to a named event of the agent while it is watched; active for one tick after a firing.
class AIEventCustomEvent : public AIEvent {
 public:
  // A kernel dropped while its event listens takes the listener along.
  ~AIEventCustomEvent() override;
  void Enter() override;
  void Exit() override;
  bool CheckIsActive() override;
  void EventFired(const std::string& name);
  std::string EventName;
  bool eventFired = false;
  static void DescribeXml(engine::XmlMap<AIEventCustomEvent>& map);
};

class AIEventHasTag : public AIEventInverseable {
 public:
  bool CheckIsActive() override;
  std::string Tag;
  static void DescribeXml(engine::XmlMap<AIEventHasTag>& map);
};

class AIEventIsMouseOver : public AIEventInverseable {
 public:
  bool CheckIsActive() override;
  float InteractionDistance = 0;
  static void DescribeXml(engine::XmlMap<AIEventIsMouseOver>& map);
};

class AIEventMouseEnter : public AIEventCustomEvent {
 public:
  AIEventMouseEnter() { EventName = "MouseEnter"; }
  // A firing counts once the player is within InteractionDistance (0: anywhere).
  bool CheckIsActive() override;
  float InteractionDistance = 0;
  static void DescribeXml(engine::XmlMap<AIEventMouseEnter>& map);
};

class AIEventMouseLeave : public AIEventCustomEvent {
 public:
  AIEventMouseLeave() { EventName = "MouseLeave"; }
  // A firing counts once the player is within InteractionDistance (0: anywhere).
  bool CheckIsActive() override;
  float InteractionDistance = 0;
  static void DescribeXml(engine::XmlMap<AIEventMouseLeave>& map);
};

class AIEventMouseDown : public AIEventCustomEvent {
 public:
  AIEventMouseDown() { EventName = "MouseDown"; }
  // A firing counts once the player is within InteractionDistance (0: anywhere).
  bool CheckIsActive() override;
  float InteractionDistance = 0;
  static void DescribeXml(engine::XmlMap<AIEventMouseDown>& map);
};

class AIEventMouseUp : public AIEventCustomEvent {
 public:
  AIEventMouseUp() { EventName = "MouseUp"; }
  // A firing counts once the player is within InteractionDistance (0: anywhere).
  bool CheckIsActive() override;
  float InteractionDistance = 0;
  static void DescribeXml(engine::XmlMap<AIEventMouseUp>& map);
};

class AIEventPlayerInConversation : public AIEventInverseable {
 public:
  bool CheckIsActive() override;
  static void DescribeXml(engine::XmlMap<AIEventPlayerInConversation>& map);
};

// Active while the learner carries `Tag`.
class AIEventPlayerHasTag : public AIEventInverseable {
 public:
  bool CheckIsActive() override;
  std::string Tag;
  static void DescribeXml(engine::XmlMap<AIEventPlayerHasTag>& map);
};

class AIEventPlayerCanInteract : public AIEventInverseable {
 public:
  bool CheckIsActive() override;
  static void DescribeXml(engine::XmlMap<AIEventPlayerCanInteract>& map);
};

// Active while `Condition`, a condition text like the property condition's exit names, holds
// for the bag that `PropertyType` names.
class AIEventProperty : public AIEventInverseable {
 public:
  bool CheckIsActive() override;
  GamePropertyType PropertyType = GamePropertyType::Character;
  std::string Condition;
  static void DescribeXml(engine::XmlMap<AIEventProperty>& map);
};

class AIEventTouchTap : public AIEventCustomEvent {
 public:
  AIEventTouchTap() { EventName = "TouchTap"; }
  static void DescribeXml(engine::XmlMap<AIEventTouchTap>& map);
};

}  // namespace Core
