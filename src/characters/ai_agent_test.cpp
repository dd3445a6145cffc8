/*
 * Drives AIAgent in four settings: alone on an object, inside a conversation, in a running scene
 * with kernels and timers, and on a waypoint graph. Each fixture builds its scene in SetUp; a test
 * then acts on the agent, steps time where the effect needs a frame, and reads the result from
 * recorders such as `changed`, `heard` and the rigs' counters, or from the engine log. Bus
 * messages, kernel starts and state changes need frames to pass, while listeners, dialog scores
 * and walking orders take effect within the call. Some of what the tests touch is static (the game
 * bag, the kernel text, the time scale), so it is put back before the next test.
 */
#include "characters/ai_agent.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "app/message.h"
#include "app/persistent_call.h"
#include "characters/ai_kernel.h"
#include "characters/character.h"
#include "characters/character_setup.h"
#include "characters/kernel_loader.h"
#include "characters/navigation_node.h"
#include "characters/navigation_nodes.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/dialog_parser.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/player_entity.h"
#include "tests/support/dialog_runner_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/waypoint_scene.h"
#include "tests/support/wired_call.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::ObjectArray;

// A rig that walks: counts the requests to stop.
class WalkingRig : public CharacterSetup {
 public:
  void StopMoving() override { ++stops; }
  int stops = 0;
};

// One PROPERTY_CHANGED_NPC payload, unpacked.
struct Changed {
  Character* character;
  std::string name;
  int value;
  // Compares the character by address, so a copied character with equal contents counts as a
  // different one. It lets EXPECT_EQ check a whole vector of payloads, order included.
  bool operator==(const Changed&) const = default;
};

// Subscribes for the rest of the carrier's life and hands the same vector back. The handler keeps
// a reference to `into`, so the vector must outlive every message still to be delivered; the
// fixtures pass a member for that reason.
std::vector<Changed>& Record(std::vector<Changed>& into) {
  DataCarrier::Instance().MessageBus().Register(
      Message::Type::PROPERTY_CHANGED_NPC, [&into](const MessageSystem::MessageData& data) {
        // std::any_cast needs the exact stored type and throws std::bad_any_cast otherwise. The
        // payload must therefore hold a std::string and an int as such, and a missing character
        // must travel as a null Character*, not as a bare nullptr.
        const auto& items = std::any_cast<const ObjectArray&>(data);
        into.push_back({std::any_cast<Character*>(items.at(0)),
                        std::any_cast<std::string>(items.at(1)), std::any_cast<int>(items.at(2))});
      });
  return into;
}

class AIAgentTest : public testsupport::EngineTest {
 protected:
  // The carrier component has to exist before Record is called, because Record reaches the bus
  // through DataCarrier::Instance().
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    Record(changed);
  }
  std::vector<Changed> changed;
};

TEST_F(AIAgentTest, AnAnnouncedChangeReachesTheBusOnePumpLaterWithTheCharacter) {
  engine::SceneObject* cook = engine::SceneObject::Create("Cook");
  auto* character = cook->AddComponent<Character>();
  auto* agent = cook->AddComponent<AIAgent>();
  // The message carries the total after the change, not the amount added: 0 + 2 announces 2, then
  // 2 + 3 announces 5. Both are delivered, so changes to one name are not merged within a frame.
  agent->Properties().ModifyProperty("trust", 2);
  agent->Properties().ModifyProperty("trust", 3);
  agent->Properties().ModifyProperty("mood", 1.0f);  // decimals are not announced
  EXPECT_TRUE(changed.empty());
  Frames(1, 0.1f);
  EXPECT_EQ(changed, (std::vector<Changed>{{character, "trust", 2}, {character, "trust", 5}}));

  // An agent on an object without a character still announces, with no character.
  auto* loner = engine::SceneObject::Create("Buoy")->AddComponent<AIAgent>();
  // Drops the cook's two entries so that the comparison below sees the loner's message alone.
  changed.clear();
  loner->Properties().ModifyProperty("hits", 1);
  Frames(1, 0.1f);
  EXPECT_EQ(changed, (std::vector<Changed>{{nullptr, "hits", 1}}));
}

TEST_F(AIAgentTest, SceneWiringFiresTheAgentsNamedEvents) {
  engine::SceneObject* cook = engine::SceneObject::Create("Cook");
  auto* agent = cook->AddComponent<AIAgent>();
  std::vector<std::string> fired;
  for (const char* name : {"MouseDown", "MouseUp"})
    agent->AddEventListener(name, [&](const std::string& event) { fired.push_back(event); });
  // The event name is stored in the wired call itself. Invoke gets an empty Value below, yet the
  // agent fires "MouseDown" each time, and the "MouseUp" listener stays silent.
  PersistentCall click = testsupport::WiredCall("Cook", "Core.AIAgent", "FireEvent", "MouseDown");
  click.Invoke(engine::Value());
  click.Invoke(engine::Value());
  EXPECT_EQ(fired, (std::vector<std::string>{"MouseDown", "MouseDown"}));
}

