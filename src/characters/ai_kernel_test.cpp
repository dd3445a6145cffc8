/*
 * Checks AI kernels as documents, as linked graphs, as running machines and as copies. The XML
 * tests read a text, write it and compare, while the resolution tests also turn ids into pointers
 * and inspect the links. The run tests build states in code, give them items that write words into
 * a shared journal, and compare the words of a single frame with the expected ones. These tests
 * resolve first, then bind an agent (or null), then start, then tick, since starting enters the
 * root states that resolving collected. The copy tests feed documents to the loader and compare a
 * template with its copy object by object and link by link.
 */
#include "characters/ai_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/js_mediator.h"
#include "app/xml_converter.h"
#include "characters/ai_agent.h"
#include "characters/kernel_loader.h"
#include "engine/core/scene_object.h"
#include "engine/resources/resources.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/kernel_loader_fixture.h"

namespace Core {
namespace {

// A text that cannot be read records a test failure and gives back an empty string instead of
// stopping, so a caller that goes on to search the result should first check that it is not empty.
std::string Normalised(const std::string& xml) {
  // The writer's own form is the reference: read, write, and compare the two writings.
  auto kernel = XmlConverter::Deserialize<AIKernel>(xml, "test", "AIKernel");
  EXPECT_TRUE(kernel) << kernel.Error();
  return kernel ? XmlConverter::Serialize(*kernel, "AIKernel") : std::string();
}

// Puts the item alone in the main sequence of a single root state, so tests find it at
// AllStates[0]->Sequence[0]. The Name comes before the given children because the base class
// members are expected first in the writing.
std::string KernelWithItem(const std::string& element, const std::string& children) {
  return "<AIKernel><AllStates><AIState><IsRootState>true</IsRootState><Name>s</Name><Id>1</Id>"
         "<Sequence><" +
         element + "><Name>item</Name>" + children + "</" + element +
         "></Sequence><SequenceEnter /><SequenceExit /><Exits /></AIState></AllStates>"
         "<Name>K</Name></AIKernel>";
}

// The element also serves as the name of the test instance, so it has to be unique within the
// table and made of letters, digits or underscores only.
struct ItemCase {
  const char* element;
  const char* children;  // after Name, in document order
};

// Every item element with a value in each of its children; the write must give back the same
// children in the same order (nothing dropped, renamed or reordered).
const ItemCase kItems[] = {
    {"AITaskAddTag", "<Tag>xTag</Tag>"},
    {"AITaskCallback", "<Target>xTarget</Target><Method>xMethod</Method>"},
    {"AITaskAddToMinimap", ""},
    {"AITaskChangeMousePointer", "<MousePointer>xMousePointer</MousePointer>"},
    {"AITaskDisableDialog", ""},
    {"AITaskEnableDialog", "<DialogName>xDialogName</DialogName>"},
    {"AITaskEnterQueueAtNode", "<NavigationNode>xNavigationNode</NavigationNode>"},
    {"AITaskExitQueueFromNode", "<NavigationNode>xNavigationNode</NavigationNode>"},
    {"AITaskFireEvent", "<EventName>xEventName</EventName>"},
    {"AITaskFireGlobalEvent", "<EventName>xEventName</EventName>"},
    {"AITaskIdle", "<IdleAnimation>xIdleAnimation</IdleAnimation>"},
    {"AITaskManipulateProperty",
     "<Property>xProperty</Property><Operator>xOperator</Operator><Value>xValue</Value>"},
    {"AITaskModifyMindset", "<Mindset>xMindset</Mindset><Value>xValue</Value>"},
    {"AITaskModifyScore",
     "<Value>-7</Value><ScoreName>xScoreName</ScoreName><ShowCombatText>true</ShowCombatText>"},
    {"AITaskMoveToTarget",
     "<MinStopDistance>2.5</MinStopDistance><MaxStopDistance>2.5</MaxStopDistance><Precise>true</"
     "Precise>"},
    {"AITaskPopMousePointer", "<MousePointer>xMousePointer</MousePointer>"},
    {"AITaskPushMousePointer", "<MousePointer>xMousePointer</MousePointer>"},
    {"AITaskRemoveFromMinimap", ""},
    {"AITaskRemoveTag", "<Tag>xTag</Tag>"},
    {"AITaskSendMessage", "<MessageName>xMessageName</MessageName>"},
    {"AITaskSetActive", "<IsActive>true</IsActive>"},
    {"AITaskSetAnimatorBool", ""},
    {"AITaskSetAnimatorFloat", ""},
    {"AITaskSetCharacterIcon", "<Icon>xIcon</Icon><Show>true</Show>"},
    {"AITaskSetNavigationTarget",
     "<NavigationNode>xNavigationNode</NavigationNode><Align>true</Align>"},
    {"AITaskSetProperty",
     "<PropertyType>Player</PropertyType><Property>xProperty</Property><Value>xValue</Value>"},
    {"AITaskShowInfo", "<Time>2.5</Time><Text>xText</Text>"},
    {"AITaskShowCombatText", "<Text>xText</Text><Color>xColor</Color>"},
    {"AITaskStartDialog", "<PauseExistingDialog>true</PauseExistingDialog>"},
    {"AITaskStartEventTimer", "<EventName>xEventName</EventName><Time>2.5</Time>"},
    {"AITaskStartLookAt", ""},
    {"AITaskStopEventTimer", "<EventName>xEventName</EventName>"},
    {"AITaskStopLookAt", ""},
    {"AITaskStopOtherStates", ""},
    {"AITaskTODO", "<Message>xMessage</Message>"},
    {"AITaskWait",
     "<WaitTime>2.5</WaitTime><StartTime>2.5</StartTime><WaitTimeVariance>2.5</WaitTimeVariance>"},
    {"AITaskWaitForYield",
     "<Yielded>true</Yielded><Timeout>2.5</Timeout><StartTime>2.5</StartTime>"},
    {"AITaskYield", ""},
    {"AIEventCallback",
     "<StateId>4</StateId><Inverse>true</Inverse><Target>xTarget</Target><Method>xMethod</Method>"},
    {"AIEventCustomEvent", "<StateId>4</StateId><EventName>Fired</EventName>"},
    {"AIEventHasTag", "<StateId>4</StateId><Inverse>true</Inverse><Tag>xTag</Tag>"},
    {"AIEventIsMouseOver",
     "<StateId>4</StateId><Inverse>true</Inverse><InteractionDistance>2.5</InteractionDistance>"},
    {"AIEventMouseEnter",
     "<StateId>4</StateId><EventName>Fired</EventName><InteractionDistance>2.5</"
     "InteractionDistance>"},
    {"AIEventMouseLeave",
     "<StateId>4</StateId><EventName>Fired</EventName><InteractionDistance>2.5</"
     "InteractionDistance>"},
    {"AIEventMouseDown",
     "<StateId>4</StateId><EventName>Fired</EventName><InteractionDistance>2.5</"
     "InteractionDistance>"},
    {"AIEventMouseUp",
     "<StateId>4</StateId><EventName>Fired</EventName><InteractionDistance>2.5</"
     "InteractionDistance>"},
    {"AIEventPlayerInConversation", "<StateId>4</StateId><Inverse>true</Inverse>"},
    {"AIEventPlayerHasTag", "<StateId>4</StateId><Inverse>true</Inverse><Tag>xTag</Tag>"},
    {"AIEventPlayerCanInteract", "<StateId>4</StateId><Inverse>true</Inverse>"},
    {"AIEventProperty",
     "<StateId>4</StateId><Inverse>true</Inverse><PropertyType>Game</PropertyType><Condition>xTag "
     "== x</Condition>"},
    {"AIEventTouchTap", "<StateId>4</StateId><EventName>Fired</EventName>"},
    {"AIEventAnd",
     "<StateId>4</StateId><Inverse>true</Inverse><Events><AIEventHasTag><Name>inner</"
     "Name><StateId>-1</StateId><Inverse>false</Inverse><Tag>Busy</Tag></"
     "AIEventHasTag><AIEvent><Name>plain</Name><StateId>2</StateId></AIEvent></Events>"},
    {"AIEventOr",
     "<StateId>4</StateId><Inverse>true</Inverse><Events><AIEventHasTag><Name>inner</"
     "Name><StateId>-1</StateId><Inverse>false</Inverse><Tag>Busy</Tag></"
     "AIEventHasTag><AIEvent><Name>plain</Name><StateId>2</StateId></AIEvent></Events>"},
};

class KernelItemXmlTest : public ::testing::TestWithParam<ItemCase> {};

// Runs once for each row of kItems. The source is written without any layout, so the comparison
// has to strip the line breaks and indentation that the writer adds.
TEST_P(KernelItemXmlTest, ReadsBackWhatItWrites) {
  const ItemCase& c = GetParam();
  const std::string source = KernelWithItem(c.element, c.children);
  const std::string written = Normalised(source);
  ASSERT_FALSE(written.empty());
  // The line break after the tag shows that the element was written with content; even an item
  // without children of its own still carries its Name.
  const std::string expected = std::string("<") + c.element + ">\n";
  EXPECT_NE(written.find(expected), std::string::npos) << written;
  // Compare without layout: every child of the source appears in the writing, in order.
  std::string flat;
  for (char ch : written)
    if (ch != '\n') flat += ch;
  // Drops spaces only directly after a closing bracket, where indentation stands once the line
  // breaks are gone. Spaces within a value survive, so the condition text "xTag == x" still
  // matches its source.
  std::string compact;
  for (std::size_t i = 0; i < flat.size(); ++i) {
    if (flat[i] == '>') {
      compact += '>';
      while (i + 1 < flat.size() && flat[i + 1] == ' ') ++i;
    } else {
      compact += flat[i];
    }
  }
  // Starting the search at the item's own Name proves that its first child follows directly, and
  // that the rest come in the order of the table with no other element between them.
  EXPECT_NE(compact.find(std::string("<Name>item</Name>") + c.children), std::string::npos)
      << compact;
  // Reading the writer's own form must reproduce it exactly, layout included. A value that changed
  // a little with each pass would show up here even when the first writing looked right.
  EXPECT_EQ(Normalised(written), written) << "a second round changes nothing";
}

INSTANTIATE_TEST_SUITE_P(EveryItemElement, KernelItemXmlTest, ::testing::ValuesIn(kItems),
                         [](const auto& info) { return std::string(info.param.element); });

// The extra text goes in after the Exits, because members that a derived state adds are written
// behind those of AIState. It is empty for the states that add none.
struct StateCase {
  const char* element;
  const char* extra;
};
// KernelWithEveryElement numbers its states in this order, starting at 10, so the ten rows become
// ids 10 to 19. Adding a row shifts which state each Success exit leads to, and which states are
// roots.
const StateCase kStates[] = {
    {"AIState", ""},
    {"AIEventState", ""},
    {"AIConditionDistance", ""},
    {"AIConditionRandom", ""},
    {"AIConditionAnd", ""},
    {"AIConditionOr", ""},
    {"AIConditionTag", ""},
    {"AIConditionProperty", "<PropertyType>Game</PropertyType>"},
    {"AIConditionPlayerInConversation", ""},
    {"AIConditionPlayerCanInteract", ""},
};

class KernelStateXmlTest : public ::testing::TestWithParam<StateCase> {};

// Fills all three sequences and uses each of the three exit classes, so that a state class which
// fails to pass on its base members loses something that is checked here.
TEST_P(KernelStateXmlTest, ReadsBackWhatItWritesWithEveryExitKind) {
  const StateCase& c = GetParam();
  const std::string body =
      std::string(
          "<IsRootState>true</IsRootState><Name>n</Name><Id>7</Id>"
          "<Sequence><AITaskYield><Name>y</Name></AITaskYield></Sequence>"
          "<SequenceEnter><AITaskAddTag><Name>a</Name><Tag>T</Tag></AITaskAddTag>"
          "</SequenceEnter><SequenceExit><AITaskRemoveTag><Name>r</Name><Tag>T</Tag>"
          "</AITaskRemoveTag></SequenceExit><Exits>"
          "<AIStateExit><StateIds><StateId>7</StateId><StateId>-1</StateId></StateIds>"
          "<Name>Success</Name></AIStateExit>"
          "<AIStateExitEvent><StateIds><StateId>7</StateId></StateIds><Name>e</Name>"
          "<EventName>Go</EventName></AIStateExitEvent>"
          "<AIStateExitCondition><StateIds /><Name>2.5</Name></AIStateExitCondition>"
          "</Exits>") +
      c.extra;
  // The kernel is only read and never resolved in this test, so the exits may name ids that belong
  // to no state.
  const std::string source = std::string("<AIKernel><AllStates><") + c.element + ">" + body + "</" +
                             c.element + "></AllStates><Name>K</Name></AIKernel>";
  auto kernel = XmlConverter::Deserialize<AIKernel>(source, "test", "AIKernel");
  ASSERT_TRUE(kernel) << kernel.Error();
  ASSERT_EQ(kernel->AllStates.size(), 1u);
  const AIState& state = *kernel->AllStates[0];
  EXPECT_TRUE(state.IsRootState);
  EXPECT_EQ(state.Id, 7);
  ASSERT_EQ(state.Exits.size(), 3u);
  // The negative id has to survive reading and writing; it is skipped when ids are resolved, not
  // when they are read.
  EXPECT_EQ(state.Exits[0]->StateIds, (std::vector<std::int32_t>{7, -1}));
  // The casts prove that the element name chose the class. Through the base type alone, an exit
  // that lost its kind would look the same.
  auto* byEvent = dynamic_cast<const AIStateExitEvent*>(state.Exits[1].get());
  ASSERT_NE(byEvent, nullptr);
  EXPECT_EQ(byEvent->EventName, "Go");
  EXPECT_NE(dynamic_cast<const AIStateExitCondition*>(state.Exits[2].get()), nullptr);
  EXPECT_EQ(state.SequenceEnter.size(), 1u);
  EXPECT_EQ(state.SequenceExit.size(), 1u);
  const std::string written = XmlConverter::Serialize(*kernel, "AIKernel");
  EXPECT_NE(written.find(std::string("<") + c.element + ">"), std::string::npos) << written;
  EXPECT_EQ(Normalised(written), written);
  // The cast gives null for the other state classes, so this runs for a single row. Game is used
  // because the default is Character, which would also be found if the element had been ignored.
  if (auto* property = dynamic_cast<const AIConditionProperty*>(&state)) {
    EXPECT_EQ(property->PropertyType, GamePropertyType::Game);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStateElement, KernelStateXmlTest, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.element); });

// The name is set in the event's constructor, before the reader fills in the members, so an
// EventName element replaces it and a missing one leaves it in place.
TEST(KernelXmlTest, MouseAndTapEventsPresetTheirNamesUnlessTheDocumentGivesOne) {
  auto kernel = XmlConverter::Deserialize<AIKernel>(KernelWithItem("AIEventMouseDown", "") + "",
                                                    "test", "AIKernel");
  ASSERT_TRUE(kernel);
  auto* preset = dynamic_cast<AIEventMouseDown*>(kernel->AllStates[0]->Sequence[0].get());
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(preset->EventName, "MouseDown");
  auto own = XmlConverter::Deserialize<AIKernel>(
      KernelWithItem("AIEventMouseDown", "<EventName>Poke</EventName>"), "test", "AIKernel");
  ASSERT_TRUE(own);
  EXPECT_EQ(dynamic_cast<AIEventMouseDown*>(own->AllStates[0]->Sequence[0].get())->EventName,
            "Poke");
  auto tap = XmlConverter::Deserialize<AIKernel>(KernelWithItem("AIEventTouchTap", ""), "test",
                                                 "AIKernel");
  ASSERT_TRUE(tap);
  EXPECT_EQ(dynamic_cast<AIEventTouchTap*>(tap->AllStates[0]->Sequence[0].get())->EventName,
            "TouchTap");
}

// A state without any children is valid input: the members keep their initial values, and the
// sequences and exits stay empty rather than causing an error.
TEST(KernelXmlTest, MissingElementsLeaveDefaults) {
  auto kernel = XmlConverter::Deserialize<AIKernel>(
      "<AIKernel><AllStates><AIState /></AllStates></AIKernel>", "test", "AIKernel");
  ASSERT_TRUE(kernel) << kernel.Error();
  const AIState& state = *kernel->AllStates[0];
  EXPECT_FALSE(state.IsRootState);
  EXPECT_EQ(state.Id, 0);
  EXPECT_TRUE(state.Sequence.empty());
  EXPECT_TRUE(state.Exits.empty());
  EXPECT_EQ(kernel->Name, "");
}

// The second argument of Deserialize is the label that the error text uses for its source. The
// message has to hold both that label and the element, so that an author can find the bad value.
TEST(KernelXmlTest, AnUnreadableValueIsAnErrorNamingItsPlace) {
  auto kernel = XmlConverter::Deserialize<AIKernel>(
      "<AIKernel><AllStates><AIState><Id>seven</Id></AIState></AllStates></AIKernel>", "k.xml",
      "AIKernel");
  ASSERT_FALSE(kernel);
  EXPECT_NE(kernel.Error().find("k.xml"), std::string::npos) << kernel.Error();
  EXPECT_NE(kernel.Error().find("Id"), std::string::npos) << kernel.Error();
}

// ---- Resolution ----------------------------------------------------------------------------

std::unique_ptr<AIKernel> Resolved(const std::string& states) {
  // A failed read is recorded and gives null, which is why each caller asserts the pointer before
  // using it.
  auto read = XmlConverter::Deserialize<AIKernel>(
      "<AIKernel><AllStates>" + states + "</AllStates><Name>K</Name></AIKernel>", "test",
      "AIKernel");
  EXPECT_TRUE(read) << read.Error();
  if (!read) return nullptr;
  // The kernel is moved to its final place on the heap before it is resolved. Resolving stores the
  // kernel's address in each state, so moving it afterwards would leave those pointers aimed at
  // the old object.
  auto kernel = std::make_unique<AIKernel>(std::move(*read));
  kernel->ResolveAfterLoading();
  return kernel;
}

// The exit lists 3, 3, -1 and 99. The repeated 3 counts once, -1 is negative and 99 belongs to no
// state, so one next state remains out of four ids.
TEST(KernelResolutionTest, ExitIdsResolveOnceSkippingNegativeAndUnknownIds) {
  auto kernel = Resolved(
      "<AIState><IsRootState>true</IsRootState><Id>1</Id><Exits><AIStateExit><StateIds>"
      "<StateId>3</StateId><StateId>3</StateId><StateId>-1</StateId><StateId>99</StateId>"
      "</StateIds><Name>Success</Name></AIStateExit></Exits></AIState>"
      "<AIState><Id>3</Id></AIState><AIState><Id>3</Id><Name>second</Name></AIState>");
  ASSERT_TRUE(kernel);
  const AIStateExit& exit = *kernel->AllStates[0]->Exits[0];
  ASSERT_EQ(exit.NextStates.size(), 1u);
  EXPECT_EQ(exit.NextStates[0], kernel->AllStates[1].get()) << "the first state of an id wins";
  EXPECT_EQ(exit.OwnerState, kernel->AllStates[0].get());
  // Resolving already places the root states in the running list, before the kernel is started or
  // any state is entered.
  EXPECT_EQ(kernel->runningStates, (std::vector<AIState*>{kernel->AllStates[0].get()}));
  EXPECT_EQ(kernel->AllStates[2]->Kernel, kernel.get());
}

// Three events in the main sequence aim at an event state, at a plain state and at nothing. A
// fourth, in the enter items, repeats the valid id to show that its place in the state matters as
// well.
TEST(KernelResolutionTest, EventsOpenOnlyEventStatesAndOnlyFromTheMainSequence) {
  auto kernel = Resolved(
      "<AIState><Id>1</Id><Sequence>"
      "<AIEventTouchTap><Name>toEventState</Name><StateId>5</StateId></AIEventTouchTap>"
      "<AIEventTouchTap><Name>toPlainState</Name><StateId>6</StateId></AIEventTouchTap>"
      "<AIEventTouchTap><Name>none</Name><StateId>-1</StateId></AIEventTouchTap>"
      "<AITaskYield><Name>t</Name></AITaskYield></Sequence>"
      "<SequenceEnter><AIEventTouchTap><Name>enter</Name><StateId>5</StateId></AIEventTouchTap>"
      "</SequenceEnter></AIState>"
      "<AIEventState><Id>5</Id></AIEventState><AIState><Id>6</Id></AIState>");
  ASSERT_TRUE(kernel);
  AIState& state = *kernel->AllStates[0];
  auto eventAt = [&](int i) { return dynamic_cast<AIEvent*>(state.Sequence[i].get()); };
  EXPECT_EQ(eventAt(0)->EventState, kernel->AllStates[1].get());
  // State 6 exists, but it is a plain AIState, and only an AIEventState can be opened beside a
  // task.
  EXPECT_EQ(eventAt(1)->EventState, nullptr);
  EXPECT_EQ(eventAt(2)->EventState, nullptr);
  auto* enter = dynamic_cast<AIEvent*>(state.SequenceEnter[0].get());
  // Enter items run through at once and are not watched, so the event gets its owner but no event
  // state, although id 5 would be a valid target.
  EXPECT_EQ(enter->EventState, nullptr);
  EXPECT_EQ(enter->OwnerState, &state);
  EXPECT_EQ(state.Sequence[3]->OwnerState, &state);
}

// ---- Execution -----------------------------------------------------------------------------

// What the items did, in order, as "name.Step" words; Frame() hands over one frame's share.
class Journal {
 public:
  // Words are joined by one space with none at the front, so an expected frame can be written as a
  // single line.
  void Add(const std::string& line) { text_ += (text_.empty() ? "" : " ") + line; }
  // Empties the text while handing it over, so each call returns only what happened since the last
  // one. Tests that do not care about the entry words call it once after Start to discard them.
  std::string Take() { return std::exchange(text_, {}); }

