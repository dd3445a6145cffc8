/*
 * Plays out mess spawning and cleaning in a small headless scene, where time moves only when a
 * test runs frames. A test builds a spawner, shows items by timer or by hand, taps them through
 * their reactions, and then compares what was heard with what it expects. Bus messages are held
 * until a frame passes, so a test delivers them before it reads them; the storyline's counters
 * rise within the tap itself and need no frame. The first-cleaning flag, the spawn switch and the
 * random seed outlive a scene, so the fixture sets them before each test and puts them back
 * afterwards.
 */
#include "player/disorder.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "app/settings.h"
#include "dialogs/storyline.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "foundation/texts.h"
#include "player/disorder_reaction.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/touch_input.h"
#include "tests/support/engine_fixture.h"
#include "ui/widgets/info_box_manager.h"

namespace Core {
namespace {

using MessageSystem::Message;

// Headless there is no conversation view: the first-mess bubble's text reaches the log instead.
// The bubble's line names the text as the learner reads it (the token where the texts have none).
std::string Bubble() {
  return "info bubble in: " + Utilities::Texts::Instance().GetText(Disorder::kFirstSpawnText);
}

// A storyline that notes the cleanings it is told of.
class TidyStory : public Storyline {
 public:
  // The first cleaning calls this and HandleDisorder both, so it raises both counters; a later one
  // raises only the second.
  void HandleFirstDisorder(const engine::Transform&) override { ++firstCleanings; }
  void HandleDisorder(const engine::Transform&) override { ++cleanings; }
  int firstCleanings = 0;
  int cleanings = 0;
};

// A running galley with its hub, a storyline, the learner beside the mess and a spawner over
// `items` mess items (each slot's item with a child renderer of its own below it).
class DisorderTest : public testsupport::EngineTest {
 protected:
  // Half a second is exact in binary, so repeated steps add up without drift and a test can stand
  // right on a limit. Run turns seconds into whole steps: 44.5 s is 89 frames, 45 s is 90.
  static constexpr float kStep = 0.5f;
  // A spawn rate that keeps timed spawns out of a test that shows its items by hand.
  static constexpr float kNoTimedSpawn = 10000;

  // The base scene comes first, since everything below is created in it.
  void SetUp() override {
    EngineTest::SetUp();
    // A fixed seed makes the random choice of items the same in every run.
    engine::Random::SetGlobalSeed(7);
    engine::Random::InitState(7);
    // Both flags are static and would otherwise carry over whatever an earlier test left in them.
    DisorderReaction::s_firstDisorderClicked = true;
    Disorder::ShouldSpawnMess = true;
    hub = engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    hub->debug = false;
    hub->SetIsRunning(true);
    hub->SetInfoBoxManager(
        engine::SceneObject::Create("InfoBoxes")->AddComponent<InfoBoxManager>());
    story = engine::SceneObject::Create("Story")->AddComponent<TidyStory>();
    body = engine::SceneObject::Create("Player");
    control = body->AddComponent<PlayerControl>();
    control->debug = false;
    body->AddComponent<Player>();
    for (Message::Type type :
         {Message::Type::DISORDER_SHOW, Message::Type::DISORDER_HIDE,
          Message::Type::DISORDER_FIX_FAST, Message::Type::DISORDER_FIX_SLOW}) {
      // The bus calls back in a later frame, so the type is captured by value and not as a
      // reference to the loop variable.
      DataCarrier::Instance().MessageBus().Register(type, [this, type](const std::any& payload) {
        // The pointer form of any_cast gives null for a payload of another type instead of
        // throwing; such a message is noted as "?".
        const auto* item = std::any_cast<engine::SceneObject*>(&payload);
        // The name is copied because several tests destroy their items and still go on reading the
        // list.
        heard.push_back({type, item ? (*item)->Name() : std::string("?")});
      });
    }
  }