TEST_F(AIAgentTest, StopMovingGoesThroughTheRigOrSaysItHasNone) {
  engine::SceneObject* cook = engine::SceneObject::Create("Cook");
  auto* rig = cook->AddComponent<WalkingRig>();
  auto* agent = cook->AddComponent<AIAgent>();
  agent->StopMoving();
  EXPECT_EQ(rig->stops, 1);

  auto* bare = engine::SceneObject::Create("Buoy")->AddComponent<AIAgent>();
  bare->StopMoving();
  // The missing rig is reported as an error and the call returns. The count is checked again
  // further down, where it must still be 1 to show that the later call found its rig.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Need CharacterSetup to do that!"), 1);

  // A rig added after the agent woke is found when it is needed.
  auto* late = bare->Owner().AddComponent<WalkingRig>();
  bare->StopMoving();
  EXPECT_EQ(late->stops, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Need CharacterSetup to do that!"), 1);
}

TEST_F(AIAgentTest, TheBrainPausesAndResumesAnyNumberOfTimes) {
  auto* agent = engine::SceneObject::Create("Cook")->AddComponent<AIAgent>();
  EXPECT_TRUE(agent->IsBrainTicking());
  // Two pauses are undone by one resume, so pausing is a switch and not a nesting count. Code that
  // pauses the brain cannot rely on someone else's pause surviving its own resume.
  agent->PauseBrain();
  agent->PauseBrain();
  EXPECT_FALSE(agent->IsBrainTicking());
  agent->ResumeBrain();
  EXPECT_TRUE(agent->IsBrainTicking());
}

TEST_F(AIAgentTest, AgentsAreListedInCreationOrderAndACopyHasItsOwnEmptyBag) {
  engine::SceneObject* cook = engine::SceneObject::Create("Cook");
  auto* first = cook->AddComponent<AIAgent>();
  auto* second = engine::SceneObject::Create("Bosun")->AddComponent<AIAgent>();
  // No frame runs before the copy is made, so this announcement is still waiting when the copy
  // makes its own. That is why two messages are expected after the single frame below.
  first->Properties().ModifyProperty("trust", 4);
  EXPECT_EQ(AIAgent::AllAgents(), (std::vector<AIAgent*>{first, second}));

  engine::SceneObject* copy = engine::Instantiate(*cook);
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<AIAgent>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(AIAgent::AllAgents(), (std::vector<AIAgent*>{first, second, copied}));
  // The original holds 4 at this point; the copy reads 0 because the bag's contents do not come
  // along with the component.
  EXPECT_EQ(copied->Properties().GetInt("trust"), 0);
  // The copy's bag announces for the copy, not for the original.
  copied->Properties().ModifyProperty("trust", 1);
  Frames(1, 0.1f);
  // One entry is the original's "trust" 4 from before the copy, the other the copy's "trust" 1.
  // Had the copy's bag started from the original's value, the last entry would read 5.
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed.back().name, "trust");
  EXPECT_EQ(changed.back().value, 1);

  // Destroyed agents leave the list at once, without a frame in between, and the one that remains
  // keeps its place.
  engine::Engine::DestroyImmediate(copy);
  engine::Engine::DestroyImmediate(&second->Owner());
  EXPECT_EQ(AIAgent::AllAgents(), (std::vector<AIAgent*>{first}));
}

TEST_F(AIAgentTest, BagsAreAddressedByKind) {
  auto* agent = engine::SceneObject::Create("Cook")->AddComponent<AIAgent>();
  auto* other = engine::SceneObject::Create("Bosun")->AddComponent<AIAgent>();
  agent->SetProperty(GamePropertyType::Character, "door", "open");
  agent->SetProperty(GamePropertyType::Character, "heat", 2.5f);
  agent->SetProperty(GamePropertyType::Game, "alarm", true);
  agent->Properties().ModifyProperty("count", 3);

  EXPECT_EQ(agent->GetStringProperty(GamePropertyType::Character, "door"), "open");
  EXPECT_FLOAT_EQ(agent->GetFloatProperty(GamePropertyType::Character, "heat"), 2.5f);
  EXPECT_EQ(agent->GetIntProperty(GamePropertyType::Character, "count"), 3);
  // The game bag is one for every agent; a character's bag is its own.
  EXPECT_TRUE(other->GetBoolProperty(GamePropertyType::Game, "alarm"));
  EXPECT_TRUE(AIAgent::GameProperties().GetBool("alarm"));
  // The cook's "door" is "open", but the bosun's own bag has no such name, and a missing string
  // reads as empty.
  EXPECT_EQ(other->GetStringProperty(GamePropertyType::Character, "door"), "");

  // A value that the agent does not know as a kind. The write is logged and dropped, and reads
  // give the type's empty value: "" for a string, 0 for a number. The cook's own "door" must still
  // be "open" afterwards, which shows that an unknown kind does not fall back to the character's
  // bag.
  const auto unknown = static_cast<GamePropertyType>(7);
  agent->SetProperty(unknown, "door", "shut");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Unknown property type 7"), 1);
  EXPECT_EQ(agent->GetStringProperty(unknown, "door"), "");
  EXPECT_EQ(agent->GetIntProperty(unknown, "count"), 0);
  EXPECT_EQ(agent->GetStringProperty(GamePropertyType::Character, "door"), "open");
  AIAgent::GameProperties().SetProperty("alarm", false);  // the game bag outlives this test
}

// The conversation runner holds a character with an agent still and writes NPC scores into
// its bag.
class AgentInConversationTest : public testsupport::DialogRunnerTest {
 protected:
  // The base fixture sets up the scene first, since Record needs a live carrier to subscribe to.
  void SetUp() override {
    DialogRunnerTest::SetUp();
    Record(changed);
  }

  // An NPC whose rig walks and who has a behaviour agent.
  Character* AgentNpc(const std::string& archetype) {
    // Leaves `rig` and `agent` pointing at the NPC made last. A test with two such NPCs has to
    // save the first agent before it calls this again.
    engine::SceneObject* object = engine::SceneObject::Create(archetype);
    rig = object->AddComponent<WalkingRig>();
    auto* npc = object->AddComponent<Character>();
    npc->SetArchetype(archetype);
    agent = object->AddComponent<AIAgent>();
    return npc;
  }

  // Node 1 is the NPC's line and carries the score of +2 on "npc:trust"; node 2 is the player's
  // answer beneath it and carries none. A single pass through the opening line therefore adds
  // exactly 2.
  static std::string Briefing() {
    return "<Dialog id=\"3\"><Name>3_Briefing</Name><Roots>"
           "<DialogNode id=\"1\" player=\"false\"><NPC name=\"Captain\" gender=\"Male\"/>"
           "<LanguageSpecifications><LanguageSpecification language=\"english\"><Phrase>Ready?"
           "</Phrase></LanguageSpecification></LanguageSpecifications>"
           "<Scores><Score name=\"npc:trust\" value=\"2\"/></Scores><Children>"
           "<DialogNode id=\"2\" player=\"true\"><NPC name=\"Captain\" gender=\"Male\"/>"
           "<LanguageSpecifications><LanguageSpecification language=\"english\"><Phrase>Yes."
           "</Phrase></LanguageSpecification></LanguageSpecifications></DialogNode>"
           "</Children></DialogNode></Roots></Dialog>";
  }