 private:
  std::string text_;
};

// A task answering a script of results; the last one repeats.
class ScriptedTask : public AITask {
 public:
  // The result list needs at least one entry, because Tick computes size() - 1, which wraps round
  // for an empty list. The journal is held by reference and has to outlive the task.
  ScriptedTask(Journal& journal, std::string name, std::vector<Status> results)
      : journal_(journal), results_(std::move(results)) {
    Name = std::move(name);
  }
  void Enter() override { journal_.Add(Name + ".Enter"); }
  void Exit() override { journal_.Add(Name + ".Exit"); }
  void Resume() override { journal_.Add(Name + ".Resume"); }
  Status Tick() override {
    journal_.Add(Name + ".Tick");
    // With the script {kRun, kDone} the first tick answers kRun, and the second and all later ones
    // kDone. The position is not reset by Enter, so a task that is entered again carries on in its
    // script.
    Status result = results_[std::min(next_, results_.size() - 1)];
    ++next_;
    return result;
  }

 private:
  Journal& journal_;
  std::vector<Status> results_;
  std::size_t next_ = 0;
};

// An event the test switches on and off.
class SwitchEvent : public AIEvent {
 public:
  // Keeps a reference to the test's own flag, so flipping that variable between two frames changes
  // what the next check sees. The flag has to live as long as the kernel ticks.
  SwitchEvent(Journal& journal, const bool& on, std::int32_t stateId) : journal_(journal), on_(on) {
    Name = "switch";
    StateId = stateId;
  }
  void Enter() override { journal_.Add("switch.Enter"); }
  void Exit() override { journal_.Add("switch.Exit"); }
  // Writes nothing to the journal, as the kernel asks watched events while it ticks and the words
  // would bury the steps that a test compares.
  bool CheckIsActive() override { return on_; }

