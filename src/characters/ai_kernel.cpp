/*
 * Maps AI kernels, their states, sequence items and exits to XML elements, links the loaded
 * objects by id, and runs them as a state machine advanced by ticks. The order of calls matters:
 * ResolveAfterLoading turns ids into pointers and collects the root states, SetAgent then hands
 * the agent down and registers event listeners, StartKernel enters the roots and Tick drives them.
 * A state works through its Sequence in steps, each made of zero or more events followed by one
 * task, and an event that holds opens an event state which keeps the task waiting. Transitions are
 * only queued, in NextStates and WantsStateChange, and the kernel carries them out in its own
 * Tick.
 */
#include "characters/ai_kernel.h"

#include <algorithm>

#include "app/log.h"
#include "characters/ai_agent.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"

namespace Core {
namespace {

// Pairs element names with the event classes that may sit inside an AIEventContainer. Apart from
// plain AIEvent, the same classes are listed again in ItemTypes, so a new event class needs an
// entry in both tables to be usable in both places.
engine::XmlTypes<AIEvent> EventTypes() {
  engine::XmlTypes<AIEvent> types;
  types.Add<AIEvent>("AIEvent");
  types.Add<AIEventCallback>("AIEventCallback");
  types.Add<AIEventCustomEvent>("AIEventCustomEvent");
  types.Add<AIEventHasTag>("AIEventHasTag");
  types.Add<AIEventIsMouseOver>("AIEventIsMouseOver");
  types.Add<AIEventMouseEnter>("AIEventMouseEnter");
  types.Add<AIEventMouseLeave>("AIEventMouseLeave");
  types.Add<AIEventMouseDown>("AIEventMouseDown");
  types.Add<AIEventMouseUp>("AIEventMouseUp");
  types.Add<AIEventPlayerInConversation>("AIEventPlayerInConversation");
  types.Add<AIEventPlayerHasTag>("AIEventPlayerHasTag");
  types.Add<AIEventPlayerCanInteract>("AIEventPlayerCanInteract");
  types.Add<AIEventProperty>("AIEventProperty");
  types.Add<AIEventTouchTap>("AIEventTouchTap");
  types.Add<AIEventAnd>("AIEventAnd");
  types.Add<AIEventOr>("AIEventOr");
  return types;
}

// A sequence mixes tasks and events in one list, so both kinds are registered here under their
// shared base AISequenceItem. Plain AIEvent is accepted by EventTypes but not here. The table
// serves Sequence, SequenceEnter and SequenceExit alike.
engine::XmlTypes<AISequenceItem> ItemTypes() {
  engine::XmlTypes<AISequenceItem> types;
  types.Add<AITaskAddTag>("AITaskAddTag");
  types.Add<AITaskCallback>("AITaskCallback");
  types.Add<AITaskAddToMinimap>("AITaskAddToMinimap");
  types.Add<AITaskChangeMousePointer>("AITaskChangeMousePointer");
  types.Add<AITaskDisableDialog>("AITaskDisableDialog");
  types.Add<AITaskEnableDialog>("AITaskEnableDialog");
  types.Add<AITaskEnterQueueAtNode>("AITaskEnterQueueAtNode");
  types.Add<AITaskExitQueueFromNode>("AITaskExitQueueFromNode");
  types.Add<AITaskFireEvent>("AITaskFireEvent");
  types.Add<AITaskFireGlobalEvent>("AITaskFireGlobalEvent");
  types.Add<AITaskIdle>("AITaskIdle");
  types.Add<AITaskManipulateProperty>("AITaskManipulateProperty");
  types.Add<AITaskModifyMindset>("AITaskModifyMindset");
  types.Add<AITaskModifyScore>("AITaskModifyScore");
  types.Add<AITaskMoveToTarget>("AITaskMoveToTarget");
  types.Add<AITaskPopMousePointer>("AITaskPopMousePointer");
  types.Add<AITaskPushMousePointer>("AITaskPushMousePointer");
  types.Add<AITaskRemoveFromMinimap>("AITaskRemoveFromMinimap");
  types.Add<AITaskRemoveTag>("AITaskRemoveTag");
  types.Add<AITaskSendMessage>("AITaskSendMessage");
  types.Add<AITaskSetActive>("AITaskSetActive");
  types.Add<AITaskSetAnimatorBool>("AITaskSetAnimatorBool");
  types.Add<AITaskSetAnimatorFloat>("AITaskSetAnimatorFloat");
  types.Add<AITaskSetCharacterIcon>("AITaskSetCharacterIcon");
  types.Add<AITaskSetNavigationTarget>("AITaskSetNavigationTarget");
  types.Add<AITaskSetProperty>("AITaskSetProperty");
  types.Add<AITaskShowInfo>("AITaskShowInfo");
  types.Add<AITaskShowCombatText>("AITaskShowCombatText");
  types.Add<AITaskStartDialog>("AITaskStartDialog");
  types.Add<AITaskStartEventTimer>("AITaskStartEventTimer");
  types.Add<AITaskStartLookAt>("AITaskStartLookAt");
  types.Add<AITaskStopEventTimer>("AITaskStopEventTimer");
  types.Add<AITaskStopLookAt>("AITaskStopLookAt");
  types.Add<AITaskStopOtherStates>("AITaskStopOtherStates");
  types.Add<AITaskTODO>("AITaskTODO");
  types.Add<AITaskWait>("AITaskWait");
  types.Add<AITaskWaitForYield>("AITaskWaitForYield");
  types.Add<AITaskYield>("AITaskYield");
  types.Add<AIEventCallback>("AIEventCallback");
  types.Add<AIEventCustomEvent>("AIEventCustomEvent");
  types.Add<AIEventHasTag>("AIEventHasTag");
  types.Add<AIEventIsMouseOver>("AIEventIsMouseOver");
  types.Add<AIEventMouseEnter>("AIEventMouseEnter");
  types.Add<AIEventMouseLeave>("AIEventMouseLeave");
  types.Add<AIEventMouseDown>("AIEventMouseDown");
  types.Add<AIEventMouseUp>("AIEventMouseUp");
  types.Add<AIEventPlayerInConversation>("AIEventPlayerInConversation");
  types.Add<AIEventPlayerHasTag>("AIEventPlayerHasTag");
  types.Add<AIEventPlayerCanInteract>("AIEventPlayerCanInteract");
  types.Add<AIEventProperty>("AIEventProperty");
  types.Add<AIEventTouchTap>("AIEventTouchTap");
  types.Add<AIEventAnd>("AIEventAnd");
  types.Add<AIEventOr>("AIEventOr");
  return types;
}

// Exits of these kinds can be mixed in one state's Exits list. Whatever its class, an exit can be
// picked by its Name through ExitState; AIStateExitEvent can also fire on its own when the agent
// raises its event.
engine::XmlTypes<AIStateExit> ExitTypes() {
  engine::XmlTypes<AIStateExit> types;
  types.Add<AIStateExit>("AIStateExit");
  types.Add<AIStateExitEvent>("AIStateExitEvent");
  types.Add<AIStateExitCondition>("AIStateExitCondition");
  return types;
}

// Conditions derive from AIState, so they are stored in AllStates beside ordinary states, carry an
// Id and can be the target of an exit like them.
engine::XmlTypes<AIState> StateTypes() {
  engine::XmlTypes<AIState> types;
  types.Add<AIState>("AIState");
  types.Add<AIEventState>("AIEventState");
  types.Add<AIConditionDistance>("AIConditionDistance");
  types.Add<AIConditionRandom>("AIConditionRandom");
  types.Add<AIConditionAnd>("AIConditionAnd");
  types.Add<AIConditionOr>("AIConditionOr");
  types.Add<AIConditionTag>("AIConditionTag");
  types.Add<AIConditionProperty>("AIConditionProperty");
  types.Add<AIConditionPlayerInConversation>("AIConditionPlayerInConversation");
  types.Add<AIConditionPlayerCanInteract>("AIConditionPlayerCanInteract");
  return types;
}

// Compares addresses, not contents, so two separate states with the same Id count as different
// items. The search is linear and returns false for an empty list.
template <class T>
bool Contains(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// ---- XML mapping -------------------------------------------------------------------------------

void AISequenceItem::DescribeXml(engine::XmlMap<AISequenceItem>& map) {
  // Root of the Inherit chain for tasks and events: both reach this mapping through AITask or
  // AIEvent, which gives them the Name that DebugText prints.
  map.Element("Name", &AISequenceItem::Name);
}
void AITask::DescribeXml(engine::XmlMap<AITask>& map) { map.Inherit<AISequenceItem>(); }
void AIEvent::DescribeXml(engine::XmlMap<AIEvent>& map) {
  // StateId is only the stored number. AIState::ResolveAfterLoading turns it into the EventState
  // pointer, and a negative id leaves the event without a lookup.
  map.Named("AIEvent").Inherit<AISequenceItem>().Element("StateId", &AIEvent::StateId);
}
void AIEventInverseable::DescribeXml(engine::XmlMap<AIEventInverseable>& map) {
  map.Inherit<AIEvent>().Element("Inverse", &AIEventInverseable::Inverse);
}
void AIEventContainer::DescribeXml(engine::XmlMap<AIEventContainer>& map) {
  // Contained events are named by their own class, so any event class can sit in a container.
  map.Inherit<AIEventInverseable>().List("Events", &AIEventContainer::Events, EventTypes());
}
void AIEventAnd::DescribeXml(engine::XmlMap<AIEventAnd>& map) {
  map.Named("AIEventAnd").Inherit<AIEventContainer>();
}
void AIEventOr::DescribeXml(engine::XmlMap<AIEventOr>& map) {
  map.Named("AIEventOr").Inherit<AIEventContainer>();
}
// Yielded and StartTime are run-time values that are mapped too, but Enter resets both, so what
// the XML holds for them no longer counts once the task has been entered. Timeout is the setting
// that lasts.
void AITaskWaitForYield::DescribeXml(engine::XmlMap<AITaskWaitForYield>& map) {
  map.Named("AITaskWaitForYield")
      .Inherit<AITask>()
      .Element("Yielded", &AITaskWaitForYield::Yielded)
      .Element("Timeout", &AITaskWaitForYield::Timeout)
      .Element("StartTime", &AITaskWaitForYield::StartTime);
}
void AITaskYield::DescribeXml(engine::XmlMap<AITaskYield>& map) {
  map.Named("AITaskYield").Inherit<AITask>();
}
void AITaskStopOtherStates::DescribeXml(engine::XmlMap<AITaskStopOtherStates>& map) {
  map.Named("AITaskStopOtherStates").Inherit<AITask>();
}

// Only the ids are mapped. NextStates, which the transitions really use, is built from them in
// AIState::ResolveAfterLoading, so editing StateIds after that has no effect on a running kernel.
void AIStateExit::DescribeXml(engine::XmlMap<AIStateExit>& map) {
  map.Named("AIStateExit")
      .List("StateIds", "StateId", &AIStateExit::StateIds)
      .Element("Name", &AIStateExit::Name);
}
void AIStateExitEvent::DescribeXml(engine::XmlMap<AIStateExitEvent>& map) {
  map.Named("AIStateExitEvent")
      .Inherit<AIStateExit>()
      .Element("EventName", &AIStateExitEvent::EventName);
}
void AIStateExitCondition::DescribeXml(engine::XmlMap<AIStateExitCondition>& map) {
  map.Named("AIStateExitCondition").Inherit<AIStateExit>();
}

// Maps the definition of a state, not its progress: the current task, the open event states and
// the queued NextStates are left out. A state therefore begins at the start of its Sequence when
// it is entered after loading.
void AIState::DescribeXml(engine::XmlMap<AIState>& map) {
  map.Named("AIState")
      .Element("IsRootState", &AIState::IsRootState)
      .Element("Name", &AIState::Name)
      .Element("Id", &AIState::Id)
      .List("Sequence", &AIState::Sequence, ItemTypes())
      .List("SequenceEnter", &AIState::SequenceEnter, ItemTypes())
      .List("SequenceExit", &AIState::SequenceExit, ItemTypes())
      .List("Exits", &AIState::Exits, ExitTypes());
}
void AIEventState::DescribeXml(engine::XmlMap<AIEventState>& map) {
  map.Named("AIEventState").Inherit<AIState>();
}
void AICondition::DescribeXml(engine::XmlMap<AICondition>& map) { map.Inherit<AIState>(); }

// Defines DescribeXml for conditions that add no element of their own. The # operator turns the
// class name into the string given to Named, so the two cannot drift apart when a class is
// renamed; the matching string in StateTypes must still be changed by hand.
#define SIM_KERNEL_CONDITION_XML(ClassName)                     \
  void ClassName::DescribeXml(engine::XmlMap<ClassName>& map) { \
    map.Named(#ClassName).Inherit<AICondition>();               \
  }
SIM_KERNEL_CONDITION_XML(AIConditionDistance)
SIM_KERNEL_CONDITION_XML(AIConditionRandom)
SIM_KERNEL_CONDITION_XML(AIConditionAnd)
SIM_KERNEL_CONDITION_XML(AIConditionOr)
SIM_KERNEL_CONDITION_XML(AIConditionTag)
SIM_KERNEL_CONDITION_XML(AIConditionPlayerInConversation)
SIM_KERNEL_CONDITION_XML(AIConditionPlayerCanInteract)
#undef SIM_KERNEL_CONDITION_XML

void AIConditionProperty::DescribeXml(engine::XmlMap<AIConditionProperty>& map) {
  // Written out instead of using the macro above because this condition has an element of its own.
  map.Named("AIConditionProperty")
      .Inherit<AICondition>()
      .Element("PropertyType", &AIConditionProperty::PropertyType);
}

// The list of running states is not mapped. It is filled from the states' IsRootState flags in
// ResolveAfterLoading, so a kernel that skips that call has nothing to start.
void AIKernel::DescribeXml(engine::XmlMap<AIKernel>& map) {
  map.Named("AIKernel")
      .List("AllStates", &AIKernel::AllStates, StateTypes())
      .Element("Name", &AIKernel::Name);
}

void Kernels::DescribeXml(engine::XmlMap<Kernels>& map) {
  map.Named("Kernels").List("", "AIKernel", &Kernels::List);
}

void AITaskAddTag::DescribeXml(engine::XmlMap<AITaskAddTag>& map) {
  map.Named("AITaskAddTag").Inherit<AITask>().Element("Tag", &AITaskAddTag::Tag);
}

// Target and Method are mapped the same way as in AIEventCallback, which is an event and adds
// Inverse through its base.
void AITaskCallback::DescribeXml(engine::XmlMap<AITaskCallback>& map) {
  map.Named("AITaskCallback")
      .Inherit<AITask>()
      .Element("Target", &AITaskCallback::Target)
      .Element("Method", &AITaskCallback::Method);
}

void AITaskAddToMinimap::DescribeXml(engine::XmlMap<AITaskAddToMinimap>& map) {
  map.Named("AITaskAddToMinimap").Inherit<AITask>();
}

void AITaskChangeMousePointer::DescribeXml(engine::XmlMap<AITaskChangeMousePointer>& map) {
  map.Named("AITaskChangeMousePointer")
      .Inherit<AITask>()
      .Element("MousePointer", &AITaskChangeMousePointer::MousePointer);
}

void AITaskDisableDialog::DescribeXml(engine::XmlMap<AITaskDisableDialog>& map) {
  map.Named("AITaskDisableDialog").Inherit<AITask>();
}

void AITaskEnableDialog::DescribeXml(engine::XmlMap<AITaskEnableDialog>& map) {
  map.Named("AITaskEnableDialog")
      .Inherit<AITask>()
      .Element("DialogName", &AITaskEnableDialog::DialogName);
}

void AITaskEnterQueueAtNode::DescribeXml(engine::XmlMap<AITaskEnterQueueAtNode>& map) {
  map.Named("AITaskEnterQueueAtNode")
      .Inherit<AITask>()
      .Element("NavigationNode", &AITaskEnterQueueAtNode::NavigationNode);
}

void AITaskExitQueueFromNode::DescribeXml(engine::XmlMap<AITaskExitQueueFromNode>& map) {
  map.Named("AITaskExitQueueFromNode")
      .Inherit<AITask>()
      .Element("NavigationNode", &AITaskExitQueueFromNode::NavigationNode);
}

void AITaskFireEvent::DescribeXml(engine::XmlMap<AITaskFireEvent>& map) {
  map.Named("AITaskFireEvent").Inherit<AITask>().Element("EventName", &AITaskFireEvent::EventName);
}

void AITaskFireGlobalEvent::DescribeXml(engine::XmlMap<AITaskFireGlobalEvent>& map) {
  map.Named("AITaskFireGlobalEvent")
      .Inherit<AITask>()
      .Element("EventName", &AITaskFireGlobalEvent::EventName);
}

void AITaskIdle::DescribeXml(engine::XmlMap<AITaskIdle>& map) {
  map.Named("AITaskIdle").Inherit<AITask>().Element("IdleAnimation", &AITaskIdle::IdleAnimation);
}

void AITaskManipulateProperty::DescribeXml(engine::XmlMap<AITaskManipulateProperty>& map) {
  map.Named("AITaskManipulateProperty")
      .Inherit<AITask>()
      .Element("Property", &AITaskManipulateProperty::Property)
      .Element("Operator", &AITaskManipulateProperty::Operator)
      .Element("Value", &AITaskManipulateProperty::Value);
}

void AITaskModifyMindset::DescribeXml(engine::XmlMap<AITaskModifyMindset>& map) {
  map.Named("AITaskModifyMindset")
      .Inherit<AITask>()
      .Element("Mindset", &AITaskModifyMindset::Mindset)
      .Element("Value", &AITaskModifyMindset::Value);
}

void AITaskModifyScore::DescribeXml(engine::XmlMap<AITaskModifyScore>& map) {
  map.Named("AITaskModifyScore")
      .Inherit<AITask>()
      .Element("Value", &AITaskModifyScore::Value)
      .Element("ScoreName", &AITaskModifyScore::ScoreName)
      .Element("ShowCombatText", &AITaskModifyScore::ShowCombatText);
}

void AITaskMoveToTarget::DescribeXml(engine::XmlMap<AITaskMoveToTarget>& map) {
  map.Named("AITaskMoveToTarget")
      .Inherit<AITask>()
      .Element("MinStopDistance", &AITaskMoveToTarget::MinStopDistance)
      .Element("MaxStopDistance", &AITaskMoveToTarget::MaxStopDistance)
      .Element("Precise", &AITaskMoveToTarget::Precise);
}

void AITaskPopMousePointer::DescribeXml(engine::XmlMap<AITaskPopMousePointer>& map) {
  map.Named("AITaskPopMousePointer")
      .Inherit<AITask>()
      .Element("MousePointer", &AITaskPopMousePointer::MousePointer);
}

void AITaskPushMousePointer::DescribeXml(engine::XmlMap<AITaskPushMousePointer>& map) {
  map.Named("AITaskPushMousePointer")
      .Inherit<AITask>()
      .Element("MousePointer", &AITaskPushMousePointer::MousePointer);
}

void AITaskRemoveFromMinimap::DescribeXml(engine::XmlMap<AITaskRemoveFromMinimap>& map) {
  map.Named("AITaskRemoveFromMinimap").Inherit<AITask>();
}

void AITaskRemoveTag::DescribeXml(engine::XmlMap<AITaskRemoveTag>& map) {
  map.Named("AITaskRemoveTag").Inherit<AITask>().Element("Tag", &AITaskRemoveTag::Tag);
}

void AITaskSendMessage::DescribeXml(engine::XmlMap<AITaskSendMessage>& map) {
  map.Named("AITaskSendMessage")
      .Inherit<AITask>()
      .Element("MessageName", &AITaskSendMessage::MessageName);
}

void AITaskSetActive::DescribeXml(engine::XmlMap<AITaskSetActive>& map) {
  map.Named("AITaskSetActive").Inherit<AITask>().Element("IsActive", &AITaskSetActive::IsActive);
}

void AITaskSetAnimatorBool::DescribeXml(engine::XmlMap<AITaskSetAnimatorBool>& map) {
  map.Named("AITaskSetAnimatorBool").Inherit<AITask>();
}

void AITaskSetAnimatorFloat::DescribeXml(engine::XmlMap<AITaskSetAnimatorFloat>& map) {
  map.Named("AITaskSetAnimatorFloat").Inherit<AITask>();
}

void AITaskSetCharacterIcon::DescribeXml(engine::XmlMap<AITaskSetCharacterIcon>& map) {
  map.Named("AITaskSetCharacterIcon")
      .Inherit<AITask>()
      .Element("Icon", &AITaskSetCharacterIcon::Icon)
      .Element("Show", &AITaskSetCharacterIcon::Show);
}

void AITaskSetNavigationTarget::DescribeXml(engine::XmlMap<AITaskSetNavigationTarget>& map) {
  map.Named("AITaskSetNavigationTarget")
      .Inherit<AITask>()
      .Element("NavigationNode", &AITaskSetNavigationTarget::NavigationNode)
      .Element("Align", &AITaskSetNavigationTarget::Align);
}

void AITaskSetProperty::DescribeXml(engine::XmlMap<AITaskSetProperty>& map) {
  map.Named("AITaskSetProperty")
      .Inherit<AITask>()
      .Element("PropertyType", &AITaskSetProperty::PropertyType)
      .Element("Property", &AITaskSetProperty::Property)
      .Element("Value", &AITaskSetProperty::Value);
}

void AITaskShowInfo::DescribeXml(engine::XmlMap<AITaskShowInfo>& map) {
  map.Named("AITaskShowInfo")
      .Inherit<AITask>()
      .Element("Time", &AITaskShowInfo::Time)
      .Element("Text", &AITaskShowInfo::Text);
}

void AITaskShowCombatText::DescribeXml(engine::XmlMap<AITaskShowCombatText>& map) {
  map.Named("AITaskShowCombatText")
      .Inherit<AITask>()
      .Element("Text", &AITaskShowCombatText::Text)
      .Element("Color", &AITaskShowCombatText::Color);
}

void AITaskStartDialog::DescribeXml(engine::XmlMap<AITaskStartDialog>& map) {
  map.Named("AITaskStartDialog")
      .Inherit<AITask>()
      .Element("PauseExistingDialog", &AITaskStartDialog::PauseExistingDialog);
}

void AITaskStartEventTimer::DescribeXml(engine::XmlMap<AITaskStartEventTimer>& map) {
  map.Named("AITaskStartEventTimer")
      .Inherit<AITask>()
      .Element("EventName", &AITaskStartEventTimer::EventName)
      .Element("Time", &AITaskStartEventTimer::Time);
}

void AITaskStartLookAt::DescribeXml(engine::XmlMap<AITaskStartLookAt>& map) {
  map.Named("AITaskStartLookAt").Inherit<AITask>();
}

void AITaskStopEventTimer::DescribeXml(engine::XmlMap<AITaskStopEventTimer>& map) {
  map.Named("AITaskStopEventTimer")
      .Inherit<AITask>()
      .Element("EventName", &AITaskStopEventTimer::EventName);
}

void AITaskStopLookAt::DescribeXml(engine::XmlMap<AITaskStopLookAt>& map) {
  map.Named("AITaskStopLookAt").Inherit<AITask>();
}

void AITaskTODO::DescribeXml(engine::XmlMap<AITaskTODO>& map) {
  map.Named("AITaskTODO").Inherit<AITask>().Element("Message", &AITaskTODO::Message);
}

// StartTime is mapped beside the two settings WaitTime and WaitTimeVariance, so all three pass
// through the XML.
void AITaskWait::DescribeXml(engine::XmlMap<AITaskWait>& map) {
  map.Named("AITaskWait")
      .Inherit<AITask>()
      .Element("WaitTime", &AITaskWait::WaitTime)
      .Element("StartTime", &AITaskWait::StartTime)
      .Element("WaitTimeVariance", &AITaskWait::WaitTimeVariance);
}

void AIEventCallback::DescribeXml(engine::XmlMap<AIEventCallback>& map) {
  map.Named("AIEventCallback")
      .Inherit<AIEventInverseable>()
      .Element("Target", &AIEventCallback::Target)
      .Element("Method", &AIEventCallback::Method);
}

// Inherits from AIEvent directly, so neither this event nor the classes built on it have an
// Inverse element.
void AIEventCustomEvent::DescribeXml(engine::XmlMap<AIEventCustomEvent>& map) {
  map.Named("AIEventCustomEvent")
      .Inherit<AIEvent>()
      .Element("EventName", &AIEventCustomEvent::EventName);
}

void AIEventHasTag::DescribeXml(engine::XmlMap<AIEventHasTag>& map) {
  map.Named("AIEventHasTag").Inherit<AIEventInverseable>().Element("Tag", &AIEventHasTag::Tag);
}

void AIEventIsMouseOver::DescribeXml(engine::XmlMap<AIEventIsMouseOver>& map) {
  map.Named("AIEventIsMouseOver")
      .Inherit<AIEventInverseable>()
      .Element("InteractionDistance", &AIEventIsMouseOver::InteractionDistance);
}

// Builds on AIEventCustomEvent, so it also carries an EventName element. AIEventIsMouseOver
// differs: it builds on AIEventInverseable and has Inverse instead of EventName, although both
// share InteractionDistance.
void AIEventMouseEnter::DescribeXml(engine::XmlMap<AIEventMouseEnter>& map) {
  map.Named("AIEventMouseEnter")
      .Inherit<AIEventCustomEvent>()
      .Element("InteractionDistance", &AIEventMouseEnter::InteractionDistance);
}

void AIEventMouseLeave::DescribeXml(engine::XmlMap<AIEventMouseLeave>& map) {
  map.Named("AIEventMouseLeave")
      .Inherit<AIEventCustomEvent>()
      .Element("InteractionDistance", &AIEventMouseLeave::InteractionDistance);
}

void AIEventMouseDown::DescribeXml(engine::XmlMap<AIEventMouseDown>& map) {
  map.Named("AIEventMouseDown")
      .Inherit<AIEventCustomEvent>()
      .Element("InteractionDistance", &AIEventMouseDown::InteractionDistance);
}

void AIEventMouseUp::DescribeXml(engine::XmlMap<AIEventMouseUp>& map) {
  map.Named("AIEventMouseUp")
      .Inherit<AIEventCustomEvent>()
      .Element("InteractionDistance", &AIEventMouseUp::InteractionDistance);
}

void AIEventPlayerInConversation::DescribeXml(engine::XmlMap<AIEventPlayerInConversation>& map) {
  map.Named("AIEventPlayerInConversation").Inherit<AIEventInverseable>();
}

void AIEventPlayerHasTag::DescribeXml(engine::XmlMap<AIEventPlayerHasTag>& map) {
  map.Named("AIEventPlayerHasTag")
      .Inherit<AIEventInverseable>()
      .Element("Tag", &AIEventPlayerHasTag::Tag);
}

void AIEventPlayerCanInteract::DescribeXml(engine::XmlMap<AIEventPlayerCanInteract>& map) {
  map.Named("AIEventPlayerCanInteract").Inherit<AIEventInverseable>();
}

void AIEventProperty::DescribeXml(engine::XmlMap<AIEventProperty>& map) {
  map.Named("AIEventProperty")
      .Inherit<AIEventInverseable>()
      .Element("PropertyType", &AIEventProperty::PropertyType)
      .Element("Condition", &AIEventProperty::Condition);
}

// Adds no distance, unlike the mouse events that share its base; what it stores is the inherited
// Name, StateId and EventName.
void AIEventTouchTap::DescribeXml(engine::XmlMap<AIEventTouchTap>& map) {
  map.Named("AIEventTouchTap").Inherit<AIEventCustomEvent>();
}

// ---- Resolution --------------------------------------------------------------------------------

AIKernel* Kernels::GetKernel(const std::string& name) const {
  // Empty slots are skipped and the first kernel with this name wins, so a later duplicate is
  // never returned. The list keeps ownership: the pointer is valid only while the kernel stays in
  // List. An unknown name gives null.
  for (const auto& kernel : List)
    if (kernel && kernel->Name == name) return kernel.get();
  return nullptr;
}

AIState* AIKernel::GetState(std::int32_t id) const {
  // The first state with the id wins, so ids should be unique within a kernel. Callers must expect
  // null for an unknown id; the resolving code below relies on that to skip dangling references.
  for (const auto& state : AllStates)
    if (state && state->Id == id) return state.get();
  return nullptr;
}

// Meant to run once per loaded kernel: a second call would append the root states to runningStates
// again, and they would then be entered and ticked twice. Roots run in the order in which they
// stand in AllStates.
void AIKernel::ResolveAfterLoading() {
  for (const auto& state : AllStates) {
    if (state->IsRootState) runningStates.push_back(state.get());
    // Must come before the state's own ResolveAfterLoading, which looks up its targets through
    // Kernel.
    state->Kernel = this;
    state->ResolveAfterLoading();
  }
}

// Turns the ids of one state into pointers and sets the back pointers that exits and items use
// later. Lookups go through the whole kernel, so an exit may name a state that stands further down
// in AllStates.
void AIState::ResolveAfterLoading() {
  for (const auto& exit : Exits) {
    for (std::int32_t id : exit->StateIds) {
      // Negative ids mean no target. Ids without a state are dropped silently, and repeats are
      // linked once: with StateIds 3, 3, -1, 9 and no state 9 in the kernel, NextStates ends up
      // holding just state 3.
      if (id < 0) continue;
      AIState* next = Kernel->GetState(id);
      if (next != nullptr && !Contains(exit->NextStates, next)) exit->NextStates.push_back(next);
    }
    exit->OwnerState = this;
  }
  for (const auto& item : Sequence) {
    item->OwnerState = this;
    // Only items of the main Sequence get an event state, because only they are evaluated tick
    // after tick. If the id belongs to a state that is not an AIEventState, the cast gives null
    // and the event has no effect in AIState::Tick, though it is still ticked.
    if (auto* event = dynamic_cast<AIEvent*>(item.get()); event && event->StateId >= 0)
      event->EventState = dynamic_cast<AIEventState*>(Kernel->GetState(event->StateId));
  }
  // Enter and exit items run once and need no linking beyond their owner.
  for (const auto& item : SequenceExit) item->OwnerState = this;
  for (const auto& item : SequenceEnter) item->OwnerState = this;
}

// ---- Binding -----------------------------------------------------------------------------------

void AIKernel::SetAgent(AIAgent* agent) {
  // Kept so that the destructor can remove the listeners that the exits register on the agent.
  // Call this after ResolveAfterLoading, since the exits need their OwnerState to find the key for
  // those listeners.
  Agent = agent;
  for (const auto& state : AllStates) state->SetAgent(agent);
}

void AIState::SetAgent(AIAgent* agent) {
  Agent = agent;
  // The loop runs over pointers to the three lists because the lists hold unique_ptr elements and
  // cannot be copied into an initializer list.
  for (auto* list : {&Sequence, &SequenceEnter, &SequenceExit})
    for (const auto& item : *list) item->SetAgent(agent);
  for (const auto& exit : Exits) exit->SetAgent(agent);
}

// Passes the agent on to the nested events, which are in no state's list and so would not be
// reached by AIState::SetAgent. A container inside a container hands it down in the same way.
void AIEventContainer::SetAgent(AIAgent* agent) {
  AIEvent::SetAgent(agent);
  for (const auto& event : Events) event->SetAgent(agent);
}

void AIStateExitEvent::SetAgent(AIAgent* agent) {
  AIStateExit::SetAgent(agent);
  // An exit without an event name registers nothing and can then be taken only by other means,
  // such as ExitState.
  if (agent == nullptr || EventName.empty()) return;
  // Keyed by the kernel, so a kernel copy dropped before its agent takes its listeners along.
  const void* owner = OwnerState != nullptr ? static_cast<const void*>(OwnerState->Kernel) : this;
  // The lambda holds a bare this pointer, so the listener must be gone before the exit is
  // destroyed. With an OwnerState set, the kernel's destructor sees to that, because it removes
  // listeners by the same kernel pointer used here as the key.
  agent->AddEventListener(
      EventName, [this](const std::string& name) { EventFired(name); }, owner);
}

// The listener stays registered while the owner state is not running, so an event can queue states
// on an idle state. That does no harm, as AIState::Enter and AICondition::Enter clear the queue
// before the state runs.
void AIStateExitEvent::EventFired(const std::string&) {
  if (OwnerState != nullptr) OwnerState->TransitionTo(NextStates);
}

// The agent must still be alive here unless Agent is null, since it is called to drop every
// listener keyed by this kernel. Without this step, later events would call into destroyed exits.
AIKernel::~AIKernel() {
  if (Agent != nullptr) Agent->RemoveEventListeners(this);
}

// ---- Running -----------------------------------------------------------------------------------

void AIKernel::StartKernel() {
  engine::Debug::Log(Extension::Log::Method(
      Extension::Log::Creator(this), "StartKernel",
      "Name:" + Name + " RunningStates:" + std::to_string(runningStates.size()) +
          " IsPaused:" + (isPaused ? "True" : "False")));
  if (isPaused) return;
  // A state entered here may ask for others; the list itself changes only in Tick.
  std::vector<AIState*> roots = runningStates;
  for (AIState* state : roots) state->Enter();
}

// Advances the kernel by one step in three phases: apply a pending request for a single state,
// then tick or leave each running state, then enter the successors. Entering last means that a new
// state gets its first tick in the following call, not in the one that started it.
void AIKernel::Tick() {
  if (isPaused) return;
  // Done before the main loop so that the list is never replaced while being walked. With A, B and
  // C running and B exclusive, A and C run their exit items, the list becomes just B, and B is
  // ticked below. States that A or C had queued are dropped with them.
  if (exclusiveState != nullptr) {
    for (AIState* state : std::vector<AIState*>(runningStates))
      if (state != exclusiveState) state->Exit();
    runningStates = {exclusiveState};
    exclusiveState = nullptr;
  }
  std::vector<AIState*> toEnter;
  for (std::size_t i = 0; i < runningStates.size();) {
    AIState* state = runningStates[i];
    if (state->WantsStateChange) {
      state->Exit();
      // The index stays put after the erase, because the next state has moved into this slot;
      // advancing would skip it for this tick.
      runningStates.erase(runningStates.begin() + static_cast<std::ptrdiff_t>(i));
      // NextStates is still filled at this point since Exit does not clear it; only the next Enter
      // does. An empty list simply ends the state with no successor.
      for (AIState* next : state->NextStates) {
        // Two exits reaching one state in the same tick make it run once, not twice; nor is a
        // state that keeps running entered a second time beside itself.
        if (!Contains(toEnter, next)) toEnter.push_back(next);
      }
    } else {
      state->Tick();
      ++i;
    }
  }
  for (AIState* state : toEnter) {
    // The state is already running, so its progress is kept. A state that leads back to itself is
    // not caught here, because it was erased above, and so it starts afresh.
    if (Contains(runningStates, state)) continue;
    state->Enter();
    runningStates.push_back(state);
  }
}

// Gives each item a single tick and ignores the result, so an item that needs several ticks cannot
// finish here. An AITaskWaitForYield in such a list would report InProgress once and be left at
// once.
void AIState::RunAtOnce(const std::vector<std::unique_ptr<AISequenceItem>>& items) {
  for (const auto& item : items) {
    item->Enter();
    item->Tick();
    item->Exit();
  }
}

// Restarts the state from its first step, whatever an earlier run left behind. The enter items run
// before the reset, so a transition they trigger on this state is discarded.
void AIState::Enter() {
  RunAtOnce(SequenceEnter);
  // ProgressState increments first, so -1 makes it begin at item 0.
  currentSequenceIndex = -1;
  // The queue has to be cleared before ProgressState, not after: an empty Sequence finishes right
  // there and may queue the success exit, which a later clear would wipe out.
  NextStates.clear();
  WantsStateChange = false;
  ProgressState();
}

void AIState::Exit() { RunAtOnce(SequenceExit); }

// Runs the exit items of the open event states but leaves the list filled. Callers that want them
// gone clear CurrentEventStates themselves.
void AIState::ExitEventStates() {
  for (AIEventState* open : CurrentEventStates) open->Exit();
}

// Closes the current step and opens the next one. With the sequence E1, E2, T1, T2, the first call
// collects E1 and E2 and enters T1 at index 2, the second leaves all three and enters T2 at index
// 3, and the third reaches index 4, the end, and takes the success exit.
void AIState::ProgressState() {
  for (AIEvent* event : CurrentSequenceEvents) event->Exit();
  CurrentSequenceEvents.clear();
  if (CurrentSequenceTask != nullptr) CurrentSequenceTask->Exit();
  const int count = static_cast<int>(Sequence.size());
  ++currentSequenceIndex;
  if (currentSequenceIndex >= count) {
    const bool hasSuccessExit = std::any_of(Exits.begin(), Exits.end(), [](const auto& exit) {
      return exit->Name == AIStateExit::SUCCESS;
    });
    ExitState(AIStateExit::SUCCESS);
    // Without a way out the finished sequence rests: ticking its last task again would repeat
    // that task (a walk, a score) on every frame.
    if (!hasSuccessExit) CurrentSequenceTask = nullptr;
    return;
  }
  // The event states belong to the events of the step just left, which are no longer evaluated, so
  // nothing else would close them when their event stops holding.
  ExitEventStates();
  CurrentEventStates.clear();
  // Gathers the run of events in front of the next task. They stay active together for as long as
  // that task is the current one. A task directly at the index leaves the event list empty.
  while (currentSequenceIndex < count) {
    auto* event = dynamic_cast<AIEvent*>(Sequence[currentSequenceIndex].get());
    if (event == nullptr) break;
    event->Enter();
    CurrentSequenceEvents.push_back(event);
    ++currentSequenceIndex;
  }
  // The events gathered above remain active, so they can still open event states, but with no task
  // the sequence cannot advance and the state waits for some other transition.
  if (currentSequenceIndex >= count) {
    engine::Debug::LogError(Extension::Log::MethodError(
        Extension::Log::Creator(this), "ProgressState",
        "state '" + Name + "' ends its sequence with events but no task after them"));
    CurrentSequenceTask = nullptr;
    return;
  }
  CurrentSequenceTask = dynamic_cast<AITask*>(Sequence[currentSequenceIndex].get());
  if (CurrentSequenceTask != nullptr) {
    CurrentSequenceTask->Enter();
  } else {
    // CurrentSequenceTask is null after the failed cast, so Tick stops short of the switch and the
    // sequence stays at this item.
    engine::Debug::LogError(
        Extension::Log::MethodError(Extension::Log::Creator(this), "ProgressState",
                                    "state '" + Name + "' holds an item that is no task"));
  }
}

// Evaluates the events first, then the event states they hold open, and the state's own task last.
// While an event state is open the task is normally not ticked at all, so an event interrupts the
// sequence without losing its place.
void AIState::Tick() {
  // Taken before the events are evaluated, so that the tick in which the last event state closes
  // can still be recognised and the waiting task resumed.
  const bool hadEventStates = !CurrentEventStates.empty();
  for (AIEvent* event : CurrentSequenceEvents) {
    AIEventState* eventState = event->EventState;
    if (event->Tick() == Status::Success) {
      // An event that keeps holding reports success on each tick; the check makes its state enter
      // once instead of restarting every time.
      if (eventState != nullptr && !Contains(CurrentEventStates, eventState)) {
        CurrentEventStates.push_back(eventState);
        eventState->Enter();
      }
    } else if (eventState != nullptr) {
      // The event no longer holds, so its state is closed at once, wherever it is in its own
      // sequence.
      auto open = std::find(CurrentEventStates.begin(), CurrentEventStates.end(), eventState);
      if (open != CurrentEventStates.end()) {
        CurrentEventStates.erase(open);
        eventState->Exit();
      }
    }
  }
  if (!CurrentEventStates.empty()) {
    bool yielded = false;
    for (std::size_t i = 0; i < CurrentEventStates.size(); ++i) {
      AIEventState* eventState = CurrentEventStates[i];
      eventState->Tick();
      // A yield lets the waiting task run in this same tick although the event state is still
      // open. The event state's flag is reset so that one yield ends one wait and not the next one
      // too.
      if (auto* wait = dynamic_cast<AITaskWaitForYield*>(CurrentSequenceTask);
          wait != nullptr && eventState->Yielded) {
        wait->Yielded = true;
        eventState->Yielded = false;
        yielded = true;
      }
      // An event state cannot switch states itself, as the kernel's list does not hold it for this
      // purpose; its targets are passed up to this state. The first event state to ask wins,
      // because NextStates is no longer empty for the others.
      if (NextStates.empty() && !eventState->NextStates.empty()) {
        ExitEventStates();
        TransitionTo(eventState->NextStates);
      }
    }
    if (!NextStates.empty()) {
      ExitEventStates();
      CurrentEventStates.clear();
    }
    // Open event states block the task unless one of them has just yielded to it.
    if (!yielded) return;
  }
  if (CurrentSequenceTask == nullptr) return;
  // Reached with this flag set either when the last event state has closed or when one has
  // yielded; the task is told before it is ticked again.
  if (hadEventStates) CurrentSequenceTask->Resume();
  switch (CurrentSequenceTask->Tick()) {
    case Status::Failed:
      // If the state has no failure exit, ExitState does nothing, the task stays current and it is
      // ticked again next time.
      ExitState(AIStateExit::FAILURE);
      break;
    case Status::Success:
      ProgressState();
      break;
    default:
      break;
  }
}

// Takes the first exit with this name; later ones are ignored. Without a match nothing is queued
// and WantsStateChange keeps its value.
void AIState::ExitState(const std::string& name) {
  for (const auto& exit : Exits) {
    if (exit->Name == name) {
      TransitionTo(exit->NextStates);
      return;
    }
  }
}

// Only queues the change, so it can be called from a task or an event listener while the states
// are being walked. Lists from several calls add up, and an empty list still makes a running state
// end.
void AIState::TransitionTo(const std::vector<AIState*>& states) {
  WantsStateChange = true;
  // Copied first: a state may pass on its own list.
  std::vector<AIState*> copy = states;
  // Inserting a vector's own range into itself is undefined behaviour, which is why the range
  // comes from the copy.
  NextStates.insert(NextStates.end(), copy.begin(), copy.end());
}

void AIState::TransitionTo(AIState* state) { TransitionTo(std::vector<AIState*>{state}); }

void AIEventState::Enter() {
  AIState::Enter();
  // Comes after the base call, so a yield made by an enter item does not carry over into the wait.
  Yielded = false;
}

// Does not call AIState::Enter, so a condition's enter items and Sequence are not started here.
// Clearing the old request matters, as the kernel would otherwise leave the condition again before
// ticking it.
void AICondition::Enter() {
  NextStates.clear();
  WantsStateChange = false;
}

// Takes the first exit without testing anything; with no exit, the condition stays where it is.
void AICondition::CheckCondition() {
  if (const AIStateExit* first = ExitAt(0)) TakeExit(*first);
}

// Asks IsActive afresh each time and never reports InProgress. AIState::Tick reads Success as open
// the event state and anything else as close it.
Status AIEvent::Tick() {
  isActive = IsActive();
  return isActive ? Status::Success : Status::Failed;
}

void AITaskWaitForYield::Enter() {
  Yielded = false;
  StartTime = static_cast<float>(engine::Time::time());
}

Status AITaskWaitForYield::Tick() {
  if (Yielded) return Status::Success;
  // A Timeout of zero or less waits for a yield without limit. With StartTime 10 and Timeout 5,
  // the task is in progress at 14.9 and succeeds at 15, even if nothing has yielded.
  if (Timeout > 0 && engine::Time::time() - StartTime >= static_cast<double>(Timeout))
    return Status::Success;
  return Status::InProgress;
}

// Signals through the owner and succeeds in the same tick, so the sequence that yields moves on to
// its next item instead of waiting for an answer.
Status AITaskYield::Tick() {
  if (OwnerState != nullptr) OwnerState->Yield();
  return Status::Success;
}

// Names its own state as the one to keep, then succeeds so that the state's sequence goes on.
// Without an owner or a kernel it succeeds and does nothing.
Status AITaskStopOtherStates::Tick() {
  if (OwnerState != nullptr && OwnerState->Kernel != nullptr)
    OwnerState->Kernel->StopOtherStates(OwnerState);
  return Status::Success;
}

// ---- Debug text --------------------------------------------------------------------------------

namespace {

// Adds nothing for an empty list, not even the line break. Otherwise events named Near and Tap
// give an indented line ending in |Near|Tap|.
void AppendEvents(std::string& text, const std::vector<AIEvent*>& events, const char* indent) {
  if (events.empty()) return;
  text += "\n";
  text += indent;
  text += "Events:       |";
  for (const AIEvent* event : events) text += event->Name + "|";
}

}  // namespace

// Writes a block of text for each running state and changes nothing. A state named Patrol in a
// task named Walk begins with Patrol [in task Walk], followed by its events and any open event
// states on indented lines; a resting state, which has no task, shows its name alone.
std::string AIKernel::DebugText() const {
  std::string text;
  for (const AIState* state : runningStates) {
    text += state->Name + " ";
    if (state->CurrentSequenceTask != nullptr)
      text += "[in task " + state->CurrentSequenceTask->Name + "]";
    AppendEvents(text, state->CurrentSequenceEvents, "\t");
    if (!state->CurrentEventStates.empty()) {
      text += "\n\tEvent states: |";
      for (const AIEventState* open : state->CurrentEventStates) {
        // An event state may have finished its own sequence and hold no task while still open, so
        // the task name is left blank in that case.
        text += open->Name + " [in task " +
                (open->CurrentSequenceTask != nullptr ? open->CurrentSequenceTask->Name : "") +
                "] |";
        AppendEvents(text, open->CurrentSequenceEvents, "\t\t");
      }
    }
    text += "\n";
  }
  return text;
}

}  // namespace Core