  std::vector<Changed> changed;
  WalkingRig* rig = nullptr;
  AIAgent* agent = nullptr;
};

TEST_F(AgentInConversationTest, NpcScoresAddToTheAgentsWholeNumbersAndNeverReachThePlayer) {
  // AgentNpc is called once here, so `agent` stays the captain's for the whole test, also in the
  // rows where somebody else or nobody is current.
  Character* captain = AgentNpc("Captain");
  Character* cook = Npc("Cook");  // no agent
  Dialogs::DialogParser* parser = manager->Parser();
  ASSERT_NE(parser, nullptr);
  // `trustAfter` is the captain's total after the row, whoever the row's current character is.
  struct Case {
    Character* current;
    std::string type;
    int value;
    int trustAfter;
  };
  // The rows build on each other and must stay in this order: 0 + 2 = 2, 2 - 5 = -3, -3 + 1 = -2,
  // and then two rows that leave -2 alone. In the third row the type is "npc:trnpc:ust", which
  // becomes "trust" only when both markers are cut out; cutting just the leading one would write
  // to another name.
  const std::vector<Case> cases = {
      {captain, "npc:trust", 2, 2},
      {captain, "npc:trust", -5, -3},
      {captain,
       "npc:tr"
       "npc:ust",
       1, -2},                        // every "npc:" goes
      {cook, "npc:trust", 4, -2},     // a character without an agent: dropped
      {nullptr, "npc:trust", 4, -2},  // no current character: dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + std::to_string(c.value));
    parser->SetCharacter(c.current);
    parser->ParseScore(c.type, c.value);
    EXPECT_EQ(agent->Properties().GetInt("trust"), c.trustAfter);
  }
  // Scores marked "npc:" must not be passed on to the player, not even in the rows where no agent
  // could take them.
  EXPECT_TRUE(player->scores.empty());
  Frames(1, 0.1f);
  // Five scores were parsed but three are announced: the dropped rows change no bag, so they send
  // nothing. Each value is the running total.
  EXPECT_EQ(changed, (std::vector<Changed>{
                         {captain, "trust", 2}, {captain, "trust", -3}, {captain, "trust", -2}}));
}

TEST_F(AgentInConversationTest, AScoreOnALineCountsForTheNpcItIsSpokenWith) {
  Character* captain = AgentNpc("Captain");
  ASSERT_TRUE(manager->StartDialog(AddDialog(Briefing()), player, captain));
  // Gives the line time to be spoken and the bus time to deliver. The total of 2 and the single
  // message show that the score is counted once, however many frames the line lasts.
  Seconds(0.5f);
  EXPECT_EQ(agent->Properties().GetInt("trust"), 2);
  EXPECT_EQ(changed, (std::vector<Changed>{{captain, "trust", 2}}));
  EXPECT_TRUE(player->scores.empty());
}

TEST_F(AgentInConversationTest, AResumedConversationHoldsTheNpcAndTheEndReleasesIt) {
  Character* captain = AgentNpc("Captain");
  auto briefing = AddDialog(Briefing());
  ASSERT_TRUE(manager->StartDialog(briefing, player, captain));
  // A fresh start leaves the character as it is.
  EXPECT_EQ(rig->stops, 0);
  EXPECT_TRUE(agent->IsBrainTicking());
  // Pausing the conversation does not touch the brain either; the hold only comes with the next
  // start.
  manager->PauseDialog();
  EXPECT_TRUE(agent->IsBrainTicking());

  // Starting the same dialog again after a pause resumes it, and this is the path that stops the
  // rig and pauses the brain. The log line is expected once after two starts, so the first start
  // did not write it.
  ASSERT_TRUE(manager->StartDialog(briefing, player, captain));
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "DialogParser prevents movement while in dialog"),
            1);
  EXPECT_EQ(rig->stops, 1);
  EXPECT_FALSE(agent->IsBrainTicking());

  // The end resumes the brain but gives the rig no further order, so the stop count stays at 1.
  manager->EndDialog();
  EXPECT_TRUE(agent->IsBrainTicking());
  EXPECT_EQ(rig->stops, 1);
}

TEST_F(AgentInConversationTest, TheEndResumesEveryAgentOfAGroupConversation) {
  Character* captain = AgentNpc("Captain");
  // Saved now because the next AgentNpc call overwrites `agent` with the officer's.
  AIAgent* captainAgent = agent;
  Character* officer = AgentNpc("CO");
  Character* cook = Npc("Cook");
  // A fresh start does not pause anyone, so both brains are paused by hand to give the end
  // something to undo.
  captainAgent->PauseBrain();
  agent->PauseBrain();
  // The cook has no agent and stands between the two who do. The release must pass over him and
  // still reach the officer behind him.
  ASSERT_TRUE(manager->StartDialog(AddDialog(Briefing()), player,
                                   Dialogs::DialogManager::NpcList{captain, cook, officer}));
  manager->EndDialog();
  EXPECT_TRUE(captainAgent->IsBrainTicking());
  EXPECT_TRUE(agent->IsBrainTicking());
}

// ---- The agent in a running scene ----------------------------------------------------------

