/*
 * Checks how timetable lines turn into events and how an event then handles its repeats and time
 * window. The parser tests compare the resulting fields, or expect null and an error that quotes
 * the refused line. The event tests build GameEvent objects directly and move engine time forward
 * with Frames where the window matters. Log counts are part of the expectations, so loops over
 * refused lines clear the log before each one.
 */
#include "dialogs/game_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/game_event_csv_parser.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::LogLevel;

class GameEventTest : public testsupport::EngineTest {};

// One accepted line and the fields expected from it. The cases fill it by position, and the last
// two members are both int, so swapping them would still compile.
struct ParsedCase {
  std::string line;
  int index;
  std::string name;
  int timeConstraintInSeconds;
  int iterations;
};

// Takes its line as a parameter, so each line runs as its own test and a failing one does not hide
// the others.
class GameEventCSVParserTest : public testsupport::EngineTest,
                               public ::testing::WithParamInterface<ParsedCase> {};

TEST_P(GameEventCSVParserTest, ReadsGroupNameAndConstraint) {
  const ParsedCase& c = GetParam();
  auto event = GameEventCSVParser::ParseGameEvent(c.line);
  ASSERT_NE(event, nullptr) << c.line;
  EXPECT_EQ(event->Index, c.index) << c.line;
  EXPECT_EQ(event->Name, c.name) << c.line;
  EXPECT_EQ(event->TimeConstraintInSeconds, c.timeConstraintInSeconds) << c.line;
  EXPECT_EQ(event->Iterations, c.iterations) << c.line;
  EXPECT_FALSE(event->Active);
  EXPECT_EQ(event->lastSpawn, 0);
  // An accepted line must also be silent: a warning here would mean that the parser had doubts
  // about a valid value.
  EXPECT_EQ(log.Count(LogLevel::Warning), 0) << c.line;
}

// Minutes count 60 and seconds 1, in either order: 2min30sec is 2 * 60 + 30 = 150. The upper bound
// comes from int: 35791394 * 60 = 2147483640 still fits below 2147483647, while one more minute
// gives 2147483700 and is refused in the range cases further down.
INSTANTIATE_TEST_SUITE_P(
    Lines, GameEventCSVParserTest,
    ::testing::Values(
        // Repeats.
        ParsedCase{"1;Intro;#0", 1, "Intro", 0, 0}, ParsedCase{"2;A;#2", 2, "A", 0, 2},
        ParsedCase{"2;A;1", 2, "A", 0, 1}, ParsedCase{"2;A;0", 2, "A", 0, 0},
        ParsedCase{"2;A;##3", 2, "A", 0, 3},
        // Time windows: each amount in its own unit, summed.
        ParsedCase{"3;B;5min", 3, "B", 300, 0}, ParsedCase{"3;B;45sec", 3, "B", 45, 0},
        ParsedCase{"3;B;2min30sec", 3, "B", 150, 0}, ParsedCase{"3;B;30sec2min", 3, "B", 150, 0},
        ParsedCase{"3;B;0min", 3, "B", 0, 0},
        ParsedCase{"3;B;35791394min", 3, "B", 2147483640, 0},  // the largest whole minute
        // Group index.
        ParsedCase{"+4;C;#0", 4, "C", 0, 0}, ParsedCase{"-2;C;#0", -2, "C", 0, 0},
        // Name taken unchanged; fields after the third ignored.
        ParsedCase{"1;;#0", 1, "", 0, 0}, ParsedCase{"1;Ærlig_Sak-2;#0", 1, "Ærlig_Sak-2", 0, 0},
        ParsedCase{"1;D;#3;extra;more", 1, "D", 0, 3}));

TEST_F(GameEventTest, GameEventLineWithFewerThanThreeFieldsIsRejectedWithItsText) {
  // A lone ";" splits into just two fields, so it is as short as "1;Intro".
  for (const std::string line : {"", "Intro", "1;Intro", ";"}) {
    log.Clear();
    EXPECT_EQ(GameEventCSVParser::ParseGameEvent(line), nullptr) << line;
    EXPECT_EQ(log.Count(LogLevel::Error, "\"" + line + "\""), 1) << line;
  }
}

