/*
 * Runs the behaviour tasks one by one against small scenes and checks their status and what they
 * leave behind. Most tests bind a task to a cook's agent, call Enter, Tick and Exit by hand in the
 * order of a state, and then read the journals that the doubles keep. Messages pile up in the bus
 * and reach the tests only when it is updated, directly or by running frames. Conversations use a
 * real dialog runner. Walks use rigs that jump to their target, so that queues settle within a few
 * checks.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "characters/ai_agent.h"
#include "characters/ai_kernel.h"
#include "characters/ai_mouse_pointer.h"
#include "characters/character.h"
#include "characters/character_icons.h"
#include "characters/character_setup.h"
#include "characters/mindset.h"
#include "characters/mindsets.h"
#include "characters/navigation_node.h"
#include "characters/queue_navigation_node.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/dialog_parser.h"
#include "dialogs/storyline.h"
#include "engine/core/named_message.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh_agent.h"
#include "foundation/texts.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/player_entity.h"
#include "player/pointer.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/dialog_runner_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/waypoint_scene.h"
#include "ui/widgets/combat_text_spawner.h"
#include "ui/widgets/floating_text_spawner.h"
#include "ui/widgets/map_base.h"

namespace Core {
namespace {

using MessageSystem::Message;

// A rig that walks: counts the requests to stop.
class WalkingRig : public CharacterSetup {
 public:
  // Only counted: a test asks whether the order arrived, and nothing has to move for that.
  void StopMoving() override { ++stops; }
  // Notes whether a usable getter came along, since an empty one would mean that no target was
  // found.
  void StartLookAt(LookAtGetter getter) override { looks.push_back(getter ? "getter" : "none"); }
  void StopLookAt() override { looks.push_back("stop"); }
  int stops = 0;
  std::vector<std::string> looks;
};

// Answers the named message "TasksTestWave": notes the argument it got ("none", "agent" or its
// type).
class Waver : public engine::Component {
 public:
  std::vector<std::string> calls;
};

// Runs while the program's statics are set up, so the name is known to the registry before a test
// begins.
const bool kWaverRegistered = [] {
  engine::NamedMessages::Register<Waver>("TasksTestWave", [](Waver& w, const engine::Value& v) {
    const auto* object = v.TryGet<engine::Ref<engine::Object>>();
    // An agent arrives as a reference to a general engine object, so its real type has to be asked
    // for. Anything that is not an agent falls through to its type name, which makes a wrong
    // argument readable in a failed test.
    const bool agent = object != nullptr && dynamic_cast<AIAgent*>(object->Get()) != nullptr;
    w.calls.push_back(v.IsNone() ? "none" : agent ? "agent" : v.TypeName());
  });
  return true;
}();

class RecordingMap : public MapBase {
 public:
  // The icon is noted only if one was given, so the plain "add Cook" proves that the task passed
  // none.
  void AddCharacter(Character* character, const std::string& icon) override {
    calls.push_back("add " + character->Owner().Name() + (icon.empty() ? "" : " " + icon));
  }
  void RemoveCharacter(Character* character) override {
    calls.push_back("remove " + character->Owner().Name());
  }
  std::vector<std::string> calls;
};

class FeedbackStoryline : public Storyline {
 public:
  // Keeps the text instead of showing it, so a test needs no user interface.
  void ShowFeedback(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

// One NPC with an agent, a walking rig and a character, and a bus that the test pumps by hand.
class AITaskTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    (void)kWaverRegistered;
    // The bus is reached through the carrier, so it has to exist before a test listens or a task
    // sends.
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    npc = engine::SceneObject::Create("Cook");
    rig = npc->AddComponent<WalkingRig>();
    character = npc->AddComponent<Character>();
    agent = npc->AddComponent<AIAgent>();
    agent->brainName.clear();
  }

  // Binds the task to the fixture's agent and to a state of its own.
  template <class T>
  T& Bound(T& task) {
    task.SetAgent(agent);
    // The tasks of one test share one state. A pop can therefore take back what a push of another
    // task left, as both are filed under the same state.
    task.OwnerState = &state;
    return task;
  }
  // Enter, Tick, Exit in a row, as a state's enter and exit sequences run a task.
  static Status RunOnce(AITask& task) {
    // Exit runs whatever Tick returned, so a failed task is cleaned up like a finished one.
    task.Enter();
    const Status status = task.Tick();
    task.Exit();
    return status;
  }

  void Listen(Message::Type type) {
    DataCarrier::Instance().MessageBus().Register(
        type, [this, type](const MessageSystem::MessageData& data) {
          // The type is captured at registration, because the payload does not tell which message
          // it came with. Arrivals are kept in order over all listened types.
          sent.push_back({type, data});
        });
  }
  // Until this runs, a sent message is not in the list, even though the task has returned.
  static void Pump() { DataCarrier::Instance().MessageBus().Update(); }

  FeedbackStoryline* MakeStoryline() {
    // A storyline test needs the hub as well, so both are made here. Tests that want to see a task
    // without them simply call this late or not at all.
    engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    auto* storyline = engine::SceneObject::Create("Story")->AddComponent<FeedbackStoryline>();
    storyline->debugLevel = Storyline::TraceLevel::Off;
    return storyline;
  }

  struct Sent {
    Message::Type type;
    // Kept as it came, so each test casts it to the exact type that it expects.
    std::any data;
  };
  std::vector<Sent> sent;
  engine::SceneObject* npc = nullptr;
  WalkingRig* rig = nullptr;
  Character* character = nullptr;
  AIAgent* agent = nullptr;
  AIState state;
};

TEST_F(AITaskTest, TagTasksAddOnceAndRemoveTheFirstOccurrence) {
  // "Busy" stands twice and "Hungry" is there already. Adding "Hungry" must change nothing,
  // "Tired" goes to the end, and removing "Busy" takes the first one only, which leaves Hungry,
  // Busy, Tired.
  character->Tags = {"Busy", "Hungry", "Busy"};
  AITaskAddTag add;
  add.Tag = "Hungry";
  EXPECT_EQ(RunOnce(Bound(add)), Status::Success);
  add.Tag = "Tired";
  // The task keeps its agent from the first Bound, so it can run again as it is.
  RunOnce(add);
  AITaskRemoveTag remove;
  remove.Tag = "Busy";
  EXPECT_EQ(RunOnce(Bound(remove)), Status::Success);
  EXPECT_EQ(character->Tags, (std::vector<std::string>{"Hungry", "Busy", "Tired"}));
}

TEST_F(AITaskTest, MinimapTasksAddWithoutIconAndRemoveWhenTheHubHasAMap) {
  AITaskAddToMinimap add;
  AITaskRemoveFromMinimap remove;
  EXPECT_EQ(RunOnce(Bound(add)), Status::Success) << "no hub: nothing to add to";
  auto* hub = engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
  auto* map = engine::SceneObject::Create("Map")->AddComponent<RecordingMap>();
  hub->SetMiniMap(engine::Ref<MapBase>(map));
  RunOnce(add);
  EXPECT_EQ(RunOnce(Bound(remove)), Status::Success);
  // The add made before the hub existed is not made up for later, so one entry for each task is
  // all there is.
  EXPECT_EQ(map->calls, (std::vector<std::string>{"add Cook", "remove Cook"}));
}

TEST_F(AITaskTest, CallbackReachesOnlyRegisteredNamesOnItsTarget) {
  FeedbackStoryline* storyline = MakeStoryline();
  auto* onStory = storyline->Owner().AddComponent<Waver>();
  auto* onNpc = npc->AddComponent<Waver>();
  engine::SceneObject* hand = engine::SceneObject::Create("Hand");
  // A child with its own Waver shows that the call goes down the tree and does not stop at the NPC
  // itself.
  hand->SetParent(npc);
  auto* onHand = hand->AddComponent<Waver>();

  // Lists the expected calls on the three receivers, so that each row also proves who was not
  // reached.
  struct Case {
    const char* target;
    const char* method;
    Status status;
    std::vector<std::string> npc, hand, story;
  };
  const Case cases[] = {
      {"", "TasksTestWave", Status::Failed, {}, {}, {}},
      {"NPC", "", Status::Failed, {}, {}, {}},
      {"NPC", "TasksTestWave", Status::Success, {"none"}, {"none"}, {}},
      {"Storyline", "TasksTestWave", Status::Success, {}, {}, {"agent"}},
      {"Kitchen", "TasksTestWave", Status::Success, {}, {}, {}},
      // A name that no component type answers is not looked up by any other means.
      {"NPC", "Destroy", Status::Success, {}, {}, {}},
  };
  for (const Case& c : cases) {
    // The receivers live through all rows, so their notes are emptied before each one.
    onNpc->calls.clear();
    onHand->calls.clear();
    onStory->calls.clear();
    AITaskCallback task;
    task.Target = c.target;
    task.Method = c.method;
    EXPECT_EQ(RunOnce(Bound(task)), c.status) << c.target << "/" << c.method;
    EXPECT_EQ(onNpc->calls, c.npc) << c.target << "/" << c.method;
    EXPECT_EQ(onHand->calls, c.hand) << c.target << "/" << c.method;
    EXPECT_EQ(onStory->calls, c.story) << c.target << "/" << c.method;
  }
  EXPECT_TRUE(log.Contains("no component answers 'Destroy'"));
  // Had the name reached the engine's own method, the object would be waiting for its destruction
  // now.
  EXPECT_FALSE(npc->IsDestroyPending());
}

TEST_F(AITaskTest, CursorTasksUseTheStorylinesImagesAndTheStatesOwnEntries) {
  FeedbackStoryline* storyline = MakeStoryline();
  storyline->cursorTalk = testsupport::NamedSprite("bubble");
  testsupport::CursorJournal drawn;
  Pointer::Config::CursorChangeHandlers::Add(&drawn);

  AITaskChangeMousePointer change;
  change.MousePointer = "TalkBubble";
  EXPECT_EQ(RunOnce(Bound(change)), Status::Success);
  // Close to the name of a cursor, but not one: the image from the step before is dropped by a
  // reset and not kept.
  change.MousePointer = "Talk";
  RunOnce(change);
  EXPECT_EQ(drawn.calls, (std::vector<std::string>{"set bubble", "reset"}));
  EXPECT_TRUE(log.Contains("Couldn't find cursor sprite Talk"));

  drawn.calls.clear();
  AITaskPushMousePointer push;
  AITaskPopMousePointer pop;
  push.MousePointer = pop.MousePointer = "TalkBubble";
  RunOnce(Bound(push));
  ASSERT_EQ(AIMousePointer::Stack().size(), 1u);
  EXPECT_EQ(AIMousePointer::Stack()[0].State, &state);
  // A name without an image must leave the entry where it is, so the valid pop afterwards still
  // finds it.
  pop.MousePointer = "NoSuchImage";
  RunOnce(Bound(pop));
  EXPECT_EQ(AIMousePointer::Stack().size(), 1u) << "a name without image pops nothing";
  pop.MousePointer = "TalkBubble";
  RunOnce(pop);
  EXPECT_TRUE(AIMousePointer::Stack().empty());
  EXPECT_EQ(drawn.calls, (std::vector<std::string>{"set bubble", "reset"}));
  // The journal is a local of this test, so its address has to leave the handler list before the
  // test ends.
  Pointer::Config::CursorChangeHandlers::Remove(&drawn);
}

TEST_F(AITaskTest, FireEventAndIdleActThroughTheAgent) {
  std::vector<std::string> fired;
  agent->AddEventListener("Wave", [&](const std::string& name) { fired.push_back(name); });
  AITaskFireEvent fire;
  fire.EventName = "Wave";
  EXPECT_EQ(RunOnce(Bound(fire)), Status::Success);
  EXPECT_EQ(fired, std::vector<std::string>{"Wave"});

  AITaskIdle idle;
  Bound(idle).Enter();
  // Counted before Tick is called, which shows that the order comes from Enter.
  EXPECT_EQ(rig->stops, 1);
  EXPECT_EQ(idle.Tick(), Status::Success);
}

TEST_F(AITaskTest, AgentOrdersReachTheAgent) {
  // A second agent in the scene shows the difference between a global event and one fired on the
  // agent alone.
  auto* other = engine::SceneObject::Create("Deckhand")->AddComponent<AIAgent>();
  other->brainName.clear();
  std::vector<std::string> heard;
  // The agent is captured by value, since the loop variable changes, and the list by reference,
  // since both listeners write into it.
  for (AIAgent* a : {agent, other})
    a->AddEventListener("ShiftOver", [&heard, a](const std::string& name) {
      heard.push_back(a->Owner().Name() + " " + name);
    });
  AITaskFireGlobalEvent global;
  global.EventName = "ShiftOver";
  EXPECT_EQ(RunOnce(Bound(global)), Status::Success);
  EXPECT_EQ(heard, (std::vector<std::string>{"Cook ShiftOver", "Deckhand ShiftOver"}));

  AITaskStartEventTimer start;
  start.EventName = "Break";
  start.Time = 3;
  EXPECT_EQ(RunOnce(Bound(start)), Status::Success);
  // Only the entry is checked; no time passes here, so the timer of 3 does not run out before it
  // is stopped.
  EXPECT_EQ(agent->TimedEvents().count("Break"), 1u);
  AITaskStopEventTimer stop;
  stop.EventName = "Break";
  EXPECT_EQ(RunOnce(Bound(stop)), Status::Success);
  EXPECT_EQ(agent->TimedEvents().count("Break"), 0u);

  AITaskEnableDialog enable;
  AITaskDisableDialog disable;
  RunOnce(Bound(enable));
  EXPECT_TRUE(character->CanTalk());
  RunOnce(Bound(disable));
  EXPECT_FALSE(character->CanTalk());

  // The learner has to be in the scene before the look task runs, since its target is named
  // "player" and must be found.
  engine::SceneObject* body = engine::SceneObject::Create("Learner");
  body->AddComponent<PlayerControl>()->debug = false;
  body->AddComponent<Player>();
  AITaskStartLookAt look;
  AITaskStopLookAt away;
  EXPECT_EQ(RunOnce(Bound(look)), Status::Success);
  EXPECT_EQ(RunOnce(Bound(away)), Status::Success);
  EXPECT_EQ(rig->looks, (std::vector<std::string>{"getter", "stop"}));
}

TEST_F(AITaskTest, ManipulatePropertyWorksOnTheAgentsOwnBag) {
  struct Case {
    const char* op;
    const char* value;
    // Both kinds are checked after every row, so an operation on one that spills over into the
    // other is noticed.
    float expectedFloat;
    const char* expectedText;
  };
  // The bag starts each case with the decimal 6 and the text "ab".
  const Case cases[] = {
      {"+", "1.5", 7.5f, "ab"}, {"-", "2", 4, "ab"},  {"*", "0.5", 3, "ab"}, {"/", "4", 1.5f, "ab"},
      {"+", "cd", 6, "abcd"},   {"*", "cd", 6, "ab"}, {"%", "2", 6, "ab"},   {"/", "0", 6, "ab"},
  };
  for (const Case& c : cases) {
    // The bag keeps a decimal and a text under one name side by side. Both are set again for every
    // row, because the rows before have changed them.
    agent->Properties().SetProperty("p", 6.0f);
    agent->Properties().SetProperty("p", std::string("ab"));
    AITaskManipulateProperty task;
    task.Property = "p";
    task.Operator = c.op;
    task.Value = c.value;
    EXPECT_EQ(RunOnce(Bound(task)), Status::Success);
    EXPECT_FLOAT_EQ(agent->Properties().GetFloat("p"), c.expectedFloat) << c.op << " " << c.value;
    EXPECT_EQ(agent->Properties().GetString("p"), c.expectedText) << c.op << " " << c.value;
  }
  EXPECT_TRUE(log.Contains("by 0 ignored"));
}

TEST_F(AITaskTest, ModifyMindsetStepsTheMoodUpOnlyForUp) {
  auto* mindsets = npc->AddComponent<Mindsets>();
  character->mindsets = engine::Ref<Mindsets>(mindsets);
  struct Case {
    const char* mindset;
    const char* value;
    int classChange;
    // True only where the value is neither of the two stored spellings; "up" in lower case counts
    // as down and is reported.
    bool warns;
  };
  const Case cases[] = {
      {"Mood", "Up", +1, false},
      {"Mood", "Down", -1, false},
      {"Mood", "up", -1, true},
      {"Stress", "Up", 0, false},
  };
  for (const Case& c : cases) {
    // A fresh mindset for every row keeps the steps from adding up, which could run into the end
    // of its scale.
    mindsets->mindsetList.clear();
    mindsets->AddMindset(std::make_unique<DialogBasedMindset>("mood"));
    // The class is compared with its value before the task, so the test does not depend on where a
    // new mindset starts.
    const int before = mindsets->GetMindset("mood")->GetClass();
    // Without this, the warning of one row would still be found in the next.
    log.Clear();
    AITaskModifyMindset task;
    task.Mindset = c.mindset;
    task.Value = c.value;
    EXPECT_EQ(RunOnce(Bound(task)), Status::Success);
    EXPECT_EQ(mindsets->GetMindset("mood")->GetClass() - before, c.classChange)
        << c.mindset << " " << c.value;
    EXPECT_EQ(log.Contains("neither Up nor Down"), c.warns) << c.value;
  }
}

TEST_F(AITaskTest, ModifyScoreSendsTheScoreFromTheHeadAndShowsItsName) {
  Listen(Message::Type::SCORE);
  engine::SceneObject* head = engine::SceneObject::Create("Head");
  // Away from the cook, who stands at the origin, so the position in the message tells the head
  // from the body.
  head->GetTransform().SetPosition({1, 1.7f, 2});
  character->head = engine::Ref<engine::SceneObject>(head);
  auto* combat = engine::SceneObject::Create("Combat")->AddComponent<CombatTextSpawner>();

  AITaskModifyScore task;
  task.ScoreName = "keep_store_tidy";
  task.Value = -3;
  task.ShowCombatText = true;
  EXPECT_EQ(RunOnce(Bound(task)), Status::Success);
  // The score lies in the bus until here, while the combat text further down has been handed over
  // directly.
  Pump();
  ASSERT_EQ(sent.size(), 1u);
  // The cast throws if the task packs the change in another type, which fails the test.
  const auto& change = *std::any_cast<std::shared_ptr<ScoreModificator>>(sent[0].data);
  EXPECT_EQ(change.Score(), Score::KEEP_STORE_TIDY());
  EXPECT_EQ(change.Value(), -3);
  EXPECT_EQ(change.TargetPosition(), engine::Vector3(1, 1.7f, 2));
  ASSERT_EQ(combat->PendingCombatTexts().size(), 1u);
  // The score's name as the learner reads it, whatever the text tables hold.
  EXPECT_EQ(combat->PendingCombatTexts()[0].Text(),
            Utilities::Texts::Instance().GetText("keep_store_tidy"));
  EXPECT_EQ(combat->PendingCombatTexts()[0].Value(), -3);

  // Both spawners exist from here on. The first run with the flag off must reach neither, and the
  // second must reach the floating one alone, so the combat count stays at 1.
  auto* floating = engine::SceneObject::Create("Floating")->AddComponent<FloatingTextSpawner>();
  task.ShowCombatText = false;
  RunOnce(task);
  EXPECT_TRUE(floating->PendingTexts().empty());
  task.ShowCombatText = true;
  RunOnce(task);
  EXPECT_EQ(floating->PendingTexts().size(), 1u) << "the floating spawner goes first";
  EXPECT_EQ(combat->PendingCombatTexts().size(), 1u);
}

TEST_F(AITaskTest, SendMessageKnowsEyeContactAndExit) {
  Listen(Message::Type::NPC_EYE_CONTACT);
  Listen(Message::Type::NAVIGATION_EXIT);
  // Two names that are known and two that are not; the last two must succeed without sending,
  // which leaves two messages.
  for (const char* name : {"Eye Contact", "Exit", "eye contact", "Wave"}) {
    AITaskSendMessage task;
    task.MessageName = name;
    EXPECT_EQ(RunOnce(Bound(task)), Status::Success);
  }
  Pump();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].type, Message::Type::NPC_EYE_CONTACT);
  EXPECT_EQ(sent[1].type, Message::Type::NAVIGATION_EXIT);
  // The payload is the character itself, as a plain pointer of exactly this type.
  for (const Sent& s : sent) EXPECT_EQ(std::any_cast<Character*>(s.data), character);
}

TEST_F(AITaskTest, SetActiveHidesAndShowsTheWholeObject) {
  AITaskSetActive task;
  task.IsActive = false;
  EXPECT_EQ(RunOnce(Bound(task)), Status::Success);
  // Reads the object's own flag, so the result does not depend on a parent.
  EXPECT_FALSE(npc->activeSelf());
  task.IsActive = true;
  RunOnce(task);
  EXPECT_TRUE(npc->activeSelf());
}

TEST_F(AITaskTest, SetCharacterIconFindsHiddenIconsOrSaysWhatIsMissing) {
  AITaskSetCharacterIcon task;
  task.Icon = CharacterIcons::TALK;
  task.Show = true;
  // The missing icons are reported from Enter; they do not make the task fail.
  EXPECT_EQ(RunOnce(Bound(task)), Status::Success);
  EXPECT_TRUE(log.Contains("Cannot set icon because it does not have a "));

  engine::SceneObject* icons = engine::SceneObject::Create("Icons");
  // The tree is Cook, then Icons, then the icon object, which shows that the search goes into the
  // children.
  icons->SetParent(npc);
  engine::SceneObject* talk = engine::SceneObject::Create(CharacterIcons::TALK);
  talk->SetParent(icons);
  icons->AddComponent<CharacterIcons>();
  // Hidden before the task runs. A search that skipped inactive objects would end in the error
  // from above.
  icons->SetActive(false);
  talk->SetActive(false);
  RunOnce(task);
  EXPECT_TRUE(talk->activeSelf());
}

TEST_F(AITaskTest, SetPropertyStoresFlagsNumbersAndTextInTheNamedBag) {
  struct Case {
    GamePropertyType type;
    const char* value;
    // One value is stored for each row and read through all three getters; the two that do not fit
    // must give false, 0 or an empty text.
    bool flag;
    float number;
    const char* text;
  };
  const Case cases[] = {
      {GamePropertyType::Character, "TRUE", true, 0, ""},
      {GamePropertyType::Character, "false", false, 0, ""},
      {GamePropertyType::Character, "2.5", false, 2.5f, ""},
      {GamePropertyType::Game, "-4", false, -4, ""},
      {GamePropertyType::Character, "on duty", false, 0, "on duty"},
      {GamePropertyType::Character, "", false, 0, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A name of its own for each row, p0 to p5, so no getter can find what an earlier row stored
    // under another type.
    const std::string name = "p" + std::to_string(n++);
    AITaskSetProperty task;
    task.PropertyType = c.type;
    task.Property = name;
    task.Value = c.value;
    EXPECT_EQ(RunOnce(Bound(task)), Status::Success);
    EXPECT_EQ(agent->GetBoolProperty(c.type, name), c.flag) << c.value;
    EXPECT_FLOAT_EQ(agent->GetFloatProperty(c.type, name), c.number) << c.value;
    EXPECT_EQ(agent->GetStringProperty(c.type, name), c.text) << c.value;
  }
}

TEST_F(AITaskTest, ShowCombatTextUsesTheNamedColourAboveTheNpc) {
  auto* combat = engine::SceneObject::Create("Combat")->AddComponent<CombatTextSpawner>();
  struct Case {
    const char* name;
    // "Red" with a capital is the row for unknown names and expects black.
    engine::Color color;
  };
  const Case cases[] = {
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"blue", {0, 0, 1, 1}},  {"red", {1, 0, 0, 1}},
      {"green", {0, 1, 0, 1}},         {"white", {1, 1, 1, 1}}, {"Red", {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    AITaskShowCombatText task;
    task.Text = "well_done";
    task.Color = c.name;
    EXPECT_EQ(RunOnce(Bound(task)), Status::Success);
    // The texts of the earlier rows are still pending, so the newest one is taken from the end.
    const FloatingTextInfo& shown = combat->PendingCombatTexts().back();
    EXPECT_EQ(shown.Text(), "well_done");
    EXPECT_EQ(shown.Value(), 0);
    EXPECT_EQ(shown.SpawnLocation(), TextSpawnLocation::AboveCurrentNpc);
    // Has to stop the test if there is no colour, because the next check reads the optional.
    ASSERT_TRUE(shown.OverrideColor().has_value());
    EXPECT_EQ(*shown.OverrideColor(), c.color) << c.name;
  }
  // With a floating spawner in the scene the same task goes there, and the location must stay the
  // same.
  auto* floating = engine::SceneObject::Create("Floating")->AddComponent<FloatingTextSpawner>();
  AITaskShowCombatText task;
  task.Text = "well_done";
  task.Color = "green";
  RunOnce(Bound(task));
  ASSERT_EQ(floating->PendingTexts().size(), 1u);
  EXPECT_EQ(floating->PendingTexts()[0].SpawnLocation(), TextSpawnLocation::AboveCurrentNpc);
}

TEST_F(AITaskTest, ShowInfoHandsTheTextToTheStorylineAndTodoLogs) {
  AITaskShowInfo info;
  // The test expects this token back as it is, so it holds only while the text lookup returns it
  // unchanged.
  info.Text = "first_mess";
  EXPECT_EQ(RunOnce(Bound(info)), Status::Success);
  EXPECT_TRUE(log.Contains("no storyline")) << "without a storyline it says so";
  // Made after the first run, so that one task object is tried both without a storyline and with
  // one.
  FeedbackStoryline* storyline = MakeStoryline();
  RunOnce(info);
  EXPECT_EQ(storyline->shown, std::vector<std::string>{"first_mess"});

  AITaskTODO todo;
  todo.Message = "wave at the learner";
  EXPECT_EQ(RunOnce(Bound(todo)), Status::Success);
  EXPECT_TRUE(log.Contains("TODO: wave at the learner"));
}

class AITaskWaitTest : public AITaskTest {
 protected:
  // Ticks before the first frame and then once per frame of 0.01 seconds, so the result is late by
  // about one frame at most. Running past the limit gives -1, which stands for a wait that never
  // ends.
  static double SecondsUntilDone(AITask& task, double limit) {
    const double start = engine::Time::time();
    while (task.Tick() != Status::Success) {
      if (engine::Time::time() - start > limit) return -1;
      Frames(1, 0.01f);
    }
    return engine::Time::time() - start;
  }
};

TEST_F(AITaskWaitTest, TheWaitIsDrawnAroundTheConfiguredTime) {
  // A fixed seed makes the draws the same in every run, so a failure can be repeated.
  engine::Random::InitState(7);
  struct Case {
    float wait, variance;
    double low, high;  // -1: never finishes
  };
  // The rows are a wait with a spread, a spread around 0 that must not draw 0, the endless wait,
  // and an exact wait without a spread.
  const Case cases[] = {
      {2, 0.5f, 1.5, 2.5},
      {0, 1, 0.1, 1},
      {0, 0, -1, -1},
      {1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    AITaskWait task;
    task.WaitTime = c.wait;
    task.WaitTimeVariance = c.variance;
    // Several passes through the state: each draw stays around the document's wait.
    for (int pass = 0; pass < 20; ++pass) {
      Bound(task).Enter();
      // If the draw were stored back, this would fail in the first pass that has a variance.
      EXPECT_EQ(task.WaitTime, c.wait) << "the configured wait is kept";
      if (c.low < 0) {
        // Three seconds without an end are taken as never. One pass is enough, since there is no
        // draw that could differ.
        EXPECT_EQ(SecondsUntilDone(task, 3), -1);
        break;
      }
      EXPECT_GE(task.DrawnWaitTime(), c.low - 1e-6);
      EXPECT_LE(task.DrawnWaitTime(), c.high + 1e-6);
      // The limit of 4 lies above the longest possible draw of 2.5, so -1 can only mean that the
      // task hangs.
      const double took = SecondsUntilDone(task, 4);
      // The small allowance covers the start time, which the task keeps as a float. The upper
      // bound in the next line leaves room for the frame in which the wait runs out.
      EXPECT_GE(took, task.DrawnWaitTime() - 1e-4) << c.wait << "/" << c.variance;
      EXPECT_LT(took, task.DrawnWaitTime() + 0.02) << c.wait << "/" << c.variance;
      task.Exit();
    }
  }
}

// ---- Conversations started by the character's kernel --------------------------------------------

std::string OneLineDialog(int id, const std::string& name, const std::string& npc) {
  // One root node spoken by the NPC and nothing to answer. Both names are put in as they are, so
  // they must not contain characters that have a meaning in XML.
  return "<Dialog id=\"" + std::to_string(id) + "\"><Name>" + name + "</Name><NPCs><NPC name=\"" +
         npc +
         "\" gender=\"Male\"/></NPCs><Roots><DialogNode id=\"1\" player=\"false\"><NPC name=\"" +
         npc +
         "\" gender=\"Male\"/><LanguageSpecifications><LanguageSpecification "
         "language=\"english\"><Phrase>Hello</Phrase></LanguageSpecification>"
         "</LanguageSpecifications></DialogNode></Roots></Dialog>";
}

// A story whose interaction test refuses every character.
class RefusingStoryline : public Storyline {
 public:
  // Ignores the test it is offered and refuses all, which overrides the filter of the task that
  // accepts everyone.
  InteractionTest GetInteractionFor(IInteractable*, InteractionTest) override {
    return [](IInteractable*) { return false; };
  }
};

// The cook with an agent, the learner with a control, and the dialog runner's scene.
class AITaskStartDialogTest : public testsupport::DialogRunnerTest {
 protected:
  void SetUp() override {
    DialogRunnerTest::SetUp();
    cook = Npc("Cook");
    agent = cook->Owner().AddComponent<AIAgent>();
    agent->brainName.clear();
    engine::SceneObject* body = engine::SceneObject::Create("Learner");
    control = body->AddComponent<PlayerControl>();
    control->debug = false;
    learner = body->AddComponent<Player>();
    // One frame lets the new components start before a task uses them.
    Frames(1, testsupport::kDialogStep);
    task.SetAgent(agent);
  }
  // A DIALOG_END (or another kind) of the runner's payload form for that character.
  static void Send(Type type, Character* character) {
    // The character goes in through a parameter of type Character*, so even a null is stored under
    // the type that the task's handlers look for.
    DataCarrier::Instance().MessageBus().SendMessage(
        type, MessageSystem::ObjectArray{std::string("any"), std::any(), std::any(character)});
  }

  Character* cook = nullptr;
  AIAgent* agent = nullptr;
  PlayerControl* control = nullptr;
  Player* learner = nullptr;
  AITaskStartDialog task;
};

TEST_F(AITaskStartDialogTest, WithNothingToSayItFinishesAtOnceAndLeavesTheLearnersFlag) {
  // The learner talks with someone else; the cook has no dialog at all.
  control->SetIsTalking(true);
  // The request is answered here, but no conversation comes of it, which is the case that must not
  // wait.
  task.Enter();
  EXPECT_EQ(task.Tick(), Status::Success) << "no DIALOG_END will ever come";
  EXPECT_TRUE(log.Contains("no conversation started for Cook"));
  task.Exit();
  EXPECT_TRUE(control->IsTalking()) << "not this task's conversation";
  // The lock is this task's own doing, so it is released although the flag stays.
  EXPECT_FALSE(agent->IsLockedToPlayer());
}

TEST_F(AITaskStartDialogTest, WaitsForTheEndOfItsOwnCharactersConversation) {
  // The override gives the cook a dialog of its own, so the selection has something to start.
  cook->DialogForOverride = AddDialog(OneLineDialog(1, "CookTalk", "Cook"));
  // Another character of the same name: its conversation is not the cook's.
  Character* twin = Npc("Cook");
  task.Enter();
  ASSERT_TRUE(manager->IsInDialog());
  EXPECT_TRUE(agent->IsLockedToPlayer());
  EXPECT_EQ(task.Tick(), Status::InProgress);
  // Neither may end the wait: one end belongs to another object with the same name, and the other
  // names no character at all.
  Send(Type::DIALOG_END, twin);
  Send(Type::DIALOG_END, nullptr);
  // The frame updates the bus, so both messages have been heard by the time of the next check.
  Frames(1, testsupport::kDialogStep);
  EXPECT_EQ(task.Tick(), Status::InProgress);

  // Tag and flag are set by hand so that Exit has something to clear.
  cook->AddOverwritingTag("Talking");
  control->SetIsTalking(true);
  // This is the real end of the cook's dialog. It is delivered in the next frame and carries the
  // character that the task waits for.
  manager->EndDialog();
  Frames(1, testsupport::kDialogStep);
  EXPECT_EQ(task.Tick(), Status::Success);
  task.Exit();
  EXPECT_FALSE(cook->HasTag("Talking"));
  EXPECT_FALSE(control->IsTalking());
  EXPECT_FALSE(agent->IsLockedToPlayer());
  EXPECT_TRUE(log.Contains("Actually Finish Conversation"));
}

TEST_F(AITaskStartDialogTest, ARefusedInteractionFinishesAtOnce) {
  // The cook does have a dialog, so only the storyline's refusal can be the reason that none
  // starts.
  cook->DialogForOverride = AddDialog(OneLineDialog(1, "CookTalk", "Cook"));
  auto* story = engine::SceneObject::Create("Story")->AddComponent<RefusingStoryline>();
  story->debugLevel = Storyline::TraceLevel::Off;
  task.Enter();
  EXPECT_FALSE(manager->IsInDialog());
  EXPECT_EQ(task.Tick(), Status::Success);
  task.Exit();
}

TEST_F(AITaskStartDialogTest, APauseOfItsConversationFiresPauseDialog) {
  cook->DialogForOverride = AddDialog(OneLineDialog(1, "CookTalk", "Cook"));
  std::vector<std::string> fired;
  agent->AddEventListener("PauseDialog", [&](const std::string& name) { fired.push_back(name); });
  task.Enter();
  // The pause of another character comes first and must not reach the cook's agent.
  Send(Type::DIALOG_PAUSE, Npc("Captain"));
  Frames(1, testsupport::kDialogStep);
  EXPECT_TRUE(fired.empty());
  // Pausing the running conversation makes the runner send its own message, so its real payload is
  // tested as well as the imitated one.
  manager->PauseDialog();
  Frames(1, testsupport::kDialogStep);
  EXPECT_EQ(fired, std::vector<std::string>{"PauseDialog"});
  task.Exit();
  // Once left, the task hears no more of its conversations.
  Send(Type::DIALOG_PAUSE, cook);
  // The event count must stay at 1, since Exit has taken the listeners off the bus.
  Frames(2, testsupport::kDialogStep);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(AITaskStartDialogTest, PauseExistingDialogPausesTheRunningConversationFirst) {
  Character* captain = Npc("Captain");
  // The captain's conversation has to be running before the cook's task is entered, otherwise
  // there would be nothing to pause.
  ASSERT_TRUE(manager->StartDialog(AddDialog(OneLineDialog(2, "CaptainTalk", "Captain")), learner,
                                   captain));
  cook->DialogForOverride = AddDialog(OneLineDialog(1, "CookTalk", "Cook"));
  task.PauseExistingDialog = true;
  task.Enter();
  EXPECT_NE(captain->CurrentDialogFrame, nullptr) << "the captain's conversation waits, paused";
  EXPECT_TRUE(manager->IsInDialog());
  // A conversation running is not proof enough, as it could still be the captain's; the parser
  // must have moved on to the cook.
  EXPECT_EQ(manager->Parser()->CurrentNpc.Get(), cook);
  task.Exit();

  // The captain's own task takes up the paused conversation again.
  manager->EndDialog();
  // The cook's conversation has to be over and its message delivered before the captain's is taken
  // up.
  Frames(1, testsupport::kDialogStep);
  auto* captainsAgent = captain->Owner().AddComponent<AIAgent>();
  captainsAgent->brainName.clear();
  // The captain has no dialog override, so this run can only continue from the frame that the
  // pause left.
  AITaskStartDialog resume;
  resume.SetAgent(captainsAgent);
  resume.Enter();
  ASSERT_TRUE(manager->IsInDialog());
  EXPECT_EQ(manager->Parser()->CurrentNpc.Get(), captain);
  EXPECT_EQ(resume.Tick(), Status::InProgress);
  resume.Exit();
}

// ---- Walking and queueing ----------------------------------------------------------------------

// A rig that arrives at once: every walking order puts the character on its target, facing the
// direction it was given. `turns` false keeps the character's facing.
class TeleportRig : public CharacterSetup {
 public:
  void MoveToNavigationTarget(const engine::Vector3& target) override {
    // Counted even when the rig is told to stay where it is, so tests that place the character by
    // hand can still count the orders.
    ++moves;
    if (teleports) GetTransform().SetPosition(target);
  }
  // The aligning forms go through the plain one, so each order counts as one move whichever form
  // the agent chooses.
  void MoveToNavigationTargetAndAlign(engine::Transform* trans) override {
    MoveToNavigationTarget(trans->position());
  }
  void MoveToNavigationTargetAndAlign(const engine::Vector3& target,
                                      const engine::Vector3& dir) override {
    MoveToNavigationTarget(target);
    // Turning needs both switches: a rig that stays in place or keeps its facing is left as the
    // test set it.
    if (turns && teleports) GetTransform().SetRotation(engine::LookRotation(dir));
  }
  void StopMoving() override { ++stops; }
  bool teleports = true;
  bool turns = true;
  int moves = 0;
  int stops = 0;
};

// Agents on teleporting rigs, a waypoint graph with a mat and a queue at the counter (facing +z,
// so its slots run back along -z), and the bus.
class AITaskWalkTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    // The two waypoints differ in type: the mat is a plain node, and only the counter is a queue.
    // The queue tests rely on this difference.
    testsupport::LoadWaypointScene(
        {{"Mat", {4, 0, 0}, {{"alias", "Mat"}}},
         {"Counter", {0, 0, 5}, {{"alias", "Counter"}}, "Core.QueueNavigationNode", 0}});
    // The nodes are looked up only after a frame in which the loaded scene can start.
    Frames(1);
    counter = dynamic_cast<QueueNavigationNode*>(
        engine::Scenes::Find("NavigationNodes")->GetComponentInChildren<QueueNavigationNode>());
    // Ends the set-up with a clear failure, because the queue tests use the pointer unchecked.
    ASSERT_NE(counter, nullptr);
  }
  struct Walker {
    AIAgent* agent;
    TeleportRig* rig;
    Character* character;
  };
  Walker Add(const std::string& name, const engine::Vector3& at) {
    // The start position is set before the components are added, so they see the walker in its
    // place.
    engine::SceneObject* object = engine::SceneObject::Create(name);
    object->GetTransform().SetPosition(at);
    auto* rig = object->AddComponent<TeleportRig>();
    auto* character = object->AddComponent<Character>();
    auto* agent = object->AddComponent<AIAgent>();
    agent->brainName.clear();
    return {agent, rig, character};
  }
  void Listen(Message::Type type) {
    DataCarrier::Instance().MessageBus().Register(
        type, [this, type](const MessageSystem::MessageData& data) {
          // Unlike the listener of the other fixture, this one unpacks the character at once, so
          // it suits only messages whose payload is a Character*.
          sent.push_back({type, std::any_cast<Character*>(data)});
        });
  }
  QueueNavigationNode* counter = nullptr;
  std::vector<std::pair<Message::Type, Character*>> sent;
};

TEST_F(AITaskWalkTest, SetNavigationTargetFailsForAnAliasTheGraphLacks) {
  Walker cook = Add("Cook", {0, 0, 0});
  AITaskSetNavigationTarget task;
  task.SetAgent(cook.agent);
  task.NavigationNode = "Mat";
  EXPECT_EQ(task.Tick(), Status::Success);
  ASSERT_NE(cook.agent->CurrentNavigationNode(), nullptr);
  // The alias of the chosen node is checked too, since Success alone would not show that it is the
  // right one.
  EXPECT_EQ(cook.agent->CurrentNavigationNode()->Alias(), "Mat");
  task.NavigationNode = "Pantry";
  EXPECT_EQ(task.Tick(), Status::Failed);
}

TEST_F(AITaskWalkTest, AMoveEndsWithinTheNavigationAgentsStoppingDistance) {
  Walker cook = Add("Cook", {0, 0, 0});
  // The rig stays put, so the test decides for every check where the cook stands.
  cook.rig->teleports = false;
  cook.agent->Owner().AddComponent<engine::NavMeshAgent>()->stoppingDistance = 2;
  cook.agent->SetNavigationTarget(engine::Vector3(10, 0, 0));
  AITaskMoveToTarget task;
  task.SetAgent(cook.agent);
  // Equal bounds take the chance out of the draw. The result of 1 is then raised to 2.05 by the
  // navigation agent's stopping distance of 2.
  task.MinStopDistance = task.MaxStopDistance = 1;
  task.Enter();
  EXPECT_EQ(cook.rig->moves, 1);
  struct Case {
    engine::Vector3 at;
    Status status;
  };
  // The target lies at x = 10. From 7.9 there are 2.1 left, which is too far; from 7.96 there are
  // 2.04, which is enough even at a height of 5.
  const Case cases[] = {
      {{7.9f, 0, 0}, Status::InProgress}, {{7.96f, 5, 0}, Status::Success},  // heights do not count
  };
  for (const Case& c : cases) {
    cook.agent->Owner().GetTransform().SetPosition(c.at);
    EXPECT_EQ(task.Tick(), c.status) << c.at.x;
  }
}

TEST_F(AITaskWalkTest, AMoveToTheLearnerRePlansOnlyWhenTheLearnerMoved) {
  engine::SceneObject* body = engine::SceneObject::Create("Learner");
  body->GetTransform().SetPosition({0, 0, 20});
  auto* control = body->AddComponent<PlayerControl>();
  control->debug = false;
  // Makes this body the learner that the task compares its target with; without it no new path
  // would be asked for.
  body->AddComponent<PlayerEntity>()->playerReference = engine::Ref<engine::SceneObject>(body);
  Walker cook = Add("Cook", {0, 0, 0});
  cook.rig->teleports = false;
  ASSERT_TRUE(cook.agent->SetNavigationTarget("player"));
  AITaskMoveToTarget task;
  task.SetAgent(cook.agent);
  task.MinStopDistance = task.MaxStopDistance = 1;
  task.Enter();
  // The position does not change in this test. Re-planning goes by the movement that the control
  // reports.
  control->SetDeltaPosition({0, 0, 0});
  EXPECT_EQ(task.Tick(), Status::InProgress);
  EXPECT_EQ(cook.rig->moves, 1) << "the learner stood still";
  control->SetDeltaPosition({0.1f, 0, 0});
  EXPECT_EQ(task.Tick(), Status::InProgress);
  EXPECT_EQ(cook.rig->moves, 2);
  // Half a unit from the learner at z = 20, and so within the stop distance of 1.
  cook.agent->Owner().GetTransform().SetPosition({0, 0, 19.5f});
  EXPECT_EQ(task.Tick(), Status::Success) << "the target is the learner's place now";
}

TEST_F(AITaskWalkTest, ArrivingAtAWaypointCountsTheVisitAndResumeTakesTheWalkUpAgain) {
  Walker cook = Add("Cook", {0, 0, 0});
  ASSERT_TRUE(cook.agent->SetNavigationTarget("Mat"));
  Core::NavigationNode* mat = cook.agent->CurrentNavigationNode();
  AITaskMoveToTarget task;
  task.SetAgent(cook.agent);
  task.Enter();
  // An event state sends the cook elsewhere; resuming walks to the mat again.
  cook.agent->SetNavigationTarget(engine::Vector3(-3, 0, 0));
  // The rig jumps to the other place, so without Resume the next Tick would find the cook far from
  // the mat.
  cook.agent->MoveToNavigationTarget();
  task.Resume();
  EXPECT_EQ(cook.agent->CurrentNavigationNode(), mat);
  // Resume has sent the rig back to the mat, so a single check is enough to arrive.
  EXPECT_EQ(task.Tick(), Status::Success);
  // The walk was started twice but ended once, and only the arrival counts.
  EXPECT_EQ(mat->CollisionCount(), 1);
  EXPECT_TRUE(mat->HasAgent(cook.agent));
}

TEST_F(AITaskWalkTest, ThreeAgentsQueueInArrivalOrderAndOnlyTheFrontFinishes) {
  Listen(Message::Type::NPC_CHECKOUTQUEUE_ENTERED);
  Listen(Message::Type::NPC_CHECKOUTQUEUE_EXITED);
  // The start points lie on different sides, so the order in the queue comes from the order of the
  // Enter calls and not from the distance.
  std::vector<Walker> walkers = {Add("A", {3, 0, 0}), Add("B", {-3, 0, 0}), Add("C", {0, 0, -4})};
  std::vector<std::unique_ptr<AITaskEnterQueueAtNode>> tasks;
  for (Walker& w : walkers) {
    auto task = std::make_unique<AITaskEnterQueueAtNode>();
    task->SetAgent(w.agent);
    task->NavigationNode = "Counter";
    task->Enter();
    tasks.push_back(std::move(task));
  }
  std::vector<Status> status(3, Status::InProgress);
  for (int step = 0; step < 6; ++step) {
    // Longer than the half second that the task waits between two looks at the queue, so every
    // step brings a real check.
    Frames(1, 0.6f);
    // A finished task is not ticked again, so the status of the front stays as it was when it
    // finished.
    for (std::size_t i = 0; i < tasks.size(); ++i)
      if (status[i] == Status::InProgress) status[i] = tasks[i]->Tick();
  }
  EXPECT_EQ(status, (std::vector<Status>{Status::Success, Status::InProgress, Status::InProgress}));
  for (std::size_t i = 0; i < walkers.size(); ++i) {
    const engine::Vector3 at = walkers[i].agent->Owner().GetTransform().position();
    // The slots lie one unit apart behind the counter at z = 5, so A, B and C stand at 5, 4 and 3.
    EXPECT_NEAR(at.z, 5.0f - static_cast<float>(i), 1e-3f) << "slot " << i;
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
  }
  EXPECT_EQ(counter->AgentInFront(), walkers[0].agent);

  // The front leaves: the next one moves up and finishes.
  AITaskExitQueueFromNode leave;
  // A new task on the same agent: leaving the queue shares nothing with entering it but the node.
  leave.SetAgent(walkers[0].agent);
  leave.NavigationNode = "Counter";
  leave.Enter();
  EXPECT_EQ(leave.Tick(), Status::Success);
  leave.Exit();
  // Given a few checks, since B must first notice that its slot has moved and then be found
  // standing in it.
  for (int step = 0; step < 4 && status[1] == Status::InProgress; ++step) {
    Frames(1, 0.6f);
    status[1] = tasks[1]->Tick();
  }
  EXPECT_EQ(status[1], Status::Success);
  EXPECT_EQ(counter->AgentInFront(), walkers[1].agent);
  DataCarrier::Instance().MessageBus().Update();
  // Three entries and one exit. The bus has not been updated until now, so all four arrive
  // together in the order of sending.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent.back(),
            std::make_pair(Message::Type::NPC_CHECKOUTQUEUE_EXITED, walkers[0].character));
}

TEST_F(AITaskWalkTest, TheFrontFacesTheCounterWhenItsYawPassesThroughZero) {
  // The counter faces a yaw of 1 degree; the cook stands at its front at 359 degrees.
  counter->Owner().GetTransform().SetEulerAngles({0, 1, 0});
  // Placed in the front slot from the start, so the facing alone decides the result.
  Walker cook = Add("Cook", {0, 0, 5});
  // The walking order in Enter would otherwise turn the cook towards the counter and hide what is
  // tested.
  cook.rig->turns = false;
  cook.agent->Owner().GetTransform().SetEulerAngles({0, 359, 0});
  AITaskEnterQueueAtNode task;
  task.SetAgent(cook.agent);
  task.NavigationNode = "Counter";
  task.Enter();
  Frames(1, 0.6f);
  EXPECT_EQ(task.Tick(), Status::Success) << "2 degrees apart, not 358";
}

TEST_F(AITaskWalkTest, QueueTasksWithoutTheirQueueNodeFailOrWarn) {
  Walker cook = Add("Cook", {0, 0, 0});
  // The first name has no node at all; the second has one that is no queue. Both end the same way
  // for the one who enters.
  for (const char* name : {"Pantry", "Mat"}) {
    AITaskEnterQueueAtNode enter;
    enter.SetAgent(cook.agent);
    enter.NavigationNode = name;
    enter.Enter();
    EXPECT_EQ(enter.Tick(), Status::Failed) << name << ": no queue node";
  }
  EXPECT_TRUE(log.Contains("EnterQueueAtNode failed because node does not exist: Pantry"));
  AITaskExitQueueFromNode leave;
  leave.SetAgent(cook.agent);
  leave.NavigationNode = "Pantry";
  // Leaving only warns when the node is missing, so the log is checked here and not a status.
  leave.Enter();
  EXPECT_TRUE(log.Contains("AITaskExitQueueFromNode: Failed to find node"));
}

}  // namespace
}  // namespace Core