// A kernel of one root state that waits, with an exit event named `exitEvent` to a second state.
std::string WaitingKernel(const std::string& name, const std::string& exitEvent) {
  // State 1 is the root and the one that listens; the event moves the kernel to state 2, which has
  // no exit. Tests read the running state's name, "wait" or "gone", to tell whether the event was
  // acted on.
  return "<AIKernel><AllStates>"
         "<AIState><IsRootState>true</IsRootState><Name>wait</Name><Id>1</Id><Sequence>"
         "<AITaskWaitForYield><Name>hold</Name></AITaskWaitForYield></Sequence>"
         "<Exits><AIStateExitEvent><StateIds><StateId>2</StateId></StateIds><Name>go</Name>"
         "<EventName>" +
         exitEvent +
         "</EventName></AIStateExitEvent></Exits></AIState>"
         "<AIState><Name>gone</Name><Id>2</Id><Sequence><AITaskWaitForYield><Name>rest</Name>"
         "</AITaskWaitForYield></Sequence></AIState>"
         "</AllStates><Name>" +
         name + "</Name></AIKernel>";
}

// A hub, a learner and a cook with an agent; the kernels come from the mediator's text.
class AgentWorldTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    hub = engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    // Game time, and with it the agents' timers, advances only while the hub is running.
    hub->SetIsRunning(true);
    body = engine::SceneObject::Create("Player");
    control = body->AddComponent<PlayerControl>();
    control->debug = false;
    player = body->AddComponent<Player>();
    // Two kernels in one text: "Waiter" leaves its first state on "Called" and "Other" on "Shout".
    // The different event names let a test tell from the listener counts which kernel is attached.
    JSMediator::SetKernels(WaitingKernel("Waiter", "Called") + WaitingKernel("Other", "Shout"));
    // Comes after the text is set, so that the loader's next use reads these kernels and not ones
    // it already held.
    KernelLoader::Unload();
  }
  // The loader, the mediator's text and the time scale are static and outlive the fixture. Without
  // this, a test that failed with time standing still would stop the clock for the tests after it.
  void TearDown() override {
    KernelLoader::Unload();
    JSMediator::ResetToDefaults();
    engine::Time::SetTimeScale(1.0f);
    EngineTest::TearDown();
  }
  // The brain's name is set after the component is added but before any frame runs. That is early
  // enough, because the kernel is loaded at the agent's start, in the first frame.
  AIAgent* Agent(const std::string& name, const std::string& brain = "") {
    engine::SceneObject* object = engine::SceneObject::Create(name);
    object->AddComponent<Character>();
    auto* agent = object->AddComponent<AIAgent>();
    agent->brainName = brain;
    return agent;
  }
  // Records the firings an agent's listeners see, as "agent:event" words.
  void Listen(AIAgent* agent, const std::string& eventName) {
    // The agent pointer is captured by value, as the parameter is gone by the time an event fires.
    // `heard` is reached through the fixture and shared by all agents, so it also shows the order
    // in which they were called.
    agent->AddEventListener(eventName, [this, agent](const std::string& name) {
      heard.push_back(agent->Owner().Name() + ":" + name);
    });
  }

  BrisdalSim* hub = nullptr;
  engine::SceneObject* body = nullptr;
  PlayerControl* control = nullptr;
  Player* player = nullptr;
  std::vector<std::string> heard;
};

TEST_F(AgentWorldTest, TimersRunOnGameTimeWhichOnlyRunsWithTheSimulation) {
  struct World {
    const char* name;
    bool running;
    float timeScale;
    bool fires;
    bool kernelTicks;
  };
  // The rows differ in what stands still. Stopping the hub halts the timers but not the kernel,
  // while a time scale of 0 halts both. A row whose timer does not fire leaves it pending, with a
  // listener that still writes to `heard`. The next row's opening frame gives it only 0.1 of its
  // 1.0 seconds, too little to ring; a further running row at the end would have to allow for
  // those old bells.
  const World worlds[] = {
      {"running", true, 1.0f, true, true},
      {"hub stopped", false, 1.0f, false, true},
      {"time stands", true, 0.0f, false, false},
  };
  for (const World& world : worlds) {
    SCOPED_TRACE(world.name);
    AIAgent* agent = Agent(std::string("Cook ") + world.name, "Waiter");
    agent->debug = true;
    Listen(agent, "Bell");
    // The start happens in this frame under normal conditions. What it leaves in `heard` and
    // `debugInfo` is cleared, so that the checks see only what happens in the row's own world.
    Frames(1, 0.1f);
    heard.clear();
    agent->debugInfo.clear();
    hub->SetIsRunning(world.running);
    engine::Time::SetTimeScale(world.timeScale);
    agent->StartEventTimer("Bell", 1.0f);
    const float before = agent->GameTime();
    // Nine steps make 0.9 s, short of the 1.0 s due time. Three more make 1.2 s, which is past it
    // with room for float rounding in the summed steps.
    Frames(9, 0.1f);
    EXPECT_TRUE(heard.empty()) << "not due before a second of game time";
    Frames(3, 0.1f);
    EXPECT_EQ(heard.size(), world.fires ? 1u : 0u);
    EXPECT_EQ(agent->GameTime() > before, world.running && world.timeScale > 0);
    // With `debug` on, a ticking kernel fills `debugInfo`, so text appearing after the clear is
    // the sign that it ran.
    EXPECT_EQ(!agent->debugInfo.empty(), world.kernelTicks);
    // A fired timer is taken off the pending list; one that never came due stays on it.
    EXPECT_EQ(agent->TimedEvents().contains("Bell"), !world.fires);
    // Put back inside the loop, because the next row's agent needs a normal first frame to start
    // in.
    engine::Time::SetTimeScale(1.0f);
    hub->SetIsRunning(true);
  }
}

