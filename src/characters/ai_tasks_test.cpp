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
#include "dialogs/storyline.h"
#include "engine/core/named_message.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "player/pointer.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/engine_fixture.h"
#include "ui/widgets/combat_text_spawner.h"
#include "ui/widgets/floating_text_spawner.h"
#include "ui/widgets/map_base.h"

namespace Core {
namespace {

using MessageSystem::Message;

// A rig that walks: counts the requests to stop.
class WalkingRig : public CharacterSetup {
 public:
  void StopMoving() override { ++stops; }
  int stops = 0;
};

// Answers the named message "TasksTestWave": notes the argument it got ("none", "agent" or its
// type).
class Waver : public engine::Component {
 public:
  std::vector<std::string> calls;
};

const bool kWaverRegistered = [] {
  engine::NamedMessages::Register<Waver>("TasksTestWave", [](Waver& w, const engine::Value& v) {
    const auto* object = v.TryGet<engine::Ref<engine::Object>>();
    const bool agent = object != nullptr && dynamic_cast<AIAgent*>(object->Get()) != nullptr;
    w.calls.push_back(v.IsNone() ? "none" : agent ? "agent" : v.TypeName());
  });
  return true;
}();

class RecordingMap : public MapBase {
 public:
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
  void ShowFeedback(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

// One NPC with an agent, a walking rig and a character, and a bus that the test pumps by hand.
class AITaskTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    (void)kWaverRegistered;
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    npc = engine::SceneObject::Create("Cook");
    rig = npc->AddComponent<WalkingRig>();
    character = npc->AddComponent<Character>();
    agent = npc->AddComponent<AIAgent>();
  }

  // Binds the task to the fixture's agent and to a state of its own.
  template <class T>
  T& Bound(T& task) {
    task.SetAgent(agent);
    task.OwnerState = &state;
    return task;
  }
  // Enter, Tick, Exit in a row, as a state's enter and exit sequences run a task.
  static Status RunOnce(AITask& task) {
    task.Enter();
    const Status status = task.Tick();
    task.Exit();
    return status;
  }

  void Listen(Message::Type type) {
    DataCarrier::Instance().MessageBus().Register(
        type, [this, type](const MessageSystem::MessageData& data) {
          sent.push_back({type, data});
        });
  }
  static void Pump() { DataCarrier::Instance().MessageBus().Update(); }

  FeedbackStoryline* MakeStoryline() {
    engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    auto* storyline = engine::SceneObject::Create("Story")->AddComponent<FeedbackStoryline>();
    storyline->debugLevel = Storyline::TraceLevel::Off;
    return storyline;
  }