  // Statics and seed are put back before the base takes the scene down, so tests of other suites
  // in the same process find the usual values.
  void TearDown() override {
    DisorderReaction::s_firstDisorderClicked = true;
    Disorder::ShouldSpawnMess = true;
    engine::Random::ClearGlobalSeed();
    EngineTest::TearDown();
  }

  // `rate` 0 spawns at the settings' interval.
  Disorder* MakeSpawner(int items, bool main = true, float rate = 0) {
    // Builds Mess > Slots > Slot0 > Cup0 > Stain, and so on for each slot. The second spawner's
    // items are called Rag instead of Cup, which keeps the two apart in the recorded names.
    engine::SceneObject* root = engine::SceneObject::Create(main ? "Mess" : "MoreMess");
    engine::SceneObject* container = engine::SceneObject::CreateChild("Slots", *root);
    for (int i = 0; i < items; ++i) {
      engine::SceneObject* slot =
          engine::SceneObject::CreateChild("Slot" + std::to_string(i), *container);
      engine::SceneObject* item =
          engine::SceneObject::CreateChild((main ? "Cup" : "Rag") + std::to_string(i), *slot);
      // Items stand in a row 2 m ahead of the learner at the origin. Even the fifth, at (4, 0, 2),
      // is about 4.5 m away, inside the reach of 8.
      item->GetTransform().SetPosition({static_cast<float>(i), 0, 2});
      item->AddComponent<engine::MeshRenderer>();
      engine::SceneObject::CreateChild("Stain", *item)->AddComponent<engine::MeshRenderer>();
    }
    // The spawner is added after its items exist and set up before the first frame, so its start
    // finds all the mess and already knows whether it is the main one.
    auto* spawner = root->AddComponent<Disorder>();
    spawner->isMainDisorder = main;
    spawner->spawnDisorderRate = rate;
    Frames(1, 0.0f);  // the scene starts
    return spawner;
  }

  // Steps running time until `seconds` have passed.
  static void Run(float seconds) { Frames(static_cast<int>(seconds / kStep + 0.5f), kStep); }
  // One more frame delivers what the bus holds.
  static void Deliver() { Frames(1, 0.0f); }

  // Keeps the order of delivery and the repeats, which the tests on consecutive spawns depend on.
  // What the bus still holds is missing here, so call Deliver first.
  std::vector<std::string> Heard(Message::Type type) const {
    std::vector<std::string> names;
    for (const auto& [t, name] : heard)
      if (t == type) names.push_back(name);
    return names;
  }
  static std::vector<std::string> Shown(const Disorder& spawner) {
    std::vector<std::string> names;
    for (engine::Renderer* item : spawner.Mess()) {
      auto* reaction = item->Owner().GetComponent<DisorderReaction>();
      if (reaction && !reaction->IsClean()) names.push_back(item->Owner().Name());
    }
    return names;
  }
  // Gives null for an item that was neither shown nor given a reaction by the test, as the showing
  // is what adds one. Callers use the result unchecked, so they show the item first.
  static DisorderReaction* ReactionOf(Disorder& spawner, int index) {
    return spawner.Mess()[static_cast<std::size_t>(index)]
        ->Owner()
        .GetComponent<DisorderReaction>();
  }