TEST_F(AgentWorldTest, ARestartMovesTheDueTimeAndStoppingWhatIsNotPendingChangesNothing) {
  AIAgent* agent = Agent("Cook");
  Listen(agent, "Bell");
  Frames(1, 0.1f);
  agent->StartEventTimer("Bell", 0.5f);
  Frames(3, 0.1f);
  // At 0.3 s the due time moves from 0.5 to 0.8 s. Four more steps reach 0.7 s, where the first
  // due time would have rung already and the second has not.
  agent->StartEventTimer("Bell", 0.5f);  // due again half a second from now
  Frames(4, 0.1f);
  EXPECT_TRUE(heard.empty());
  agent->StopEventTimer("Gong");
  // Reaches 0.9 s, past the moved due time. One ring shows that the restart replaced the pending
  // timer and did not add a second, and that stopping the unknown "Gong" left "Bell" alone.
  Frames(2, 0.1f);
  EXPECT_EQ(heard, (std::vector<std::string>{"Cook:Bell"}));
  // Started and stopped before any frame runs; half a second later the count is unchanged.
  agent->StartEventTimer("Bell", 0.2f);
  agent->StopEventTimer("Bell");
  Frames(5, 0.1f);
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(AgentWorldTest, TimerListenersMayStartAndStopTimersWhileTheDueOnesFire) {
  AIAgent* agent = Agent("Cook");
  Frames(1, 0.1f);
  int bells = 0;
  int gongs = 0;
  // The bell rings every half second by restarting itself, and silences the gong due with it.
  agent->AddEventListener("Bell", [&](const std::string&) {
    ++bells;
    // The fired entry has to be off the pending list before its listeners run. If it were erased
    // afterwards, this restart would be erased with it and the bell would ring once only.
    agent->StartEventTimer("Bell", 0.5f);
    // Both timers are due in the same frame, and the bell's comes first. The agent must therefore
    // check that each due timer is still pending right before it fires, or the gong would sound
    // from a list taken earlier.
    agent->StopEventTimer("Gong");
  });
  agent->AddEventListener("Gong", [&](const std::string&) { ++gongs; });
  agent->StartEventTimer("Bell", 0.5f);
  agent->StartEventTimer("Gong", 0.5f);
  // Sixteen steps make 1.6 s, which holds three half-second intervals but not a fourth.
  Frames(16, 0.1f);
  EXPECT_EQ(bells, 3) << "each restart from the listener stands";
  EXPECT_EQ(gongs, 0) << "a timer stopped by an earlier listener does not fire";
}

TEST_F(AgentWorldTest, ListenersTakenOffOrAddedDuringAFiringAreNotCalledInIt) {
  AIAgent* agent = Agent("Cook");
  std::vector<std::string> calls;
  int late = 0;
  // These two are only used for their addresses, which serve as the owner keys that
  // RemoveEventListener looks for. They must stay alive and distinct while registered; their
  // values are not read.
  const int first = 0;
  const int second = 0;
  agent->AddEventListener(
      "Call",
      [&](const std::string&) {
        calls.push_back("first");
        // Removes a listener that is still waiting its turn in the same firing, and the next line
        // adds one to the same list. Walking the live list by iterator would break on either, and
        // walking a plain copy would still call "second".
        agent->RemoveEventListener("Call", &second);
        agent->AddEventListener("Call", [&](const std::string&) { ++late; });
      },
      &first);
  agent->AddEventListener(
      "Call", [&](const std::string&) { calls.push_back("second"); }, &second);
  agent->FireEvent("Call");
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  EXPECT_EQ(late, 0);
  agent->FireEvent("Nobody");  // a name without listeners does nothing
}

TEST_F(AgentWorldTest, ACallbackAddedTwiceIsCalledTwiceAndRemovedOneAtATime) {
  AIAgent* agent = Agent("Cook");
  int calls = 0;
  const int owner = 0;
  // The same name and owner twice makes two registrations, not one that is replaced.
  for (int i = 0; i < 2; ++i)
    agent->AddEventListener(
        "Call", [&](const std::string&) { ++calls; }, &owner);
  agent->FireEvent("Call");
  EXPECT_EQ(calls, 2);
  // Takes off one of the two, so the next firing adds a single call: 2 + 1 = 3.
  agent->RemoveEventListener("Call", &owner);
  agent->FireEvent("Call");
  EXPECT_EQ(calls, 3);
  agent->RemoveEventListener("Call", &owner);
  // Nothing is left to remove at this second call, which must do nothing; the count then stays at
  // 3.
  agent->RemoveEventListener("Call", &owner);
  agent->FireEvent("Call");
  EXPECT_EQ(calls, 3);
}

TEST_F(AgentWorldTest, ATapReachesItsOwnAgentAndAGlobalEventEveryAgent) {
  AIAgent* cook = Agent("Cook");
  AIAgent* bosun = Agent("Bosun");
  for (AIAgent* agent : {cook, bosun}) {
    Listen(agent, AIAgent::TOUCH_TAP);
    Listen(agent, "Alarm");
  }
  // The bosun listens for the same tap event but is not called, as a tap is fired on the touched
  // agent alone.
  cook->OnTap();
  EXPECT_EQ(heard, (std::vector<std::string>{"Cook:TouchTap"}));
  heard.clear();
  // Called on one agent, a global event reaches that agent too and the others in creation order.
  // The static form gives the same result without needing an agent at hand.
  cook->FireGlobalEvent("Alarm");
  AIAgent::FireGlobalEventStatic("Alarm");
  EXPECT_EQ(heard,
            (std::vector<std::string>{"Cook:Alarm", "Bosun:Alarm", "Cook:Alarm", "Bosun:Alarm"}));
}

TEST_F(AgentWorldTest, AGlobalEventSkipsAnAgentDestroyedByAnEarlierListener) {
  // The cook must be created first: agents are called in creation order, and his listener has to
  // run before the bosun's turn. A firing that went through a list of plain pointers without
  // checking them again would then touch a destroyed agent.
  AIAgent* cook = Agent("Cook");
  AIAgent* bosun = Agent("Bosun");
  Listen(bosun, "Alarm");
  cook->AddEventListener(
      "Alarm", [&](const std::string&) { engine::Engine::DestroyImmediate(&bosun->Owner()); });
  AIAgent::FireGlobalEventStatic("Alarm");
  EXPECT_TRUE(heard.empty());
}

TEST_F(AgentWorldTest, ATransplantTakesTheOldKernelsListenersOffAndStartsTheNewOne) {
  AIAgent* agent = Agent("Cook", "Waiter");
  Frames(1, 0.1f);
  AIKernel* old = agent->Brain();
  ASSERT_NE(old, nullptr);
  // The exit event of the root state is registered on the agent like any other listener, so the
  // count shows whether the kernel is attached.
  EXPECT_EQ(agent->ListenerCount("Called"), 1u);

  agent->PerformBrainTransplant(nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Lobotimization is not supported"), 1);
  // A null kernel is refused with an error and the old one stays in place, its listeners included.
  EXPECT_EQ(agent->Brain(), old);

  agent->PerformBrainTransplant(KernelLoader::Instance().GetKernel("Other"));
  ASSERT_NE(agent->Brain(), nullptr);
  EXPECT_EQ(agent->Brain()->Name, "Other");
  EXPECT_EQ(agent->ListenerCount("Called"), 0u) << "the old kernel no longer answers";
  EXPECT_EQ(agent->ListenerCount("Shout"), 1u);
  // No frame has run since the transplant, yet the root state already has its first task: the new
  // kernel is started within the call.
  EXPECT_EQ(agent->Brain()->runningStates[0]->CurrentSequenceTask->Name, "hold");
  // The event only marks the exit; the change of state happens when the kernel ticks, hence the
  // two frames before the check.
  agent->FireEvent("Shout");
  Frames(2, 0.1f);
  EXPECT_EQ(agent->Brain()->runningStates[0]->Name, "gone");

  // ResetBrain loads by `brainName`, not by the name of the running kernel. With "Other" in place
  // and "Waiter" written here, the reset gives a "Waiter".
  agent->brainName = "Waiter";
  agent->ResetBrain();
  EXPECT_EQ(agent->Brain()->Name, "Waiter");
  EXPECT_EQ(agent->Brain()->runningStates[0]->Name, "wait") << "a fresh copy starts anew";
  EXPECT_EQ(agent->ListenerCount("Shout"), 0u);
  Frames(1, 0.1f);  // the replaced kernels go at the next frame
}

TEST_F(AgentWorldTest, TheResetFlagResetsTheBrainAtTheNextFrame) {
  AIAgent* agent = Agent("Cook", "Waiter");
  Frames(1, 0.1f);
  agent->FireEvent("Called");
  Frames(2, 0.1f);
  ASSERT_EQ(agent->Brain()->runningStates[0]->Name, "gone");
  // The flag is picked up and cleared by the next frame, so setting it once resets the brain once.
  // "Waiter" had moved on to "gone", and only a fresh copy would be back in "wait".
  agent->resetBrain = true;
  Frames(1, 0.1f);
  EXPECT_FALSE(agent->resetBrain);
  EXPECT_EQ(agent->Brain()->runningStates[0]->Name, "wait");
}

TEST_F(AgentWorldTest, ABrainPausedBeforeTheStartRunsFromItsRootsOnceResumed) {
  AIAgent* agent = Agent("Cook", "Waiter");
  agent->PauseBrain();
  Frames(1, 0.1f);
  ASSERT_NE(agent->Brain(), nullptr);
  EXPECT_TRUE(agent->Brain()->isPaused);
  // Fired once, while paused, and not again after the resume. The state still becomes "gone" then,
  // so the paused kernel keeps the event and acts on it when it ticks.
  agent->FireEvent("Called");
  Frames(2, 0.1f);
  EXPECT_EQ(agent->Brain()->runningStates[0]->Name, "wait") << "paused: no state change";
  agent->ResumeBrain();
  Frames(2, 0.1f);
  EXPECT_EQ(agent->Brain()->runningStates[0]->Name, "gone");
}

TEST_F(AgentWorldTest, TheLockHoldsWritesToTheCurrentPlayerUntilItIsReleased) {
  // Creating a second Player makes it the one Player::Instance() returns, which the last step and
  // the final check rely on.
  Player* other = engine::SceneObject::Create("Visitor")->AddComponent<Player>();
  AIAgent* agent = Agent("Cook");
  struct Step {
    const char* what;
    std::function<void()> act;
    Player* current;
  };
  // Each step starts from the state the one before left. A write under the lock is kept aside and
  // applied by the release; a release without a lock changes nothing. Releasing when nothing was
  // written applies the empty kept value, so the current player becomes null. The tap then finds
  // no current player and takes the instance.
  const std::vector<Step> steps = {
      {"plain write", [&] { agent->SetCurrentPlayer(player); }, player},
      {"lock", [&] { agent->LockToCurrentPlayer(true); }, player},
      {"write while locked", [&] { agent->SetCurrentPlayer(other); }, player},
      {"release", [&] { agent->LockToCurrentPlayer(false); }, other},
      {"release again", [&] { agent->LockToCurrentPlayer(false); }, other},
      {"lock, nothing written", [&] { agent->LockToCurrentPlayer(true); }, other},
      {"release without a write", [&] { agent->LockToCurrentPlayer(false); }, nullptr},
      {"a tap falls back to the instance", [&] { agent->OnTap(); }, other},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(agent->CurrentPlayer(), step.current);
  }
  EXPECT_EQ(Player::Instance(), other);
}

TEST_F(AgentWorldTest, TheStartMakesTheLearnerCurrent) {
  AIAgent* agent = Agent("Cook");
  EXPECT_EQ(agent->CurrentPlayer(), nullptr);
  Frames(1, 0.1f);
  EXPECT_EQ(agent->CurrentPlayer(), player);
}

TEST_F(AgentWorldTest, TraceLevelsGateTheStartAndEventLines) {
  struct Case {
    AIAgent::TraceLevel level;
    bool startLine;
    bool eventLines;
  };
  const Case cases[] = {
      {AIAgent::TraceLevel::Warning, false, false},
      {AIAgent::TraceLevel::Info, true, false},
      {AIAgent::TraceLevel::Verbose, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.level));
    // Lines from the row before would satisfy the checks below, so the log starts empty for each
    // level.
    log.Clear();
    AIAgent* agent = Agent("Cook", "Waiter");
    // Must be set before the first frame, in which the start writes the kernel line.
    agent->logTraceLevel = c.level;
    Frames(1, 0.1f);
    const int owner = 0;
    agent->AddEventListener(
        "Ping", [](const std::string&) {}, &owner);
    // The event needs a listener here, and that listener an owner, so that adding, firing and
    // removing each get their chance to log.
    agent->FireEvent("Ping");
    agent->RemoveEventListener("Ping", &owner);
    EXPECT_EQ(log.Contains("LOADED KERNEL: Waiter"), c.startLine);
    for (const char* line :
         {"Adding Event Listener: Ping", "Firing Event: Ping", "Removing Event Listener: Ping"})
      EXPECT_EQ(log.Contains(line), c.eventLines) << line;
  }
}

TEST_F(AgentWorldTest, TouchEndIsLoggedAndNoDragStartsOnACharacter) {
  AIAgent* agent = Agent("Cook");
  agent->OnTouchEnd();
  EXPECT_TRUE(log.Contains("ONTOUCHEND: Cook"));
  EXPECT_FALSE(agent->OnStartDrag());
}

TEST_F(AgentWorldTest, LookingGoesThroughTheRigAtTheLearnersView) {
  AIAgent* bare = engine::SceneObject::Create("Buoy")->AddComponent<AIAgent>();
  bare->brainName = "";
  bare->StartLookAt("player");
  bare->StopLookAt();
  // One error from StartLookAt and one from StopLookAt.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Need CharacterSetup to do that!"), 2);
  EXPECT_EQ(bare->CurrentPlayer(), nullptr) << "nothing changes without a rig";

  AIAgent* agent = Agent("Cook");
  Frames(1, 0.1f);
  // Agent() adds no rig itself, but one is expected on the object once the first frame has run.
  CharacterSetup* rig = agent->Owner().GetComponent<CharacterSetup>();
  ASSERT_NE(rig, nullptr);
  // The start made the learner current. That is undone here so that it shows which of the two
  // calls below adopts a player.
  agent->SetCurrentPlayer(nullptr);
  agent->StartLookAt("Galley");  // any name looks at the learner, but only "player" adopts one
  EXPECT_EQ(agent->CurrentPlayer(), nullptr);
  EXPECT_EQ(rig->CurrentLookAtTransform(), player->GetLookAt());
  // The name is matched regardless of case, like the "player" of a navigation target.
  agent->StartLookAt("PLAYER");
  EXPECT_EQ(agent->CurrentPlayer(), player);
  agent->StopLookAt();
  EXPECT_EQ(rig->CurrentLookAtTransform(), nullptr);
}

TEST_F(AgentWorldTest, DialogsAreSwitchedOnTheCharacter) {
  AIAgent* agent = Agent("Cook");
  auto* character = agent->Owner().GetComponent<Character>();
  agent->EnableDialog("");
  EXPECT_TRUE(character->CanTalk());
  agent->DisableDialog();
  EXPECT_FALSE(character->CanTalk());
  AIAgent* bare = engine::SceneObject::Create("Buoy")->AddComponent<AIAgent>();
  bare->EnableDialog("");
  // Without a Character there is nothing to switch, so the call logs an error and returns.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Need Character"), 1);
}

TEST_F(AgentWorldTest, ThePlayerKindMeansTheCurrentLearnersBag) {
  AIAgent* agent = Agent("Cook");
  ASSERT_NE(player->Properties(), nullptr);
  // No frame has run, so the start has not made anyone current yet, and the write still lands in
  // the learner's bag.
  agent->SetProperty(GamePropertyType::Player, "badge", "gold");
  agent->SetProperty(GamePropertyType::Player, "heat", 1.5f);
  EXPECT_EQ(player->Properties()->GetString("badge"), "gold");
  EXPECT_EQ(agent->GetStringProperty(GamePropertyType::Player, "badge"), "gold");
  EXPECT_FLOAT_EQ(agent->GetFloatProperty(GamePropertyType::Player, "heat"), 1.5f);
  // The kinds do not fall through to each other: a name written to the player's bag is not seen in
  // the character's.
  EXPECT_EQ(agent->GetStringProperty(GamePropertyType::Character, "badge"), "");
}

// ---- Navigation ----------------------------------------------------------------------------

// A rig that records the walking orders it gets.
class OrderedRig : public CharacterSetup {
 public:
  void MoveToNavigationTarget(const engine::Vector3& target) override {
    orders.push_back("to " + Text(target));
  }
  void MoveToNavigationTargetAndAlign(engine::Transform* trans) override {
    orders.push_back("align with " + (trans ? trans->Owner().Name() : std::string("nothing")));
  }
  void MoveToNavigationTargetAndAlign(const engine::Vector3& target,
                                      const engine::Vector3& dir) override {
    orders.push_back("to " + Text(target) + " facing " + Text(dir));
  }
  // Each part is cut toward zero, so 1.9 and 1 give the same text. The expected orders are exact
  // only because the scene uses whole-number positions.
  static std::string Text(const engine::Vector3& v) {
    auto one = [](float f) { return std::to_string(static_cast<int>(f)); };
    return one(v.x) + "," + one(v.y) + "," + one(v.z);
  }
  std::vector<std::string> orders;
};

// A waypoint graph with a counter and a door, the learner, and a cook with a recording rig.
class AgentNavigationTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The graph's scene comes first: loading it replaces the scenes before it.
    graph = testsupport::LoadWaypointScene({{"Counter", {4, 0, 0}, {{"alias", "Counter"}}},
                                            {"Door", {0, 0, 6}, {{"alias", "Door"}}}})
                ->GetComponent<NavigationNodes>();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    learner = engine::SceneObject::Create("Learner");
    learner->GetTransform().SetPosition({1, 0, 1});
    // The learner is a plain object without a Player component; "player" as a navigation target is
    // resolved through this reference.
    PlayerEntity::Instance().playerReference = learner;
    engine::SceneObject* cook = engine::SceneObject::Create("Cook");
    rig = cook->AddComponent<OrderedRig>();
    agent = cook->AddComponent<AIAgent>();
    agent->brainName = "";
    Frames(1);
    counter = graph->FindNodeByAlias("Counter");
    door = graph->FindNodeByAlias("Door");
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(door, nullptr);
  }

  NavigationNodes* graph = nullptr;
  NavigationNode* counter = nullptr;
  NavigationNode* door = nullptr;
  engine::SceneObject* learner = nullptr;
  OrderedRig* rig = nullptr;
  AIAgent* agent = nullptr;
};