 private:
  Journal& journal_;
  const bool& on_;
};

// Also given to enter and exit items on purpose: their results do not count, so an item that
// claims to be in progress must still be left at once.
constexpr Status kRun = Status::InProgress;
constexpr Status kDone = Status::Success;

class KernelRunTest : public ::testing::Test {
 protected:
  // The returned reference stays valid while more states are added, because the vector holds
  // pointers and each state has its own place on the heap. S1, S2 and so on are the names that
  // Running() reports.
  template <class S = AIState>
  S& State(std::int32_t id, bool root = false) {
    auto state = std::make_unique<S>();
    state->Id = id;
    state->Name = "S" + std::to_string(id);
    state->IsRootState = root;
    S& ref = *state;
    kernel.AllStates.push_back(std::move(state));
    return ref;
  }
  void Task(AIState& state, const std::string& name, std::vector<Status> results) {
    state.Sequence.push_back(std::make_unique<ScriptedTask>(journal, name, std::move(results)));
  }
  // Stores ids only; the pointers to the next states come from resolving. A test can therefore
  // name a state that it adds later.
  template <class E = AIStateExit>
  E& Exit(AIState& state, const std::string& name, std::vector<std::int32_t> ids) {
    auto exit = std::make_unique<E>();
    exit->Name = name;
    exit->StateIds = std::move(ids);
    E& ref = *exit;
    state.Exits.push_back(std::move(exit));
    return ref;
  }
  // The order matters: resolving links the states and collects the roots, binding hands the agent
  // down, and starting enters the roots. The words written by that entry stay in the journal until
  // the first Take or Frame.
  void Start(AIAgent* agent = nullptr) {
    kernel.ResolveAfterLoading();
    kernel.SetAgent(agent);
    kernel.StartKernel();
  }
  // One kernel tick and the words it caused, together with any words left over from before it.
  std::string Frame() {
    kernel.Tick();
    return journal.Take();
  }
  // Lists the names in the order of the running list, so tests compare the order of states as well
  // as their number.
  std::vector<std::string> Running() const {
    std::vector<std::string> names;
    for (const AIState* state : kernel.runningStates) names.push_back(state->Name);
    return names;
  }