  // The fixture does not own these objects and deletes none of them. Once a test destroys the
  // body, the control on it must not be used either.
  BrisdalSim* hub = nullptr;
  TidyStory* story = nullptr;
  engine::SceneObject* body = nullptr;
  PlayerControl* control = nullptr;
  // Grows through the whole test; loops over several cases clear it at the start of each round.
  std::vector<std::pair<Message::Type, std::string>> heard;
};

TEST_F(DisorderTest, AllMessStartsHiddenAndOutOfReachAndTheMainSpawnerRegistersOnTheHub) {
  Disorder* spawner = MakeSpawner(3);
  EXPECT_EQ(hub->DisorderManager().Get(), spawner);
  // Three, although six renderers lie below the spawner: a stain belongs to its cup and is no item
  // of its own.
  ASSERT_EQ(spawner->Mess().size(), 3u);
  EXPECT_TRUE(log.Contains("Found 3 mess items"));
  // The stains are covered here too, so a spawner that hid just the items themselves would fail.
  for (engine::Renderer* renderer :
       spawner->Owner().GetComponentsInChildren<engine::Renderer>(true)) {
    EXPECT_FALSE(renderer->enabled()) << renderer->Owner().Name();
  }
  EXPECT_EQ(spawner->GetNumberOfDisorder(), 0);
  MakeSpawner(1, false);
  EXPECT_EQ(hub->DisorderManager().Get(), spawner) << "only a main spawner registers";
}

// The timeline: an item after each interval of running time; paused time does not count.
TEST_F(DisorderTest, AnItemShowsAfterEachIntervalOfRunningTimeAndPausedTimeDoesNotCount) {
  Disorder* spawner = MakeSpawner(3);
  // The interval is 40 s here. Standing at exactly 40 shows nothing yet; the next step, to 40.5,
  // brings the item.
  Run(40);
  Deliver();
  EXPECT_TRUE(Heard(Message::Type::DISORDER_SHOW).empty()) << "the interval has not passed yet";
  Run(kStep);
  Deliver();
  ASSERT_EQ(Heard(Message::Type::DISORDER_SHOW).size(), 1u);
  EXPECT_EQ(spawner->GetNumberOfDisorder(), 1);
  // Which item comes first is random, so it is looked up by the name in the message; the initial
  // value is only a fallback.
  engine::Renderer* first = spawner->Mess()[0];
  for (engine::Renderer* item : spawner->Mess()) {
    if (item->Owner().Name() == Heard(Message::Type::DISORDER_SHOW)[0]) first = item;
  }
  for (engine::Renderer* renderer : first->Owner().GetComponentsInChildren<engine::Renderer>(true))
    EXPECT_TRUE(renderer->enabled()) << "the item and what lies below it show";
  EXPECT_TRUE(first->Owner().GetComponent<engine::Collider>()->enabled());
  EXPECT_EQ(spawner->GetPosForDisorders(),
            std::vector<engine::Vector3>{first->GetTransform().position()});

  // The 100 s with the hub stopped must not count: running time goes from 40.5 to 79.5, just short
  // of the second item, and the last second takes it to 80.5.
  hub->SetIsRunning(false);
  Run(100);
  hub->SetIsRunning(true);
  Run(39);
  Deliver();
  EXPECT_EQ(Heard(Message::Type::DISORDER_SHOW).size(), 1u);
  Run(1);
  Deliver();
  EXPECT_EQ(Heard(Message::Type::DISORDER_SHOW).size(), 2u) << "80 s of running time";

  Disorder::ShouldSpawnMess = false;
  Run(100);
  Disorder::ShouldSpawnMess = true;
  // 40 + 0.5 + 39 + 1, without the 100 s of pause and the 100 s with spawning off.
  EXPECT_FLOAT_EQ(spawner->RunTime(), 80.5f) << "nothing counts while spawning is off";
}

TEST_F(DisorderTest, ASpawnRateOfItsOwnReplacesTheSettingsInterval) {
  // Zero and a negative rate both fall back to the settings' 25 s; only a positive rate counts as
  // the spawner's own.
  for (float rate : {0.0f, -1.0f, 10.0f}) {
    SCOPED_TRACE(rate);
    Settings::Instance().SpawnDisorderInterval = 25;
    Disorder* spawner = MakeSpawner(2);
    spawner->spawnDisorderRate = rate;
    EXPECT_FLOAT_EQ(spawner->SpawnInterval(), rate > 0 ? rate : 25.0f);
    // Each round removes its spawner and runs a frame, so that the next round's spawner works
    // alone.
    engine::Destroy(&spawner->Owner());
    Frames(1, 0.0f);
  }
}

TEST_F(DisorderTest, TwoSpawnsInARowNeverShowTheSameItem) {
  for (int items : {2, 3, 5}) {
    SCOPED_TRACE(items);
    heard.clear();
    Disorder* spawner = MakeSpawner(items);
    spawner->EnableDisorders(30);
    Deliver();
    const std::vector<std::string> shown = Heard(Message::Type::DISORDER_SHOW);
    // Thirty messages from at most five items: showing an item that is already shown is announced
    // again.
    ASSERT_EQ(shown.size(), 30u);
    std::map<std::string, int> times;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      ++times[shown[i]];
      if (i > 0) {
        EXPECT_NE(shown[i], shown[i - 1]) << "spawn " << i;
      }
    }
    // Rules out a spawner that avoids repeats by switching between two items and leaving the
    // others out.
    EXPECT_EQ(times.size(), static_cast<std::size_t>(items)) << "a later spawn may show it again";
    engine::Destroy(&spawner->Owner());
    Frames(1, 0.0f);
  }
}

TEST_F(DisorderTest, OneItemShowsAgainAtEverySpawnAndNoItemsShowNothing) {
  Disorder* single = MakeSpawner(1);
  single->EnableDisorders(3);  // would never end when it insisted on another item
  Deliver();
  EXPECT_EQ(Heard(Message::Type::DISORDER_SHOW),
            (std::vector<std::string>{"Cup0", "Cup0", "Cup0"}));
  engine::Destroy(&single->Owner());
  Frames(1, 0.0f);

  heard.clear();
  Disorder* empty = MakeSpawner(0);
  empty->EnableDisorders(2);
  // Long enough for two timed spawns, at 40 s and 80 s, so the timer is tried without items as
  // well as the direct call.
  Run(100);
  Deliver();
  EXPECT_TRUE(Heard(Message::Type::DISORDER_SHOW).empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, Bubble()), 0) << "no bubble without an item";
}