TEST_F(AgentNavigationTest, AnAliasTargetsAFreeWaypointAndRegistersTheAgentThere) {
  EXPECT_EQ(agent->NavNodesManager(), graph);
  ASSERT_TRUE(agent->SetNavigationTarget("Counter", true));
  EXPECT_EQ(agent->CurrentNavigationNode(), counter);
  EXPECT_TRUE(counter->HasAgent(agent));
  EXPECT_EQ(agent->CurrentNavigationTransform(), &counter->Owner().GetTransform());
  EXPECT_TRUE(agent->alignWithTarget);

  // The facing is off unless it is asked for, so this call also clears the one set for the
  // counter.
  ASSERT_TRUE(agent->SetNavigationTarget("Door"));
  EXPECT_FALSE(counter->HasAgent(agent)) << "the old waypoint is left";
  EXPECT_TRUE(door->HasAgent(agent));
  EXPECT_FALSE(agent->alignWithTarget);

  // A failed lookup must come before any change, otherwise the agent would be signed off at the
  // door and left without a target.
  EXPECT_FALSE(agent->SetNavigationTarget("Bridge"));
  EXPECT_EQ(agent->CurrentNavigationNode(), door) << "an unknown alias keeps the old target";
  EXPECT_TRUE(door->HasAgent(agent));
  EXPECT_EQ(agent->CurrentNavigationTransform(), &door->Owner().GetTransform());
}