// A value that does not read would otherwise be taken as 0: "not repeatable", "group 0" (released
// with the next group) or an empty window.
TEST_F(GameEventTest, GameEventLineWithAValueThatDoesNotReadIsRejectedWithTheReason) {
  struct Case {
    const char* line;
    const char* reason;
  };
  // The wording depends on the form of the value. Text with a unit is judged as a time window,
  // even behind a "#", and the other constraints as a number of repeats. Some reasons give just
  // the start of the message, which is enough for the match.
  const Case cases[] = {
      {"2;A;abc", "the constraint \"abc\" is neither a number of repeats nor a time window"},
      {"2;A;#", "the constraint \"#\" is neither"},
      {"2;A;", "the constraint \"\" is neither"},
      {"2;A;#1.5", "the constraint \"#1.5\" is neither"},
      {"2;A;#-1", "the constraint \"#-1\" is negative"},
      {"2;A;99999999999", "the constraint \"99999999999\" is out of range"},
      {"3;B;-5min", "the time window \"-5min\" is negative"},
      {"3;B;99999999999min", "the time window \"99999999999min\" is out of range"},
      {"3;B;35791395min", "the time window \"35791395min\" is out of range"},
      {"3;B;min", "the time window \"min\" is not a time window"},
      {"3;B;5mins", "the time window \"5mins\" is not a time window"},
      {"3;B;2min30", "the time window \"2min30\" is not a time window"},
      {"3;B;#5min", "the time window \"#5min\" is not a time window"},
      {"x;Name;#2", "the group index \"x\" is not a whole number"},
      {";C;#0", "the group index \"\" is not a whole number"},
      {"1.5;C;#0", "the group index \"1.5\" is not a whole number"},
      {"99999999999;C;#0", "the group index \"99999999999\" is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    log.Clear();
    EXPECT_EQ(GameEventCSVParser::ParseGameEvent(c.line), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "\"" + std::string(c.line) + "\": " + c.reason), 1);
    // A bad value logs one warning beside the error, and the error alone carries the line and the
    // reason.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  }
}

TEST_F(GameEventTest, GameEventListKeepsOrderAndLeavesOutRejectedItems) {
  // Items 2 and 5 have too few fields and item 6 has an unreadable group index, so four of the
  // seven remain, in their listed order. The valid Slutt is item 7, not the bare word at item 5.
  auto events = GameEventCSVParser::ParseGameEvents(
      {"1;Intro;#0", "2;Broken", "2;A;#1", "2;B;5min", "Slutt", "x;C;#2", "3;Slutt;#0"});
  std::vector<std::string> names;
  for (auto& event : events) names.push_back(event->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Intro", "A", "B", "Slutt"}));
  // Each rejected item is named by its position and its text.
  EXPECT_EQ(log.Count(LogLevel::Error, "item 2 \"2;Broken\""), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "item 5 \"Slutt\""), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "item 6 \"x;C;#2\""), 1);
  // The total rules out a second error for the same item, which the three counts above would not
  // notice.
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  EXPECT_TRUE(GameEventCSVParser::ParseGameEvents({}).empty());
}

TEST_F(GameEventTest, RepeatableWhenItHasRepeatsOrATimeWindow) {
  struct Case {
    int timeConstraint;
    int iterations;
    bool iterable;
  };
  // One positive value is enough, whichever it is. Negative values count as none, so -1 repeats or
  // a window of -5 must not make an event repeatable.
  for (const Case& c : {Case{0, 0, false}, Case{0, 1, true}, Case{30, 0, true}, Case{0, -1, false},
                        Case{-5, 0, false}, Case{10, 2, true}}) {
    GameEvent event(1, "E", c.timeConstraint, c.iterations);
    EXPECT_EQ(event.IsIterable(), c.iterable) << c.timeConstraint << " " << c.iterations;
  }
}

TEST_F(GameEventTest, SpawnStampsEngineTimeAndUsesUpOneRepeat) {
  // A window of 2 seconds and one repeat. Steps of 0.5 are exact in binary, so the check at the
  // very end of the window does not depend on rounding.
  GameEvent event(1, "E", 2, 1);
  Frames(4, 0.5f);
  event.Spawn();
  EXPECT_DOUBLE_EQ(event.lastSpawn, engine::Time::time());
  EXPECT_EQ(event.Iterations, 0);
  event.Spawn();
  EXPECT_EQ(event.Iterations, 0);  // never below zero
  // Having no repeats left does not close the window; IsTimeToSpawn still holds right after the
  // spawn.
  EXPECT_TRUE(event.IsTimeToSpawn());
  Frames(4, 0.5f);  // exactly at the end of the window
  EXPECT_TRUE(event.IsTimeToSpawn());
  // Now 2.5 seconds have passed since the spawn, more than the window of 2, whereas exactly 2
  // still counted as inside.
  Frames(1, 0.5f);
  EXPECT_FALSE(event.IsTimeToSpawn());
}

TEST_F(GameEventTest, EqualByNameOnly) {
  GameEvent a(1, "A", 0, 0);
  // Group, window and repeats all differ here and the events are still equal. The manager finds
  // events by this comparison, so adding another field to it would change its lookups.
  EXPECT_TRUE(a.Equals(GameEvent(7, "A", 30, 2)));
  EXPECT_FALSE(a.Equals(GameEvent(1, "a", 0, 0)));  // ordinal: case counts
  // The trailing space counts, so names are compared without trimming.
  EXPECT_FALSE(a.Equals(GameEvent(1, "A ", 0, 0)));
}

}  // namespace
}  // namespace Core