TEST_F(DisorderTest, EnablingItemsAtOnceLeavesTheScheduleAlone) {
  Disorder* spawner = MakeSpawner(3);
  spawner->EnableDisorders(2);
  // Two spawns in a row differ, so two separate items are counted.
  EXPECT_EQ(spawner->GetNumberOfDisorder(), 2);
  // Still the first interval's end: showing by hand neither uses up the timed spawn nor delays it.
  EXPECT_FLOAT_EQ(spawner->NextDisorderShowTime(), 40.0f);
}

TEST_F(DisorderTest, TheFirstSpawnBubbleShowsOnceForAMainSpawnerThatAsksForIt) {
  struct Case {
    bool main;
    bool showInfoBox;
    int bubbles;
  };
  for (const Case& c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
    SCOPED_TRACE(std::to_string(c.main) + std::to_string(c.showInfoBox));
    log.Clear();
    Disorder* spawner = MakeSpawner(2, c.main);
    // Set after the scene has started but before any spawn, which is early enough for the first
    // showing.
    spawner->showInfoBox = c.showInfoBox;
    // The two runs cover two spawns, at 40.5 s and by 80.5 s, so a bubble repeated at the second
    // would be counted.
    Run(40.5f);
    Run(40);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, Bubble()), c.bubbles);
    engine::Destroy(&spawner->Owner());
    Frames(1, 0.0f);
  }
}