TEST_F(AgentNavigationTest, ThePlayerInAnyCaseIsTheLearnersObjectWhateverTheGraphKnows) {
  ASSERT_TRUE(agent->SetNavigationTarget("Door", true));
  for (const char* name : {"Player", "PLAYER", "player"}) {
    SCOPED_TRACE(name);
    // No facing is passed here, and for an alias that would switch alignment off. For the player
    // it stays on, since only the transform is replaced.
    EXPECT_TRUE(agent->SetNavigationTarget(name));
    EXPECT_EQ(agent->CurrentNavigationTransform(), &learner->GetTransform());
    EXPECT_EQ(agent->CurrentNavigationNode(), door) << "the waypoint and the facing stay";
    EXPECT_TRUE(agent->alignWithTarget);
  }
}

TEST_F(AgentNavigationTest, APointLeavesTheWaypointAndTakesAnOptionalFacing) {
  ASSERT_TRUE(agent->SetNavigationTarget("Counter", true));
  EXPECT_TRUE(agent->SetNavigationTargetAndDir({2, 0, 3}, {0, 0, 1}));
  EXPECT_FALSE(counter->HasAgent(agent));
  // After a point target the node pointer alone does not tell that the agent is at a waypoint;
  // HasAgent and the null transform do.
  EXPECT_EQ(agent->CurrentNavigationNode(), counter) << "the reference itself stays";
  EXPECT_EQ(agent->CurrentNavigationTransform(), nullptr);
  EXPECT_FALSE(agent->alignWithTarget);
  ASSERT_TRUE(agent->CurrentNavigationDirection.has_value());
  // The type is written out to settle which overload of SetNavigationTarget is meant. Leaving the
  // direction out clears the one stored by the call before.
  EXPECT_TRUE(agent->SetNavigationTarget(engine::Vector3{2, 0, 3}));
  EXPECT_FALSE(agent->CurrentNavigationDirection.has_value());
}