  // Declared before the kernel so that it is destroyed after it; the kernel owns tasks that refer
  // to this journal.
  Journal journal;
  AIKernel kernel;
};

// Follows one state from entry to exit: enter items during the start, one tick per frame for the
// current task, then a request to leave that the next tick carries out.
TEST_F(KernelRunTest, ASequenceRunsTaskByTaskAndItsStatesFollowInTheNextFrames) {
  AIState& first = State(1, true);
  first.SequenceEnter.push_back(std::make_unique<ScriptedTask>(journal, "in", std::vector{kRun}));
  first.SequenceExit.push_back(std::make_unique<ScriptedTask>(journal, "out", std::vector{kRun}));
  Task(first, "a1", {kRun, kDone});
  Task(first, "a2", {kDone});
  Exit(first, "Success", {2});
  Task(State(2), "b1", {kRun});
  Start();
  EXPECT_EQ(journal.Take(), "in.Enter in.Tick in.Exit a1.Enter") << "enter items run at once";
  EXPECT_EQ(Frame(), "a1.Tick");
  EXPECT_EQ(Frame(), "a1.Tick a1.Exit a2.Enter");
  // The last task has finished, but the exit items are still missing from this frame. They run in
  // the following one, just before the next state is entered.
  EXPECT_EQ(Frame(), "a2.Tick a2.Exit") << "the request to leave waits for the next tick";
  EXPECT_EQ(Frame(), "out.Enter out.Tick out.Exit b1.Enter");
  EXPECT_EQ(Running(), (std::vector<std::string>{"S2"}));
  EXPECT_EQ(Frame(), "b1.Tick") << "a state entered in one tick first ticks in the next";
}

// Both exits lead somewhere, so the test shows that the result picks the exit by name; neither the
// order of the exits nor their number decides.
TEST_F(KernelRunTest, AFailedTaskLeavesThroughFailure) {
  AIState& first = State(1, true);
  Task(first, "try", {Status::Failed});
  Exit(first, "Success", {2});
  Exit(first, "Failure", {3});
  Task(State(2), "won", {kRun});
  Task(State(3), "lost", {kRun});
  Start();
  journal.Take();
  EXPECT_EQ(Frame(), "try.Tick");
  EXPECT_EQ(Frame(), "lost.Enter");
}

// The only exit is for failure, so a success has nowhere to go. The state keeps running but does
// nothing, and stays in the running list.
TEST_F(KernelRunTest, AFinishedSequenceWithoutSuccessExitRestsInsteadOfRepeatingItsLastTask) {
  AIState& only = State(1, true);
  Task(only, "score", {kDone});
  Exit(only, "Failure", {2});
  State(2);
  Start();
  journal.Take();
  EXPECT_EQ(Frame(), "score.Tick score.Exit");
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Running(), (std::vector<std::string>{"S1"}));
  // A cleared current task is what keeps the kernel quiet here; if it were kept, the task would be
  // ticked again in each later frame.
  EXPECT_EQ(only.CurrentSequenceTask, nullptr);
}