TEST_F(DisorderTest, AfterAStorylineLockOneOverdueItemShowsAndTheScheduleGoesOnFromThen) {
  MakeSpawner(3);
  story->Lock(true);
  // Five intervals pass under the lock, yet they may leave just one item due.
  Run(200);
  Deliver();
  EXPECT_TRUE(Heard(Message::Type::DISORDER_SHOW).empty()) << "nothing spawns while locked";
  story->Lock(false);
  Run(5);
  Deliver();
  EXPECT_EQ(Heard(Message::Type::DISORDER_SHOW).size(), 1u) << "not one item per frame";
  // 5 + 34 is 39 s since the unlocking, still less than an interval; the 2 s after that make 41.
  Run(34);
  Deliver();
  EXPECT_EQ(Heard(Message::Type::DISORDER_SHOW).size(), 1u);
  Run(2);
  Deliver();
  EXPECT_EQ(Heard(Message::Type::DISORDER_SHOW).size(), 2u) << "a full interval after the lock";
}

// The fast and slow fixes: cleaned within 45 s of game time is fast; left for more than the
// slow-fix time it reports once and stays cleanable.
TEST_F(DisorderTest, ACleaningWithin45SecondsIsAFastFix) {
  struct Case {
    float after;
    bool fast;
  };
  for (const Case& c : {Case{44.5f, true}, Case{45.0f, false}, Case{60.0f, false}}) {
    SCOPED_TRACE(c.after);
    heard.clear();
    // With the usual 40 s interval a timed spawn would show the only item again during the longer
    // waits and restart its clock, making the 45 s and 60 s cases look fast.
    Disorder* spawner = MakeSpawner(1, true, kNoTimedSpawn);
    spawner->EnableDisorders(1);
    Run(c.after);
    ReactionOf(*spawner, 0)->OnTap();
    Deliver();
    EXPECT_EQ(Heard(Message::Type::DISORDER_HIDE), std::vector<std::string>{"Cup0"});
    EXPECT_EQ(Heard(Message::Type::DISORDER_FIX_FAST).size(), c.fast ? 1u : 0u);
    EXPECT_TRUE(Heard(Message::Type::DISORDER_FIX_SLOW).empty());
    engine::Destroy(&spawner->Owner());
    Frames(1, 0.0f);
  }
}

TEST_F(DisorderTest, AnItemLeftAloneReportsASlowFixOnceAndStaysCleanable) {
  for (bool reactionExisted : {true, false}) {
    SCOPED_TRACE(reactionExisted ? "reaction in the scene" : "reaction added by the showing");
    heard.clear();
    Disorder* spawner = MakeSpawner(1, true, kNoTimedSpawn);
    // Here the reaction starts unshown in the next frame and marks itself clean, which the showing
    // must undo. In the other round the showing comes before the start, which must then leave the
    // shown state alone.
    if (reactionExisted) spawner->Mess()[0]->Owner().AddComponent<DisorderReaction>();
    Frames(1, 0.0f);
    spawner->EnableDisorders(1);
    Run(90);
    Deliver();
    EXPECT_TRUE(Heard(Message::Type::DISORDER_FIX_SLOW).empty());
    // Passes the slow-fix time; the 100 s after it would bring out a second report.
    Run(1);
    Run(100);
    EXPECT_EQ(Heard(Message::Type::DISORDER_FIX_SLOW), std::vector<std::string>{"Cup0"});
    EXPECT_EQ(spawner->GetNumberOfDisorder(), 1);
    ReactionOf(*spawner, 0)->OnTap();
    Deliver();
    EXPECT_EQ(Heard(Message::Type::DISORDER_HIDE), std::vector<std::string>{"Cup0"});
    engine::Destroy(&spawner->Owner());
    Frames(1, 0.0f);
  }
}