  struct Sent {
    Message::Type type;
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
  character->Tags = {"Busy", "Hungry", "Busy"};
  AITaskAddTag add;
  add.Tag = "Hungry";
  EXPECT_EQ(RunOnce(Bound(add)), Status::Success);
  add.Tag = "Tired";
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
  EXPECT_EQ(map->calls, (std::vector<std::string>{"add Cook", "remove Cook"}));
}

TEST_F(AITaskTest, CallbackReachesOnlyRegisteredNamesOnItsTarget) {
  FeedbackStoryline* storyline = MakeStoryline();
  auto* onStory = storyline->Owner().AddComponent<Waver>();
  auto* onNpc = npc->AddComponent<Waver>();
  engine::SceneObject* hand = engine::SceneObject::Create("Hand");
  hand->SetParent(npc);
  auto* onHand = hand->AddComponent<Waver>();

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
  pop.MousePointer = "NoSuchImage";
  RunOnce(Bound(pop));
  EXPECT_EQ(AIMousePointer::Stack().size(), 1u) << "a name without image pops nothing";
  pop.MousePointer = "TalkBubble";
  RunOnce(pop);
  EXPECT_TRUE(AIMousePointer::Stack().empty());
  EXPECT_EQ(drawn.calls, (std::vector<std::string>{"set bubble", "reset"}));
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
  EXPECT_EQ(rig->stops, 1);
  EXPECT_EQ(idle.Tick(), Status::Success);
}

TEST_F(AITaskTest, ManipulatePropertyWorksOnTheAgentsOwnBag) {
  struct Case {
    const char* op;
    const char* value;
    float expectedFloat;
    const char* expectedText;
  };
  // The bag starts each case with the decimal 6 and the text "ab".
  const Case cases[] = {
      {"+", "1.5", 7.5f, "ab"}, {"-", "2", 4, "ab"},  {"*", "0.5", 3, "ab"}, {"/", "4", 1.5f, "ab"},
      {"+", "cd", 6, "abcd"},   {"*", "cd", 6, "ab"}, {"%", "2", 6, "ab"},   {"/", "0", 6, "ab"},
  };
  for (const Case& c : cases) {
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
    bool warns;
  };
  const Case cases[] = {
      {"Mood", "Up", +1, false},
      {"Mood", "Down", -1, false},
      {"Mood", "up", -1, true},
      {"Stress", "Up", 0, false},
  };
  for (const Case& c : cases) {
    mindsets->mindsetList.clear();
    mindsets->AddMindset(std::make_unique<DialogBasedMindset>("mood"));
    const int before = mindsets->GetMindset("mood")->GetClass();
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
  head->GetTransform().SetPosition({1, 1.7f, 2});
  character->head = engine::Ref<engine::SceneObject>(head);
  auto* combat = engine::SceneObject::Create("Combat")->AddComponent<CombatTextSpawner>();

  AITaskModifyScore task;
  task.ScoreName = "keep_store_tidy";
  task.Value = -3;
  task.ShowCombatText = true;
  EXPECT_EQ(RunOnce(Bound(task)), Status::Success);
  Pump();
  ASSERT_EQ(sent.size(), 1u);
  const auto& change = *std::any_cast<std::shared_ptr<ScoreModificator>>(sent[0].data);
  EXPECT_EQ(change.Score(), Score::KEEP_STORE_TIDY());
  EXPECT_EQ(change.Value(), -3);
  EXPECT_EQ(change.TargetPosition(), engine::Vector3(1, 1.7f, 2));
  ASSERT_EQ(combat->PendingCombatTexts().size(), 1u);
  EXPECT_EQ(combat->PendingCombatTexts()[0].Text(), "keep_store_tidy");
  EXPECT_EQ(combat->PendingCombatTexts()[0].Value(), -3);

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
  for (const char* name : {"Eye Contact", "Exit", "eye contact", "Wave"}) {
    AITaskSendMessage task;
    task.MessageName = name;
    EXPECT_EQ(RunOnce(Bound(task)), Status::Success);
  }
  Pump();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].type, Message::Type::NPC_EYE_CONTACT);
  EXPECT_EQ(sent[1].type, Message::Type::NAVIGATION_EXIT);
  for (const Sent& s : sent) EXPECT_EQ(std::any_cast<Character*>(s.data), character);
}

TEST_F(AITaskTest, SetActiveHidesAndShowsTheWholeObject) {
  AITaskSetActive task;
  task.IsActive = false;
  EXPECT_EQ(RunOnce(Bound(task)), Status::Success);
  EXPECT_FALSE(npc->activeSelf());
  task.IsActive = true;
  RunOnce(task);
  EXPECT_TRUE(npc->activeSelf());
}

TEST_F(AITaskTest, SetCharacterIconFindsHiddenIconsOrSaysWhatIsMissing) {
  AITaskSetCharacterIcon task;
  task.Icon = CharacterIcons::TALK;
  task.Show = true;
  EXPECT_EQ(RunOnce(Bound(task)), Status::Success);
  EXPECT_TRUE(log.Contains("Cannot set icon because it does not have a "));

  engine::SceneObject* icons = engine::SceneObject::Create("Icons");
  icons->SetParent(npc);
  engine::SceneObject* talk = engine::SceneObject::Create(CharacterIcons::TALK);
  talk->SetParent(icons);
  icons->AddComponent<CharacterIcons>();
  icons->SetActive(false);
  talk->SetActive(false);
  RunOnce(task);
  EXPECT_TRUE(talk->activeSelf());
}

TEST_F(AITaskTest, SetPropertyStoresFlagsNumbersAndTextInTheNamedBag) {
  struct Case {
    GamePropertyType type;
    const char* value;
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
    const FloatingTextInfo& shown = combat->PendingCombatTexts().back();
    EXPECT_EQ(shown.Text(), "well_done");
    EXPECT_EQ(shown.Value(), 0);
    EXPECT_EQ(shown.SpawnLocation(), TextSpawnLocation::AboveCurrentNpc);
    ASSERT_TRUE(shown.OverrideColor().has_value());
    EXPECT_EQ(*shown.OverrideColor(), c.color) << c.name;
  }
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
  info.Text = "first_mess";
  EXPECT_EQ(RunOnce(Bound(info)), Status::Success);
  EXPECT_TRUE(log.Contains("no storyline")) << "without a storyline it says so";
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
  engine::Random::InitState(7);
  struct Case {
    float wait, variance;
    double low, high;  // -1: never finishes
  };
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
      EXPECT_EQ(task.WaitTime, c.wait) << "the configured wait is kept";
      if (c.low < 0) {
        EXPECT_EQ(SecondsUntilDone(task, 3), -1);
        break;
      }
      EXPECT_GE(task.DrawnWaitTime(), c.low - 1e-6);
      EXPECT_LE(task.DrawnWaitTime(), c.high + 1e-6);
      const double took = SecondsUntilDone(task, 4);
      EXPECT_GE(took, task.DrawnWaitTime() - 1e-4) << c.wait << "/" << c.variance;
      EXPECT_LT(took, task.DrawnWaitTime() + 0.02) << c.wait << "/" << c.variance;
      task.Exit();
    }
  }
}

}  // namespace
}  // namespace Core
