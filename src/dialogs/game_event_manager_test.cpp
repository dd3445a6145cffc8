#include "dialogs/game_event_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dialogs/game_event.h"
#include "dialogs/game_event_csv_parser.h"
#include "engine/core/random.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using GameEventPtr = GameEventManager::GameEventPtr;
using GameEventList = GameEventManager::GameEventList;
using Names = std::vector<std::string>;

Names NamesOf(const GameEventList& events) {
  Names names;
  for (const GameEventPtr& event : events) names.push_back(event->Name);
  return names;
}

// A timetable written the way the description writes it.
class GameEventManagerTest : public testsupport::EngineTest {
 protected:
  void Load(const std::vector<std::string>& lines) {
    events = GameEventCSVParser::ParseGameEvents(lines);
    manager.Assign(events);
  }
  // What the driver does with a spawned event, and the end of its mission afterwards.
  static void Finish(const GameEventPtr& event) {
    ASSERT_NE(event, nullptr);
    event->Spawn();
    event->Active = false;
  }
  // Spawns and finishes events until the manager refuses; the names in spawn order.
  Names RunToEnd(int limit = 50) {
    Names spawned;
    while (static_cast<int>(spawned.size()) < limit) {
      GameEventPtr event = manager.SpawnGameEvent();
      if (!event) break;
      spawned.push_back(event->Name);
      Finish(event);
    }
    return spawned;
  }

  GameEventList events;
  GameEventManager manager;
};

TEST_F(GameEventManagerTest, ReleasesGroupByGroupOnlyOnceTheIndexedOnesAreUsedUp) {
  Load({"1;Intro;#0", "2;A;#0", "2;B;#0", "3;Slutt;#0"});
  manager.Synchronize();
  EXPECT_EQ(NamesOf(manager.AvailableGameEvents()), (Names{"Intro"}));
  manager.Synchronize();  // Intro still open
  EXPECT_EQ(NamesOf(manager.AvailableGameEvents()), (Names{"Intro"}));
  EXPECT_EQ(manager.CurrentIndex(), 1u);

  GameEventPtr intro = manager.SpawnGameEvent();
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->Name, "Intro");
  EXPECT_TRUE(intro->Active);
  // The pool emptied, so the next group is out at once.
  EXPECT_EQ(NamesOf(manager.AvailableGameEvents()), (Names{"A", "B"}));
  EXPECT_EQ(NamesOf(manager.ActivatedGameEvents()), (Names{"Intro"}));
  EXPECT_EQ(manager.CurrentIndex(), 3u);
}

TEST_F(GameEventManagerTest, GroupZeroReleasesTheNextEventWithIt) {
  struct Case {
    std::vector<std::string> lines;
    Names released;
    std::size_t currentIndex;
  };
  const std::vector<Case> cases = {
      {{"0;X;#0", "0;Y;#0", "2;A;#0", "2;B;#0"}, {"X", "Y", "A"}, 3},
      {{"0;X;#0", "0;Y;#0"}, {"X", "Y"}, 2},
      {{"0;X;#0", "1;A;#0", "0;Y;#0"}, {"X", "A"}, 2},
      {{"1;A;#0", "1;B;#0", "0;X;#0"}, {"A", "B"}, 2},
      {{}, {}, 0},
  };
  for (const Case& c : cases) {
    Load(c.lines);
    manager.Synchronize();
    EXPECT_EQ(NamesOf(manager.AvailableGameEvents()), c.released) << c.lines.size();
    EXPECT_EQ(manager.CurrentIndex(), c.currentIndex) << c.lines.size();
  }
}

TEST_F(GameEventManagerTest, LastGroupIsReleasedOnceOnlyGroupZeroEventsRemain) {
  Load({"0;Loop;5min", "1;A;#0", "2;End;#0"});
  manager.Synchronize();
  EXPECT_EQ(NamesOf(manager.AvailableGameEvents()), (Names{"Loop", "A"}));
  // Spawn until A is out; the pool then holds only the group-0 loop, which lets End out.
  for (int guard = 0; guard < 20; ++guard) {
    GameEventPtr event = manager.SpawnGameEvent();
    ASSERT_NE(event, nullptr);
    Finish(event);
    if (event->Name == "A") break;
  }
  EXPECT_EQ(NamesOf(manager.AvailableGameEvents()), (Names{"Loop", "End"}));
}