TEST_F(DisorderTest, AnItemCleanedAndShownAgainReportsOnlyTheSlownessOfItsNewShowing) {
  Disorder* spawner = MakeSpawner(1, true, kNoTimedSpawn);
  spawner->EnableDisorders(1);
  Run(10);
  ReactionOf(*spawner, 0)->OnTap();
  // Gives Update a frame to finish hiding the item before it is shown again.
  Run(1);
  spawner->EnableDisorders(1);  // the same item again
  // Now 100 s after the first showing but 89 s after the second, so a report here could only come
  // from the first one's watch.
  Run(89);
  Deliver();
  EXPECT_TRUE(Heard(Message::Type::DISORDER_FIX_SLOW).empty())
      << "the first showing's watch is gone with its cleaning";
  spawner->EnableDisorders(1);  // shown again while shown: a new watch from now
  // 149 s after the second showing, whose watch would have reported by now, but only 60 s after
  // the third.
  Run(60);
  Deliver();
  EXPECT_TRUE(Heard(Message::Type::DISORDER_FIX_SLOW).empty());
  // 91 s after the third showing its own watch reports, and the last 60 s add nothing.
  Run(31);
  Run(60);
  Deliver();
  EXPECT_EQ(Heard(Message::Type::DISORDER_FIX_SLOW).size(), 1u);
}

TEST_F(DisorderTest, ACleaningHidesTheItemOnceTheLearnerIsNotTalking) {
  Disorder* spawner = MakeSpawner(1, true, kNoTimedSpawn);
  spawner->EnableDisorders(1);
  DisorderReaction* reaction = ReactionOf(*spawner, 0);
  engine::SceneObject& item = reaction->Owner();
  control->SetIsTalking(true);
  hub->SetIsRunning(false);
  reaction->OnTap();
  EXPECT_FALSE(reaction->IsClean()) << "no cleaning while the learner may not interact";
  hub->SetIsRunning(true);
  control->SetIsTalking(false);
  reaction->OnTap();
  ASSERT_TRUE(reaction->IsClean());
  // Set before any frame runs, since the next Update would otherwise finish the hiding at once.
  control->SetIsTalking(true);  // a conversation started with the same tap
  Run(kStep);
  EXPECT_FALSE(item.GetComponent<engine::Collider>()->enabled());
  EXPECT_FALSE(item.GetComponent<engine::Renderer>()->enabled());
  EXPECT_TRUE(item.GetChild(0)->GetComponent<engine::Renderer>()->enabled())
      << "what lies below waits for the conversation's end";
  EXPECT_TRUE(reaction->InTalk());
  EXPECT_EQ(spawner->GetNumberOfDisorder(), 0);
  // Called directly, so the disabled collider plays no part and the reaction itself has to refuse.
  reaction->OnTap();
  Deliver();
  EXPECT_EQ(Heard(Message::Type::DISORDER_HIDE).size(), 1u)
      << "a waiting item is not cleaned twice";
  control->SetIsTalking(false);
  // One frame is enough: Update sees the talk is over, hides the stain as well and switches the
  // reaction off.
  Run(kStep);
  EXPECT_FALSE(item.GetChild(0)->GetComponent<engine::Renderer>()->enabled());
  EXPECT_FALSE(reaction->InTalk());
  EXPECT_FALSE(reaction->enabled());
  spawner->EnableDisorders(1);
  EXPECT_TRUE(reaction->enabled()) << "showing the item again enables its reaction";
  EXPECT_FALSE(reaction->IsClean());
}

// The learner's finger on the screen: the touch input finds the item under it by its collider.
TEST_F(DisorderTest, AFingerTappingAShownItemCleansItAndAHiddenItemCannotBeTapped) {
  engine::Screen::SetSize(1000, 500);
  engine::SceneObject* eye = engine::SceneObject::Create("Eye");
  eye->SetTag("MainCamera");
  eye->AddComponent<engine::Camera>();  // at the learner, looking at the first item 2 m ahead
  engine::SceneObject::Create("Touch")->AddComponent<TouchInput>()->testModeGesture = false;
  Disorder* spawner = MakeSpawner(1, true, kNoTimedSpawn);
  // Landing and lifting each get a frame of their own at the screen's centre, where the camera
  // sees the first item; then the touch is removed so that the next tap starts afresh.
  const auto tap = [] {
    engine::Touch touch;
    touch.position = {500, 250};
    touch.phase = engine::TouchPhase::Began;
    engine::Input::SetTouches({touch});
    Frames(1, 0.1f);
    touch.phase = engine::TouchPhase::Ended;
    engine::Input::SetTouches({touch});
    Frames(1, 0.1f);
    engine::Input::SetTouches({});
    Deliver();
  };
  tap();
  EXPECT_TRUE(Heard(Message::Type::DISORDER_HIDE).empty()) << "a hidden item is out of reach";
  spawner->EnableDisorders(1);
  // Lets a reaction that the showing added start before the finger lands.
  Frames(1, 0.1f);
  tap();
  EXPECT_EQ(Heard(Message::Type::DISORDER_HIDE), std::vector<std::string>{"Cup0"});
  EXPECT_EQ(Heard(Message::Type::DISORDER_FIX_FAST), std::vector<std::string>{"Cup0"});
}