TEST_F(KernelRunTest, AnEmptySequenceLeavesThroughSuccessAtOnce) {
  AIState& first = State(1, true);
  Exit(first, "Success", {2});
  Task(State(2), "next", {kRun});
  Start();
  // The request is already made during the start, before any tick. The first tick then only has to
  // follow it.
  EXPECT_TRUE(first.WantsStateChange);
  EXPECT_EQ(Frame(), "next.Enter");
}

// State 1 finishes in the first frame and state 2 in the second, so their exits reach state 3 one
// tick apart. This covers arriving at a state that is already running.
TEST_F(KernelRunTest, RootStatesRunSideBySideAndAStateReachedTwiceInOneTickRunsOnce) {
  AIState& left = State(1, true);
  Task(left, "l", {kDone});
  Exit(left, "Success", {3});
  AIState& right = State(2, true);
  Task(right, "r", {kRun, kDone});
  Exit(right, "Success", {3});
  AIState& joined = State(3);
  Task(joined, "j", {kRun});
  Start();
  journal.Take();
  EXPECT_EQ(Frame(), "l.Tick l.Exit r.Tick") << "leaving one does not touch the other";
  EXPECT_EQ(Frame(), "r.Tick r.Exit j.Enter") << "states are entered after the walk";
  // State 1 has gone, state 2 keeps its place and state 3 is added behind it. State 2 has asked to
  // leave but is still listed until the next tick.
  EXPECT_EQ(Running(), (std::vector<std::string>{"S2", "S3"}));
  EXPECT_EQ(Frame(), "j.Tick") << "the joined state is already running: not entered again";
  EXPECT_EQ(Running(), (std::vector<std::string>{"S3"}));
  EXPECT_EQ(Frame(), "j.Tick");
}

// Here both roots leave in the same tick, so state 3 is asked for twice before it runs at all. The
// single Enter shows that the requests are merged.
TEST_F(KernelRunTest, TwoExitsToOneStateInTheSameTickEnterItOnce) {
  for (int id : {1, 2}) {
    AIState& root = State(id, true);
    Task(root, "t" + std::to_string(id), {kDone});
    Exit(root, "Success", {3});
  }
  Task(State(3), "j", {kRun});
  Start();
  journal.Take();
  EXPECT_EQ(Frame(), "t1.Tick t1.Exit t2.Tick t2.Exit");
  EXPECT_EQ(Frame(), "j.Enter");
  EXPECT_EQ(Running(), (std::vector<std::string>{"S3"}));
  EXPECT_EQ(Frame(), "j.Tick");
}

// Event state 5 opens beside the walk, and its end also ends the parent. The Success exits of both
// states lead to state 9, where the last frame arrives.
TEST_F(KernelRunTest, AnActiveEventOpensItsEventStateWhichHoldsTheTaskAndCanEndTheParent) {
  bool tapped = false;
  AIState& walk = State(1, true);
  walk.Sequence.push_back(std::make_unique<SwitchEvent>(journal, tapped, 5));
  Task(walk, "walk", {kRun});
  Exit(walk, "Success", {9});
  auto& reply = State<AIEventState>(5);
  reply.SequenceExit.push_back(std::make_unique<ScriptedTask>(journal, "bye", std::vector{kRun}));
  Task(reply, "talk", {kRun, kDone});
  Exit(reply, "Success", {9});
  Task(State(9), "nine", {kRun});
  Start();
  EXPECT_EQ(journal.Take(), "switch.Enter walk.Enter");
  EXPECT_EQ(Frame(), "walk.Tick");
  tapped = true;
  // The event state is entered and ticked within the same frame, unlike an ordinary next state,
  // which waits a frame for its first tick.
  EXPECT_EQ(Frame(), "talk.Enter talk.Tick") << "the walk is held while the event state runs";
  // The held walk gets neither a tick nor an exit here. The exit items of the event state appear
  // twice, and this exact text fixes that order and count.
  EXPECT_EQ(Frame(), "talk.Tick talk.Exit bye.Enter bye.Tick bye.Exit bye.Enter bye.Tick bye.Exit")
      << "the parent takes the event state's exit; the open states are left twice";
  EXPECT_TRUE(walk.WantsStateChange);
  EXPECT_TRUE(walk.CurrentEventStates.empty());
  EXPECT_EQ(Frame(), "nine.Enter");
}