TEST_F(GameEventManagerTest, RepeatsAndTimeWindowsGoBackIntoThePool) {
  // n repeats: the first spawn and n more.
  struct Case {
    std::string constraint;
    int spawns;
  };
  for (const Case& c : {Case{"#0", 1}, Case{"#1", 2}, Case{"#2", 3}, Case{"3", 4}}) {
    Load({"1;E;" + c.constraint});
    EXPECT_EQ(static_cast<int>(RunToEnd().size()), c.spawns) << c.constraint;
    EXPECT_TRUE(manager.AvailableGameEvents().empty()) << c.constraint;
  }

  // A time window keeps the event in the pool for the whole session.
  Load({"1;Watch;5min"});
  EXPECT_EQ(RunToEnd(40).size(), 40u);
  EXPECT_EQ(NamesOf(manager.AvailableGameEvents()), (Names{"Watch"}));
}

TEST_F(GameEventManagerTest, OnlyOneEventRunsAtATime) {
  Load({"1;A;#0", "1;B;#0"});
  GameEventPtr first = manager.SpawnGameEvent();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager.SpawnGameEvent(), nullptr);
  EXPECT_EQ(manager.SpawnForName("A"), nullptr);
  EXPECT_EQ(manager.SpawnForName("B"), nullptr);
  EXPECT_EQ(manager.AvailableGameEvents().size(), 1u);
  first->Active = false;
  GameEventPtr second = manager.SpawnGameEvent();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->Name, first->Name);
  EXPECT_EQ(manager.SpawnGameEvent(), nullptr);
}

TEST_F(GameEventManagerTest, GroupOrderIsRandomWithinAGroupAndEveryEventComesOnce) {
  std::set<Names> orders;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    engine::Random::SetGlobalSeed(seed);
    Load({"1;Intro;#0", "2;A;#0", "2;B;#0", "2;C;#0", "3;Slutt;#0"});
    Names spawned = RunToEnd();
    ASSERT_EQ(spawned.size(), 5u);
    EXPECT_EQ(spawned.front(), "Intro");
    EXPECT_EQ(spawned.back(), "Slutt");
    EXPECT_EQ(std::set<std::string>(spawned.begin() + 1, spawned.end() - 1),
              (std::set<std::string>{"A", "B", "C"}));
    orders.insert(spawned);
  }
  EXPECT_GT(orders.size(), 2u);  // not a fixed order
}

TEST_F(GameEventManagerTest, SpawnForNameReleasesTheNamedEventWhenNeeded) {
  Load({"1;Intro;#0", "2;A;#0", "3;Late;#2"});
  // Not released yet: it is taken from the list.
  GameEventPtr late = manager.SpawnForName("Late");
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late, events[2]);
  EXPECT_TRUE(late->Active);
  EXPECT_EQ(NamesOf(manager.ActivatedGameEvents()), (Names{"Late"}));
  // Spawning by name does not put a repeatable event back.
  EXPECT_EQ(NamesOf(manager.AvailableGameEvents()), (Names{"Intro"}));
  late->Active = false;
  EXPECT_EQ(manager.SpawnForName("Nobody"), nullptr);
  EXPECT_EQ(NamesOf(manager.AvailableGameEvents()), (Names{"Intro"}));
}

TEST_F(GameEventManagerTest, DuplicateNamesAlwaysFindTheFirstListedEvent) {
  Load({"1;A;#0", "1;A;#0", "2;B;#0", "3;A;#0"});
  manager.Synchronize();
  // The chosen one is the pool's last of that name; the one removed is the first.
  GameEventPtr chosen = manager.SpawnForName("A");
  EXPECT_EQ(chosen, events[1]);
  ASSERT_EQ(manager.AvailableGameEvents().size(), 1u);
  EXPECT_EQ(manager.AvailableGameEvents()[0], events[1]);

  // Forcing by name takes the last listed, but jumps to the first of that name.
  GameEventPtr forced = manager.ForceForName("A");
  EXPECT_EQ(forced, events[3]);
  EXPECT_EQ(manager.CurrentIndex(), 2u);  // past the group released from position 0
  EXPECT_EQ(manager.AvailableGameEvents(), (GameEventList{events[0], events[1]}));

  // The last-event test matches by name, so an earlier "A" also counts as the last.
  EXPECT_TRUE(manager.IsLastEvent(events[0]));
  EXPECT_FALSE(manager.IsLastEvent(events[2]));
}