TEST_F(DisorderTest, ATapFromEightMetresOrFartherIsIgnored) {
  struct Case {
    float distance;
    bool cleans;
  };
  for (const Case& c : {Case{7.9f, true}, Case{8.0f, false}, Case{20.0f, false}}) {
    SCOPED_TRACE(c.distance);
    Disorder* spawner = MakeSpawner(1);
    spawner->EnableDisorders(1);
    DisorderReaction* reaction = ReactionOf(*spawner, 0);
    // Placed relative to the item at z = 2, so the learner stands at z = 9.9, 10 and 22. The limit
    // is strict: exactly 8 m is already too far.
    body->GetTransform().SetPosition(reaction->GetTransform().position() +
                                     engine::Vector3(0, 0, c.distance));
    reaction->OnTap();
    EXPECT_EQ(reaction->IsClean(), c.cleans);
    engine::Destroy(&spawner->Owner());
    Frames(1, 0.0f);
  }
}

TEST_F(DisorderTest, WithoutALearnerATapIsIgnored) {
  Disorder* spawner = MakeSpawner(1);
  spawner->EnableDisorders(1);
  engine::Destroy(body);
  // The learner has to be gone before the tap, so a frame follows the destruction.
  Frames(1, 0.0f);
  DisorderReaction* reaction = ReactionOf(*spawner, 0);
  reaction->OnTap();
  EXPECT_FALSE(reaction->IsClean());
  EXPECT_EQ(story->cleanings, 0);
}

TEST_F(DisorderTest, OnlyTheFirstCleaningOfTheProcessIsTheFirstDisorder) {
  Disorder* spawner = MakeSpawner(2);
  // Two items and no repeat in a row, so both are shown and can be cleaned.
  spawner->EnableDisorders(2);
  ReactionOf(*spawner, 0)->OnTap();
  ReactionOf(*spawner, 1)->OnTap();
  EXPECT_EQ(story->firstCleanings, 1);
  EXPECT_EQ(story->cleanings, 2);
  EXPECT_FALSE(DisorderReaction::s_firstDisorderClicked) << "it outlives the scene";
}

TEST_F(DisorderTest, ATapOnAnItemThatIsNotShownCleansNothing) {
  Disorder* spawner = MakeSpawner(1);
  // A reaction placed on the item in the scene starts after the spawner hid everything.
  DisorderReaction* reaction = spawner->Mess()[0]->Owner().AddComponent<DisorderReaction>();
  Frames(1, 0.0f);
  // The reaction's own start also keeps the collider off, because no showing has happened.
  EXPECT_FALSE(reaction->Owner().GetComponent<engine::Collider>()->enabled());
  EXPECT_EQ(spawner->GetNumberOfDisorder(), 0);
  // Refused because a reaction that starts unshown counts as clean, which is also why the item is
  // not counted as mess above.
  reaction->Clean();
  Deliver();
  EXPECT_TRUE(Heard(Message::Type::DISORDER_HIDE).empty());
  EXPECT_EQ(story->cleanings, 0);
}

}  // namespace
}  // namespace Core