// The flag is on from the beginning, yet the event state opens in the first frame and not during
// the start, because events are checked when the state ticks.
TEST_F(KernelRunTest, AClosingEventStateResumesTheHeldTask) {
  bool tapped = true;
  AIState& walk = State(1, true);
  walk.Sequence.push_back(std::make_unique<SwitchEvent>(journal, tapped, 5));
  Task(walk, "walk", {kRun});
  Task(State<AIEventState>(5), "look", {kRun});
  Start();
  journal.Take();
  EXPECT_EQ(Frame(), "look.Enter look.Tick");
  EXPECT_EQ(Frame(), "look.Tick");
  tapped = false;
  // Resume comes once, before the first tick after the pause, and the task is not entered again.
  // The task of the closed event state writes no Exit.
  EXPECT_EQ(Frame(), "walk.Resume walk.Tick");
  EXPECT_EQ(Frame(), "walk.Tick");
}

TEST_F(KernelRunTest, AYieldInAnEventStateLetsTheParentsWaitSucceedInTheSameTick) {
  bool tapped = false;
  AIState& parent = State(1, true);
  parent.Sequence.push_back(std::make_unique<SwitchEvent>(journal, tapped, 5));
  // Timeout stays 0, which means no time limit, so only the yield can end this wait. Being an
  // ordinary task it writes nothing to the journal, which explains the empty first frame.
  parent.Sequence.push_back(std::make_unique<AITaskWaitForYield>());
  Task(parent, "after", {kRun});
  auto& helper = State<AIEventState>(5);
  helper.Sequence.push_back(std::make_unique<AITaskYield>());
  Task(helper, "hold", {kRun});
  Start();
  journal.Take();
  EXPECT_EQ(Frame(), "");
  tapped = true;
  // The event state opens and its first task yields, so it moves on to hold. The parent then finds
  // the yield, leaves its watched event and enters the next task, all in one frame.
  EXPECT_EQ(Frame(), "hold.Enter switch.Exit after.Enter")
      << "the wait succeeded in the tick of the yield";
  EXPECT_FALSE(helper.Yielded) << "the yield is handed to the parent";
  EXPECT_EQ(Frame(), "after.Tick");
}

// The other state finishes its own task in the same frame in which the stop is requested, so it
// already wants to move on to state 3. The stop has to win over that wish.
TEST_F(KernelRunTest, StopOtherStatesLeavesTheOthersAtTheNextTickWithoutTheirNextStates) {
  AIState& boss = State(1, true);
  boss.Sequence.push_back(std::make_unique<AITaskStopOtherStates>());
  Task(boss, "boss", {kRun});
  AIState& other = State(2, true);
  other.SequenceExit.push_back(std::make_unique<ScriptedTask>(journal, "gone", std::vector{kRun}));
  Task(other, "other", {kDone});
  Exit(other, "Success", {3});
  Task(State(3), "never", {kRun});
  Start();
  journal.Take();
  EXPECT_EQ(Frame(), "boss.Enter other.Tick other.Exit");
  // The state that is stopped still runs its exit items, but its next state is dropped. The state
  // that asked goes on ticking in the same frame.
  EXPECT_EQ(Frame(), "gone.Enter gone.Tick gone.Exit boss.Tick");
  EXPECT_EQ(Running(), (std::vector<std::string>{"S1"}));
}

// Takes four frames: the task finishes, the condition is entered, it decides, and the chosen state
// is entered. A condition therefore costs one more frame than a plain transition.
TEST_F(KernelRunTest, AConditionIsEnteredDecidesInTheNextTickAndIsLeftInTheOneAfter) {
  AIState& first = State(1, true);
  Task(first, "go", {kDone});
  Exit(first, "Success", {2});
  auto& branch = State<AICondition>(2);
  Task(branch, "ignored", {kRun});
  // The name is arbitrary, since the base condition takes its first exit without looking at what
  // it is called.
  Exit(branch, "any", {3});
  Task(State(3), "chosen", {kRun});
  Start();
  journal.Take();
  EXPECT_EQ(Frame(), "go.Tick go.Exit");
  EXPECT_EQ(Frame(), "") << "entered; a condition runs no items";
  EXPECT_FALSE(branch.WantsStateChange);
  EXPECT_EQ(Frame(), "");
  EXPECT_TRUE(branch.WantsStateChange);
  EXPECT_EQ(Frame(), "chosen.Enter");
}

// After the pause the journal shows a plain Tick: no second Enter, and no Resume either, because
// that call belongs to tasks held by event states and not to a paused kernel.
TEST_F(KernelRunTest, APausedKernelDoesNothingUntilResumed) {
  Task(State(1, true), "t", {kRun});
  Start();
  journal.Take();
  kernel.PauseKernel();
  EXPECT_EQ(Frame(), "");
  kernel.ResumeKernel();
  EXPECT_EQ(Frame(), "t.Tick");
}

TEST_F(KernelRunTest, TheDebugTextShowsStatesTasksEventsAndEventStates) {
  bool on = true;
  AIState& walk = State(1, true);
  walk.Sequence.push_back(std::make_unique<SwitchEvent>(journal, on, 5));
  Task(walk, "walk", {kRun});
  Task(State<AIEventState>(5), "look", {kRun});
  Start();
  // One tick is needed before reading the text, since the event state is not open until the kernel
  // has checked the event.
  kernel.Tick();
  EXPECT_EQ(kernel.DebugText(),
            "S1 [in task walk]\n\tEvents:       |switch|\n\tEvent states: |S5 [in task look] |\n");
}

// An agent is a component and needs a scene object, so this test runs on the engine fixture
// instead of the bare one above.
class KernelAgentTest : public testsupport::EngineTest {};