TEST_F(GameEventManagerTest, ForcingRetiresEverythingAndRestartsFromTheForcedEvent) {
  Load({"1;Intro;#0", "2;A;#0", "2;B;#0", "3;Slutt;#0"});
  GameEventPtr intro = manager.SpawnGameEvent();
  ASSERT_NE(intro, nullptr);

  GameEventPtr b = manager.ForceForName("B");
  ASSERT_EQ(b, events[2]);
  EXPECT_FALSE(intro->Active);
  EXPECT_TRUE(b->Active);
  EXPECT_EQ(manager.ActivatedGameEvents(), (GameEventList{b}));
  // The timetable resumes at B's group position, so only B's group (from B on) is released.
  EXPECT_EQ(NamesOf(manager.AvailableGameEvents()), (Names{"B"}));
  EXPECT_EQ(manager.CurrentIndex(), 3u);

  GameEventPtr slutt = manager.ForceForIndex(3);
  ASSERT_EQ(slutt, events[3]);
  EXPECT_FALSE(b->Active);
  EXPECT_EQ(manager.ActivatedGameEvents(), (GameEventList{slutt}));
  EXPECT_EQ(NamesOf(manager.AvailableGameEvents()), (Names{"Slutt"}));
  EXPECT_TRUE(manager.IsLastEvent(slutt));

  // First listed event of a group.
  EXPECT_EQ(manager.ForceForIndex(2), events[1]);
  EXPECT_EQ(NamesOf(manager.AvailableGameEvents()), (Names{"A", "B"}));
}

TEST_F(GameEventManagerTest, ForcingAnUnknownEventChangesNothing) {
  Load({"1;Intro;#0", "2;A;#0"});
  GameEventPtr intro = manager.SpawnGameEvent();
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(attempt == 0 ? manager.ForceForName("Nobody") : manager.ForceForIndex(9), nullptr);
    EXPECT_TRUE(intro->Active);
    EXPECT_EQ(manager.ActivatedGameEvents(), (GameEventList{intro}));
    EXPECT_EQ(NamesOf(manager.AvailableGameEvents()), (Names{"A"}));
    EXPECT_EQ(manager.CurrentIndex(), 2u);
  }
}

TEST_F(GameEventManagerTest, DeactivateActiveRetiresEveryActiveEvent) {
  Load({"1;A;#0", "1;B;#0"});
  GameEventPtr a = manager.SpawnGameEvent();
  a->Active = false;
  GameEventPtr b = manager.SpawnGameEvent();
  ASSERT_EQ(manager.ActivatedGameEvents().size(), 2u);
  a->Active = true;
  manager.DeactivateActive();
  EXPECT_FALSE(a->Active);
  EXPECT_FALSE(b->Active);
  EXPECT_TRUE(manager.ActivatedGameEvents().empty());
}

TEST_F(GameEventManagerTest, IncreaseCounterForPrefersTheActiveEvent) {
  Load({"1;A;#0", "1;A;#0", "1;B;#0", "1;C;#0"});
  manager.Synchronize();
  // Nothing active of that name: every pool event of the name gets one.
  manager.IncreaseCounterFor("A");
  EXPECT_EQ(events[0]->Iterations, 1);
  EXPECT_EQ(events[1]->Iterations, 1);
  EXPECT_EQ(events[2]->Iterations, 0);

  GameEventPtr b = manager.SpawnForName("B");
  ASSERT_EQ(b, events[2]);
  manager.IncreaseCounterFor("B");
  EXPECT_EQ(b->Iterations, 1);
  // An active event of another name does not stand in for the pool.
  manager.IncreaseCounterFor("C");
  EXPECT_EQ(events[3]->Iterations, 1);
  manager.IncreaseCounterFor("Nobody");
  manager.IncreaseCounterFor("a");  // ordinal
  EXPECT_EQ(events[0]->Iterations, 1);
}

TEST_F(GameEventManagerTest, LastEventAndIndexedEventTests) {
  EXPECT_FALSE(manager.IsLastEvent(std::make_shared<GameEvent>(1, "Slutt", 0, 0)));
  EXPECT_TRUE(manager.ContainsNoIndexedEvents());

  Load({"0;Loop;5min", "1;Intro;#0", "2;Slutt;#0"});
  EXPECT_TRUE(manager.IsLastEvent(std::make_shared<GameEvent>(7, "Slutt", 0, 0)));
  EXPECT_FALSE(manager.IsLastEvent(events[1]));
  EXPECT_FALSE(manager.IsLastEvent(nullptr));
  manager.Synchronize();
  EXPECT_FALSE(manager.ContainsNoIndexedEvents());  // Loop and Intro
}

TEST_F(GameEventManagerTest, AssignStartsOver) {
  Load({"1;A;#0", "2;B;#0"});
  manager.SpawnGameEvent();
  GameEventList others = GameEventCSVParser::ParseGameEvents({"5;C;#0"});
  others.insert(others.begin(), nullptr);
  manager.Assign(others);
  EXPECT_EQ(NamesOf(manager.AllGameEvents()), (Names{"C"}));
  EXPECT_TRUE(manager.AvailableGameEvents().empty());
  EXPECT_TRUE(manager.ActivatedGameEvents().empty());
  EXPECT_EQ(manager.CurrentIndex(), 0u);
  EXPECT_EQ(NamesOf(GameEventManager(others).AllGameEvents()), (Names{"C"}));
}

}  // namespace
}  // namespace Core