TEST_F(AgentNavigationTest, TheRigIsSentToTheTargetAsItWasGiven) {
  struct Case {
    const char* what;
    std::function<void()> target;
    const char* order;
  };
  // The rows share one agent and run in order: the learner row expects "facing 1,0,0" only because
  // the row before it stored that direction. "NavigationNode_0" is the counter's object, the first
  // waypoint of the scene.
  const Case cases[] = {
      {"waypoint with its facing", [&] { agent->SetNavigationTarget("Counter", true); },
       "align with NavigationNode_0"},
      {"waypoint", [&] { agent->SetNavigationTarget("Door"); }, "to 0,0,6"},
      {"point",
       [&] {
         agent->SetNavigationTarget(engine::Vector3{2, 0, 3});
       },
       "to 2,0,3"},
      {"point with a facing",
       [&] {
         agent->SetNavigationTargetAndDir({2, 0, 3}, {1, 0, 0});
       },
       "to 2,0,3 facing 1,0,0"},
      // The learner replaces only the object: the facing given before stays.
      {"learner", [&] { agent->SetNavigationTarget("player"); }, "to 1,0,1 facing 1,0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row must produce exactly one order, so those of earlier rows are removed first.
    rig->orders.clear();
    c.target();
    agent->MoveToNavigationTarget();
    EXPECT_EQ(rig->orders, (std::vector<std::string>{c.order}));
  }
  AIAgent* bare = engine::SceneObject::Create("Buoy")->AddComponent<AIAgent>();
  bare->MoveToNavigationTarget();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Need CharacterSetup to navigate!"), 1);
}

TEST_F(AgentNavigationTest, WithoutAGraphNoAliasIsFound) {
  // A new agent is made after the graph is gone, because the fixture's own agent had already found
  // it. The alias lookup then fails with a log line, while "Player" still works, as it needs no
  // graph.
  engine::Engine::DestroyImmediate(&graph->Owner());
  AIAgent* newcomer = engine::SceneObject::Create("Bosun")->AddComponent<AIAgent>();
  newcomer->brainName = "";
  EXPECT_FALSE(newcomer->SetNavigationTarget("Counter"));
  EXPECT_TRUE(log.Contains("No waypoint graph"));
  EXPECT_TRUE(newcomer->SetNavigationTarget("Player"));
}

}  // namespace
}  // namespace Core