TEST_F(KernelAgentTest, AnExitEventLeavesItsStateAndARequestMadeWhileNotRunningIsWiped) {
  auto* object = engine::SceneObject::Create("Deckhand");
  auto* agent = object->AddComponent<AIAgent>();
  Journal journal;
  // Destroying the kernel takes its exit listeners off the agent, so the agent still has to exist
  // when this local variable goes out of scope.
  AIKernel kernel;
  auto add = [&](std::int32_t id, bool root, const std::string& task) -> AIState& {
    auto state = std::make_unique<AIState>();
    state->Id = id;
    state->IsRootState = root;
    state->Sequence.push_back(std::make_unique<ScriptedTask>(journal, task, std::vector{kRun}));
    kernel.AllStates.push_back(std::move(state));
    return *kernel.AllStates.back();
  };
  AIState& idle = add(1, true, "idle");
  AIState& busy = add(2, false, "busy");
  auto exit = std::make_unique<AIStateExitEvent>();
  exit->EventName = "Called";
  exit->StateIds = {2};
  idle.Exits.push_back(std::move(exit));
  auto back = std::make_unique<AIStateExit>();
  back->Name = "Back";
  back->StateIds = {1};
  busy.Exits.push_back(std::move(back));
  kernel.ResolveAfterLoading();
  // Binding the agent is what makes the exit event listen. With a null agent, as in the tests
  // above, the fired name would not reach it.
  kernel.SetAgent(agent);
  kernel.StartKernel();
  journal.Take();
  agent->FireEvent("Called");
  kernel.Tick();
  // The firing only marks the state, and the tick then follows the mark before the state's task is
  // ticked. The idle task is not exited at this point either, which the re-entry below makes
  // visible.
  EXPECT_EQ(journal.Take(), "busy.Enter");
  agent->FireEvent("Called");
  EXPECT_TRUE(idle.WantsStateChange) << "the listener answers while its state is not running";
  // State 2 has no finished task to leave through, so the test names the exit directly. The stale
  // request in state 1 is still set when the tick leads back to it.
  busy.ExitState("Back");
  kernel.Tick();
  EXPECT_EQ(journal.Take(), "idle.Exit idle.Enter") << "the last task is exited on re-entry";
  // If the old request were kept, the next tick would send state 1 straight back to state 2
  // although nobody called again.
  EXPECT_FALSE(idle.WantsStateChange) << "entering wipes the stale request";
  kernel.Tick();
  EXPECT_EQ(journal.Take(), "idle.Tick");
}

// ---- Private copies ------------------------------------------------------------------------

// Every object of a kernel, the kernel first, in one fixed order.
std::vector<const void*> ObjectsOf(const AIKernel& kernel) {
  // The kernel itself takes index 0 so that the link from a state to its kernel can be looked up
  // like any other.
  std::vector<const void*> objects{&kernel};
  // A std::function, because events can contain further events and a lambda cannot call itself by
  // name.
  std::function<void(const AISequenceItem&)> addItem = [&](const AISequenceItem& item) {
    objects.push_back(&item);
    if (auto* container = dynamic_cast<const AIEventContainer*>(&item))
      for (const auto& inner : container->Events) addItem(*inner);
  };
  for (const auto& state : kernel.AllStates) {
    objects.push_back(state.get());
    for (auto* list : {&state->Sequence, &state->SequenceEnter, &state->SequenceExit})
      for (const auto& item : *list) addItem(*item);
    for (const auto& exit : state->Exits) objects.push_back(exit.get());
  }
  return objects;
}

// Every link between a kernel's objects, in the same fixed order as ObjectsOf.
std::vector<const void*> LinksOf(const AIKernel& kernel) {
  // Starts with the running states, then walks the kernel in the same way as above. Null links are
  // kept in the list, so that a lost link changes a value instead of shifting those behind it.
  std::vector<const void*> links(kernel.runningStates.begin(), kernel.runningStates.end());
  std::function<void(const AISequenceItem&)> addItem = [&](const AISequenceItem& item) {
    links.push_back(item.OwnerState);
    if (auto* event = dynamic_cast<const AIEvent*>(&item)) links.push_back(event->EventState);
    if (auto* container = dynamic_cast<const AIEventContainer*>(&item))
      for (const auto& inner : container->Events) addItem(*inner);
  };
  for (const auto& state : kernel.AllStates) {
    links.push_back(state->Kernel);
    for (auto* list : {&state->Sequence, &state->SequenceEnter, &state->SequenceExit})
      for (const auto& item : *list) addItem(*item);
    for (const auto& exit : state->Exits) {
      links.push_back(exit->OwnerState);
      links.insert(links.end(), exit->NextStates.begin(), exit->NextStates.end());
    }
  }
  return links;
}

// A copy is whole when it writes as its template does, holds none of the template's objects, and
// every link of it points at the copy's object in the template's link's place.
void ExpectWholePrivateCopy(const AIKernel& model, const AIKernel& copy) {
  // Equal text covers the values that the document carries. Pointers are never written, so sharing
  // and wrong links need the checks that follow.
  EXPECT_EQ(XmlConverter::Serialize(copy, "AIKernel"), XmlConverter::Serialize(model, "AIKernel"));
  const auto modelObjects = ObjectsOf(model);
  const auto copyObjects = ObjectsOf(copy);
  // The lists are compared by index below, so unequal sizes end this function here. The test that
  // called it continues.
  ASSERT_EQ(copyObjects.size(), modelObjects.size());
  for (const void* object : copyObjects)
    EXPECT_EQ(std::count(modelObjects.begin(), modelObjects.end(), object), 0)
        << "an object of the template is shared with the copy";
  const auto modelLinks = LinksOf(model);
  const auto copyLinks = LinksOf(copy);
  ASSERT_EQ(copyLinks.size(), modelLinks.size());
  // Turns a pointer into a position that can be compared between two kernels: -1 for null, -2 for
  // an object outside the list, otherwise the index. A link to the kernel gives 0 and one to its
  // first state gives 1.
  auto placeIn = [](const std::vector<const void*>& objects, const void* link) {
    if (link == nullptr) return std::ptrdiff_t{-1};
    auto at = std::find(objects.begin(), objects.end(), link);
    return at == objects.end() ? std::ptrdiff_t{-2} : at - objects.begin();
  };
  for (std::size_t i = 0; i < copyLinks.size(); ++i) {
    // Needed beside the comparison below: a link that leaves both kernels would give -2 on each
    // side and pass as equal.
    EXPECT_NE(placeIn(copyObjects, copyLinks[i]), -2) << "link " << i << " leaves the copy";
    EXPECT_EQ(placeIn(copyObjects, copyLinks[i]), placeIn(modelObjects, modelLinks[i]))
        << "link " << i;
  }
}

