/*
 * Checks when the events of a behaviour kernel report themselves active. An event is made for the
 * cook's agent, the world is arranged around it, and Ticked runs one tick and returns the answer
 * with Inverse applied. Events that look at the world can be ticked at once, while those that wait
 * for a firing must be entered first, because entering registers their listener with the agent.
 * Callback events broadcast a message that a small test component answers. The last test runs a
 * whole kernel.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/ai_agent.h"
#include "characters/ai_kernel.h"
#include "dialogs/storyline.h"
#include "engine/core/component.h"
#include "engine/core/named_message.h"
#include "engine/core/scene_object.h"
#include "tests/support/behaviour_world.h"

namespace Core {
namespace {

// Answers the callback message "IsHungry" with its own flag.
class Appetite : public engine::Component {
 public:
  bool hungry = false;
  int asked = 0;
};

// The constant exists for its initializer, which registers the message before the tests run.
// AIEventCallback sends only known names, so without this it would answer false for "IsHungry" and
// ask nobody.
const bool kAppetiteAnswers = [] {
  engine::NamedMessages::Register<Appetite>("IsHungry", [](Appetite& appetite,
                                                           const engine::Value& argument) {
    ++appetite.asked;
    auto result = argument.Get<engine::Ref<engine::Object>>().As<AIEventCallback::CallbackResult>();
    // The flag is only raised, never lowered, because all receivers of one broadcast share the
    // same result: one that is not hungry must not overwrite another's yes.
    if (result && appetite.hungry) result->IsTrue = true;
  });
  return true;
}();

class EventTest : public testsupport::BehaviourWorldTest {
 protected:
  template <class E>
  std::unique_ptr<E> Event() {
    auto event = std::make_unique<E>();
    event->Name = "watch";
    event->SetAgent(agent);
    return event;
  }
  template <class E>
  std::unique_ptr<E> TagEvent(const std::string& tag, bool inverse = false) {
    auto event = Event<E>();
    event->Tag = tag;
    event->Inverse = inverse;
    return event;
  }
  // The tick's status and the isActive field have to agree. Ticking is more than a query: an event
  // that waits for a firing uses the firing up when it turns active.
  static bool Ticked(AIEvent& event) {
    const bool active = event.Tick() == Status::Success;
    EXPECT_EQ(active, event.isActive);
    return active;
  }
};

// Each row makes one event and one world, and says whether the event is active in it.
TEST_F(EventTest, WatchesOfTheWorldAnswerWhatTheySee) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<AIEvent>()> make;
    std::function<void()> world;
    bool active;
  };
  // Returns a factory, not an event: the arguments are copied for later, but the agent is read
  // through this when the factory runs, after MakeCook has replaced it.
  auto property = [this](const char* condition, GamePropertyType type, bool inverse) {
    return [=, this]() -> std::unique_ptr<AIEvent> {
      auto event = Event<AIEventProperty>();
      event->Condition = condition;
      event->PropertyType = type;
      event->Inverse = inverse;
      return event;
    };
  };
  auto mouseOver = [this](float distance, bool inverse) {
    return [=, this]() -> std::unique_ptr<AIEvent> {
      auto event = Event<AIEventIsMouseOver>();
      event->InteractionDistance = distance;
      event->Inverse = inverse;
      return event;
    };
  };
  const std::function<void()> calm = [] {};
  // Reach compares squares: with a distance of 3, a learner at 5 gives 25 < 9 and is too far, one
  // at 2 gives 4 < 9 and is near. A distance of 0 means no limit. "trust > 2" fails in a calm
  // world because a number nobody has set reads as 0.
  const std::vector<Case> cases = {
      {"plain event", [this] { return Event<AIEvent>(); }, calm, false},
      {"has tag", [this] { return TagEvent<AIEventHasTag>("Busy"); },
       [this] { character->Tags = {"Busy"}; }, true},
      {"has tag, missing", [this] { return TagEvent<AIEventHasTag>("Busy"); }, calm, false},
      {"has tag, inverted, missing", [this] { return TagEvent<AIEventHasTag>("Busy", true); }, calm,
       true},
      {"player has tag", [this] { return TagEvent<AIEventPlayerHasTag>("Guest"); },
       [this] { player->Tags = {"Guest"}; }, true},
      {"player has tag, missing", [this] { return TagEvent<AIEventPlayerHasTag>("Guest"); }, calm,
       false},
      {"player can interact", [this] { return Event<AIEventPlayerCanInteract>(); },
       [this] { player->OverrideCanInteract = true; }, true},
      {"player cannot interact", [this] { return Event<AIEventPlayerCanInteract>(); },
       [this] { control->SetIsTalking(true); }, false},
      {"player in conversation", [this] { return Event<AIEventPlayerInConversation>(); },
       [this] { control->SetIsTalking(true); }, true},
      {"player not in conversation", [this] { return Event<AIEventPlayerInConversation>(); }, calm,
       false},
      {"property holds", property("trust > 2", GamePropertyType::Character, false),
       [this] { agent->Properties().ModifyProperty("trust", 3); }, true},
      {"property fails", property("trust > 2", GamePropertyType::Character, false), calm, false},
      {"property fails, inverted", property("trust > 2", GamePropertyType::Character, true), calm,
       true},
      {"property without a condition", property("", GamePropertyType::Character, false), calm,
       false},
      {"learner's property", property("badge == gold", GamePropertyType::Player, false),
       [this] { player->Properties()->SetProperty("badge", "gold"); }, true},
      {"mouse over, anywhere", mouseOver(0, false), [this] { agent->IsMouseOver = true; }, true},
      {"mouse over, too far", mouseOver(3, false),
       [this] {
         agent->IsMouseOver = true;
         PlacePlayer({5, 0, 0});
       },
       false},
      {"mouse over, near", mouseOver(3, false),
       [this] {
         agent->IsMouseOver = true;
         PlacePlayer({2, 0, 0});
       },
       true},
      {"mouse not over, inverted", mouseOver(0, true), calm, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for every row.
    MakeCook();
    // The learner and the control are shared by the rows, so they are reset by hand. The row's own
    // world comes after the resets, which would otherwise undo it, and the event is made last so
    // that it binds to the new agent.
    player->Tags.clear();
    player->OverrideCanInteract = false;
    control->SetIsTalking(false);
    PlacePlayer({0, 0, 0});
    c.world();
    auto event = c.make();
    event->Enter();
    EXPECT_EQ(Ticked(*event), c.active);
    event->Exit();
  }
}

TEST_F(EventTest, AndNeedsEveryContainedEventAndOrAnyOfThem) {
  struct World {
    std::vector<std::string> tags;
    bool andActive;
    bool orActive;
  };
  const World worlds[] = {
      {{"Busy", "Tired"}, true, true},
      {{"Busy"}, false, true},
      {{"Tired"}, false, true},
      {{}, false, false},
  };
  auto both = Event<AIEventAnd>();
  auto either = Event<AIEventOr>();
  for (auto* container :
       {static_cast<AIEventContainer*>(both.get()), static_cast<AIEventContainer*>(either.get())}) {
    container->Events.push_back(TagEvent<AIEventHasTag>("Busy"));
    container->Events.push_back(TagEvent<AIEventHasTag>("Tired"));
  }
  for (const World& world : worlds) {
    SCOPED_TRACE(testing::PrintToString(world.tags));
    character->Tags = world.tags;
    EXPECT_EQ(Ticked(*both), world.andActive);
    EXPECT_EQ(Ticked(*either), world.orActive);
    // Inverse on a container flips the combined answer, not the contained ones: with only "Busy",
    // And goes from false to true and Or from true to false. It is cleared again for the next row.
    both->Inverse = either->Inverse = true;
    EXPECT_EQ(Ticked(*both), !world.andActive);
    EXPECT_EQ(Ticked(*either), !world.orActive);
    both->Inverse = either->Inverse = false;
  }
  // Empty containers: And of nothing holds, Or of nothing does not.
  EXPECT_TRUE(Ticked(*Event<AIEventAnd>()));
  EXPECT_FALSE(Ticked(*Event<AIEventOr>()));
  // A contained event counts with its own Inverse.
  auto notBusy = Event<AIEventOr>();
  notBusy->Events.push_back(TagEvent<AIEventHasTag>("Busy", true));
  character->Tags = {"Busy"};
  EXPECT_FALSE(Ticked(*notBusy));
  character->Tags = {};
  EXPECT_TRUE(Ticked(*notBusy));
}

TEST_F(EventTest, ATapIsActiveForOneTickHoweverOftenItCameAndOnlyWhileWatched) {
  auto tap = Event<AIEventTouchTap>();
  agent->OnTap();
  tap->Enter();
  EXPECT_FALSE(Ticked(*tap)) << "a tap before the watch began does not count";
  agent->OnTap();
  EXPECT_TRUE(Ticked(*tap));
  EXPECT_FALSE(Ticked(*tap));
  // A tap sets a flag that the next tick reads and clears, so two taps before one tick count as
  // one.
  agent->OnTap();
  agent->OnTap();
  EXPECT_TRUE(Ticked(*tap));
  EXPECT_FALSE(Ticked(*tap));
  tap->Exit();
  agent->OnTap();
  EXPECT_FALSE(Ticked(*tap)) << "no longer listening";
  EXPECT_EQ(agent->ListenerCount(AIAgent::TOUCH_TAP), 0u);
  tap->Enter();
  tap->Enter();  // entered twice listens once
  EXPECT_EQ(agent->ListenerCount(AIAgent::TOUCH_TAP), 1u);
  // The listener captures the event's address. If it stayed on the agent after the event was gone,
  // the next tap would call into freed memory.
  tap.reset();
  EXPECT_EQ(agent->ListenerCount(AIAgent::TOUCH_TAP), 0u) << "a dropped event takes its listener";
}

TEST_F(EventTest, AMouseFiringWaitsUntilTheLearnerComesWithinReach) {
  auto down = Event<AIEventMouseDown>();
  // At 5 the test is 25 < 9, so the firing stays pending through both ticks; at 2 it is 4 < 9, and
  // that tick uses it up.
  down->InteractionDistance = 3;
  down->Enter();
  PlacePlayer({5, 0, 0});
  agent->FireEvent(AIAgent::MOUSE_DOWN);
  EXPECT_FALSE(Ticked(*down));
  EXPECT_FALSE(Ticked(*down));
  PlacePlayer({0, 0, 2});
  EXPECT_TRUE(Ticked(*down)) << "the firing was kept";
  EXPECT_FALSE(Ticked(*down));

  auto custom = Event<AIEventMouseUp>();
  // EventName has to be set before Enter, which registers the listener under it, and kept until
  // Exit, which removes the listener by that name. MOUSE_UP therefore does not reach this event.
  custom->EventName = "Lifted";
  custom->Enter();
  agent->FireEvent(AIAgent::MOUSE_UP);
  EXPECT_FALSE(Ticked(*custom));
  agent->FireEvent("Lifted");
  EXPECT_TRUE(Ticked(*custom)) << "no distance: anywhere";
}

TEST_F(EventTest, EventsInsideAContainerListenWhileItIsWatched) {
  for (bool useOr : {false, true}) {
    SCOPED_TRACE(useOr ? "or" : "and");
    std::unique_ptr<AIEventContainer> container;
    if (useOr) {
      container = Event<AIEventOr>();
    } else {
      container = Event<AIEventAnd>();
    }
    auto called = std::make_unique<AIEventCustomEvent>();
    called->EventName = "Called";
    // The contained event was made without an agent. It has to be in the container before
    // SetAgent, which hands the agent down; with a null Agent, Enter would register nothing.
    container->Events.push_back(std::move(called));
    container->SetAgent(agent);
    container->Enter();
    EXPECT_EQ(agent->ListenerCount("Called"), 1u);
    agent->FireEvent("Called");
    EXPECT_TRUE(Ticked(*container));
    EXPECT_FALSE(Ticked(*container));
    container->Exit();
    EXPECT_EQ(agent->ListenerCount("Called"), 0u);
  }
}

TEST_F(EventTest, ACallbackAsksTheCharactersReceiversByADeclaredName) {
  auto* appetite = cook->AddComponent<Appetite>();
  // The child object shows that the broadcast goes down the hierarchy. A yes from it alone is
  // enough, as the cook's own component is never hungry here.
  engine::SceneObject* pocket = engine::SceneObject::Create("Pocket");
  pocket->SetParent(cook);
  auto* inner = pocket->AddComponent<Appetite>();
  auto callback = Event<AIEventCallback>();
  callback->Target = "NPC";
  callback->Method = "IsHungry";
  EXPECT_FALSE(Ticked(*callback));
  EXPECT_EQ(appetite->asked, 1);
  EXPECT_EQ(inner->asked, 1) << "descendants are asked too";
  inner->hungry = true;
  EXPECT_TRUE(Ticked(*callback));
  callback->Inverse = true;
  EXPECT_FALSE(Ticked(*callback));

  struct Case {
    const char* target;
    const char* method;
  };
  const Case inactive[] = {{"NPC", ""}, {"", "IsHungry"}, {"Galley", "IsHungry"}};
  for (const Case& c : inactive) {
    auto other = Event<AIEventCallback>();
    other->Target = c.target;
    other->Method = c.method;
    EXPECT_FALSE(Ticked(*other)) << c.target << "." << c.method;
  }
  // The first callback was ticked three times, the inverted tick included, and each asked once;
  // the rows above therefore asked nobody.
  EXPECT_EQ(inner->asked, 3);

  // A name no component declares is never sent, and said once.
  auto unknown = Event<AIEventCallback>();
  // Names already reported are remembered for the life of the process, so the count of 1 needs a
  // name that no earlier test has used.
  unknown->Target = "NPC";
  unknown->Method = "SelfDestruct";
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Ticked(*unknown));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no component answers the message 'SelfDestruct'"),
            1);
}

TEST_F(EventTest, ACallbackToTheStorylineAsksItsObjectAndDescendants) {
  auto callback = Event<AIEventCallback>();
  callback->Target = "Storyline";
  callback->Method = "IsHungry";
  // Hungry from the start, so a message that went to the character instead of the storyline would
  // turn the answer to yes.
  auto* cooksOwn = cook->AddComponent<Appetite>();
  cooksOwn->hungry = true;
  EXPECT_FALSE(Ticked(*callback)) << "no storyline: nobody is asked";
  auto* storyline = engine::SceneObject::Create("Story")->AddComponent<Storyline>();
  storyline->debugLevel = Storyline::TraceLevel::Off;
  ASSERT_EQ(hub->Storyline().Get(), storyline);
  engine::SceneObject* desk = engine::SceneObject::Create("Desk");
  desk->SetParent(&storyline->Owner());
  auto* story = desk->AddComponent<Appetite>();
  EXPECT_FALSE(Ticked(*callback));
  EXPECT_EQ(story->asked, 1);
  EXPECT_EQ(cooksOwn->asked, 0) << "the character is not asked";
  story->hungry = true;
  EXPECT_TRUE(Ticked(*callback));
}

// A kernel that watches a tap while it waits opens its event state for the tap's tick.
TEST_F(EventTest, ATapInARunningKernelOpensTheEventStateOnce) {
  AIKernel kernel;
  auto root = std::make_unique<AIState>();
  root->IsRootState = true;
  root->Id = 1;
  root->Name = "walk";
  auto tap = std::make_unique<AIEventTouchTap>();
  // StateId refers to greet by its Id. The event shares walk's sequence with a waiting task, so
  // the kernel goes on asking it while walk stays open.
  tap->StateId = 2;
  root->Sequence.push_back(std::move(tap));
  root->Sequence.push_back(std::make_unique<AITaskWaitForYield>());
  auto greet = std::make_unique<AIEventState>();
  greet->Id = 2;
  greet->Name = "greet";
  greet->Sequence.push_back(std::make_unique<AITaskWaitForYield>());
  kernel.AllStates.push_back(std::move(root));
  kernel.AllStates.push_back(std::move(greet));
  kernel.ResolveAfterLoading();
  kernel.SetAgent(agent);
  kernel.StartKernel();
  AIState& walk = *kernel.AllStates[0];
  kernel.Tick();
  EXPECT_TRUE(walk.CurrentEventStates.empty());
  agent->OnTap();
  agent->OnTap();
  // This tick finds the flag that both taps set and opens one event state; the next tick finds it
  // cleared, and the event state is closed again.
  kernel.Tick();
  EXPECT_EQ(walk.CurrentEventStates.size(), 1u);
  kernel.Tick();
  EXPECT_TRUE(walk.CurrentEventStates.empty());
}

}  // namespace
}  // namespace Core