// One kernel holding every state, exit and item element, the items in all three sequences and the
// events opening an event state.
std::string KernelWithEveryElement() {
  // One text holds every row of kItems and is reused in all three sequences, so the item at index
  // i of a sequence comes from row i of the table.
  std::string items;
  for (const ItemCase& item : kItems)
    items += std::string("<") + item.element + "><Name>item</Name>" + item.children + "</" +
             item.element + ">";
  std::string states;
  // Starting at 10 keeps the numbered states clear of the small ids inside the items: 4, which the
  // closing event state takes, and 2, which no state has.
  std::int32_t id = 10;
  for (const StateCase& state : kStates) {
    const std::string next = std::to_string(id + 1);
    // Even ids become roots, here 10, 12, 14, 16 and 18. Each Success exit names the following id,
    // then 4, then -1; for id 10 that resolves to states 11 and 4, while for id 19 the 20 is
    // unknown and only 4 remains.
    states += std::string("<") + state.element + "><IsRootState>" +
              (id % 2 == 0 ? "true" : "false") + "</IsRootState><Name>s" + std::to_string(id) +
              "</Name><Id>" + std::to_string(id) + "</Id><Sequence>" + items +
              "</Sequence><SequenceEnter>" + items + "</SequenceEnter><SequenceExit>" + items +
              "</SequenceExit><Exits><AIStateExit><StateIds><StateId>" + next +
              "</StateId><StateId>4</StateId><StateId>-1</StateId></StateIds><Name>Success</Name>"
              "</AIStateExit><AIStateExitEvent><StateIds><StateId>10</StateId></StateIds>"
              "<Name>e</Name><EventName>Go</EventName></AIStateExitEvent><AIStateExitCondition>"
              "<StateIds><StateId>" +
              std::to_string(id) +
              "</StateId></StateIds><Name>Failure</Name>"
              "</AIStateExitCondition></Exits>" +
              state.extra + "</" + state.element + ">";
    ++id;
  }
  // Nearly every event in the items names id 4, so this event state is what gives those in the
  // main sequences a target. It stands last, which shows that links to a later state are resolved
  // too.
  states +=
      "<AIEventState><Name>answer</Name><Id>4</Id><Sequence><AITaskYield><Name>y</Name>"
      "</AITaskYield></Sequence></AIEventState>";
  return "<AIKernel><AllStates>" + states + "</AllStates><Name>Every</Name></AIKernel>";
}

using KernelCopyTest = testsupport::KernelLoaderTestBase;

TEST_F(KernelCopyTest, ACopyOfEveryElementKindEqualsItsTemplateAndSharesNothing) {
  // Hands the document over before the templates are first asked for, as the loader takes its
  // kernels from here.
  JSMediator::SetKernels(KernelWithEveryElement());
  auto& loader = KernelLoader::Instance();
  const AIKernel* model = loader.Templates().GetKernel("Every");
  ASSERT_NE(model, nullptr) << log.Count(engine::LogLevel::Error);
  // One state for each row of the table and one for the event state with id 4.
  ASSERT_EQ(model->AllStates.size(), std::size(kStates) + 1);
  auto copy = loader.GetKernel("Every");
  ASSERT_TRUE(copy);
  ExpectWholePrivateCopy(*model, *copy);
  // The copy is what reading the template's written form gives, class by class.
  for (std::size_t s = 0; s < model->AllStates.size(); ++s) {
    // A typeid of the object behind the pointer names its real class, so a copy that had fallen
    // back to a base class would be noticed even if the two texts agreed.
    EXPECT_EQ(typeid(*copy->AllStates[s]), typeid(*model->AllStates[s])) << s;
    for (std::size_t i = 0; i < model->AllStates[s]->Sequence.size(); ++i)
      EXPECT_EQ(typeid(*copy->AllStates[s]->Sequence[i]), typeid(*model->AllStates[s]->Sequence[i]))
          << kItems[i].element;
  }
  EXPECT_EQ(copy->runningStates.size(), model->runningStates.size());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Runs one copy far enough to change its state, then looks at the template and at a second copy.
// Either would show the traces if run-time state or objects were shared.
TEST_F(KernelCopyTest, ARunningCopyLeavesTheTemplateAndTheNextCopyUntouched) {
  JSMediator::SetKernels(
      "<AIKernel><AllStates><AIState><IsRootState>true</IsRootState><Name>a</Name><Id>1</Id>"
      "<Sequence><AITaskYield><Name>y</Name></AITaskYield></Sequence><Exits><AIStateExit>"
      "<StateIds><StateId>2</StateId></StateIds><Name>Success</Name></AIStateExit></Exits>"
      "</AIState><AIState><Name>b</Name><Id>2</Id><Sequence><AITaskWaitForYield><Name>w</Name>"
      "</AITaskWaitForYield></Sequence></AIState></AllStates><Name>K</Name></AIKernel>");
  auto& loader = KernelLoader::Instance();
  const std::string before =
      XmlConverter::Serialize(*loader.Templates().GetKernel("K"), "AIKernel");
  auto running = loader.GetKernel("K");
  ASSERT_TRUE(running);
  running->StartKernel();
  // The first tick finishes the yield task and asks to leave through Success; the second follows
  // that exit and enters state b.
  running->Tick();
  running->Tick();
  ASSERT_EQ(running->runningStates.size(), 1u);
  EXPECT_EQ(running->runningStates[0]->Name, "b");
  // Also changes a value that the document carries, so the text comparison below can tell a copied
  // name from a shared one.
  running->AllStates[0]->Name = "renamed";
  const AIKernel& model = *loader.Templates().GetKernel("K");
  EXPECT_EQ(XmlConverter::Serialize(model, "AIKernel"), before);
  // The template lists its root as running because resolving put it there, while the null task
  // below shows that it was never started.
  EXPECT_EQ(model.runningStates[0]->Name, "a");
  EXPECT_EQ(model.AllStates[1]->CurrentSequenceTask, nullptr) << "the template never runs";
  auto next = loader.GetKernel("K");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->runningStates[0]->Name, "a");
  EXPECT_EQ(next->AllStates[0]->currentSequenceIndex, -1) << "run-time state starts afresh";
  ExpectWholePrivateCopy(model, *next);
}

// Repeats the comparison on the real kernels of each module, whose shapes go beyond the built
// document. The resources folder has to exist, since the directory iterator throws when it cannot
// open it.
TEST_F(KernelCopyTest, CopiesOfTheContentKernelsEqualTheirTemplatesAndShareNothing) {
  engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
  int kernels = 0;
  for (const auto& module :
       std::filesystem::directory_iterator(std::filesystem::path(SIM_CONTENT_DIR) / "resources")) {
    if (!std::filesystem::is_directory(module.path() / "kernels")) continue;
    SCOPED_TRACE(module.path().filename().string());
    JSMediator::SetModuleName(module.path().filename().string());
    // The loader is a single shared object, so it is unloaded after the module name changes and
    // fetched again. Otherwise it could still hold the kernels of the module before.
    KernelLoader::Unload();
    auto& loader = KernelLoader::Instance();
    for (const auto& model : loader.Templates().List) {
      SCOPED_TRACE(model->Name);
      auto copy = loader.GetKernel(model->Name);
      ASSERT_TRUE(copy);
      // A later kernel of the same name is never handed out; only the first is compared.
      if (loader.Templates().GetKernel(model->Name) == model.get())
        ExpectWholePrivateCopy(*model, *copy);
      ++kernels;
    }
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  // A content folder without kernels is reported as skipped, so that a run which compared nothing
  // is not taken for a pass.
  if (kernels == 0) GTEST_SKIP() << "the content has no kernels";
}

}  // namespace
}  // namespace Core
