/*
 * Feeds objective lines to ObjectiveCompiler and checks the filled ObjectiveData, the parsed
 * condition tree and what reaches the log. Several tests walk a table and put the current line or
 * tag set in a trace, so a failure names its case. Conditions are evaluated during TryCompile
 * against the player in the scene, so a test that depends on tags creates its learner before
 * compiling. The last tests pass compiled data on to MissionObjective::Factory, which turns the
 * type word into a concrete objective.
 */
#include "scoring/objective_compiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "player/player.h"
#include "scoring/mission.h"
#include "scoring/mission_objective.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using Names = std::optional<std::vector<std::string>>;

// Adds the two steps the tests share: compiling a line that must succeed, and putting a tagged
// player in the scene for hastag to find.
class ObjectiveCompilerTest : public testsupport::EngineTest {
 protected:
  // For lines that must compile. The check is non-fatal, so after a failure the caller still
  // receives the partly filled data and its own comparisons may fail as well; the first message,
  // which carries the line, is the one to read.
  static ObjectiveData Compiled(const std::string& line) {
    ObjectiveData data;
    EXPECT_TRUE(ObjectiveCompiler(line).TryCompile(data)) << line;
    return data;
  }
  // An empty tag list still creates a player, which is a different situation from having no player
  // at all. The returned pointer lets a test remove the player's scene object again.
  Player* Learner(const std::vector<std::string>& tags) {
    Player* player = engine::SceneObject::Create("Player")->AddComponent<Player>();
    for (const auto& tag : tags) player->AddOverwritingTag(tag);
    return player;
  }
};

// Covers the fields together, so an argument that lands in the wrong one shows up. A field the
// line does not mention must stay at its default: {} in the Names columns expects an unset
// optional, not an empty list.
TEST_F(ObjectiveCompilerTest, LinesOfEveryKindFillTheirFields) {
  struct Case {
    const char* line;
    const char* type;
    bool must;
    int count;
    Names primaries;
    Names secondaries;
    std::optional<std::string> description;
    std::optional<std::string> meta;
    int seconds;
  };
  // Times are expected in seconds, so "within 2 minutes" gives 120 and "within 90 seconds" stays
  // 90. For talkto, a counted list fills both name fields, while "not [Captain]" fills Secondaries
  // alone. For place, the item goes to Primaries and what follows "at" to Secondaries.
  const Case cases[] = {
      {"\"m.talk\" must talkto $Captain about cargo within 2 minutes",
       "talkto",
       true,
       0,
       Names{{"$Captain"}},
       {},
       "m.talk",
       "cargo",
       120},
      {"may talkto [Cook, Captain]", "talkto", false, 0, Names{{"Cook", "Captain"}}, {}, {}, {}, 0},
      {"may talkto 2 crew not [Captain]", "talkto", false, 2, {}, Names{{"Captain"}}, {}, {}, 0},
      {"may talkto 2 crew [Cook,Bosun]",
       "talkto",
       false,
       2,
       Names{{"Cook", "Bosun"}},
       Names{{"Cook", "Bosun"}},
       {},
       {},
       0},
      // No filler word between the count and the list: the list is kept.
      {"may talkto 2 [Cook, Bosun]",
       "talkto",
       false,
       2,
       Names{{"Cook", "Bosun"}},
       Names{{"Cook", "Bosun"}},
       {},
       {},
       0},
      // A plain name names no one in particular.
      {"may talkto Cook", "talkto", false, 0, {}, {}, {}, {}, 0},
      {"may interactwith 2 Hatch \"m.hatch\"",
       "interactwith",
       false,
       2,
       Names{{"Hatch"}},
       {},
       "m.hatch",
       {},
       0},
      {"must interactwith 3 $Hatch", "interactwith", true, 3, Names{{"$Hatch"}}, {}, {}, {}, 0},
      {"must interactwith $Fire Hatch within 90 seconds",
       "interactwith",
       true,
       0,
       Names{{"$Fire Hatch"}},
       {},
       {},
       {},
       90},
      {"must pickup $Extinguisher", "pickup", true, 0, Names{{"$Extinguisher"}}, {}, {}, {}, 0},
      {"must place $Extinguisher at Bracket",
       "place",
       true,
       0,
       Names{{"$Extinguisher"}},
       Names{{"Bracket"}},
       {},
       {},
       0},
      {"may trigger 3 alarm_test", "trigger", false, 3, Names{{"alarm_test"}}, {}, {}, {}, 0},
      {"must trigger report", "trigger", true, 0, Names{{"report"}}, {}, {}, {}, 0},
      // Capitals make the kind, but only the lower-case word reads arguments.
      {"must TalkTo 2 crew", "TalkTo", true, 0, {}, {}, {}, {}, 0},
      // Tabs and runs of blanks separate words like one blank.
      {"must\ttrigger   report  within 1 minutes",
       "trigger",
       true,
       0,
       Names{{"report"}},
       {},
       {},
       {},
       60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ObjectiveData data = Compiled(c.line);
    EXPECT_EQ(data.Type, c.type);
    EXPECT_EQ(data.Must, c.must);
    EXPECT_EQ(data.Count, c.count);
    EXPECT_EQ(data.Primaries, c.primaries);
    EXPECT_EQ(data.Secondaries, c.secondaries);
    EXPECT_EQ(data.Description, c.description);
    EXPECT_EQ(data.Meta, c.meta);
    EXPECT_EQ(data.Seconds, c.seconds);
    // Raw must equal the line as written, including the tab and the runs of blanks in the last
    // case: splitting into words must not rewrite the stored text. The cases have no white space
    // at their ends, so trimming changes nothing here.
    EXPECT_EQ(data.Raw, c.line);
  }
}

// Keywords count only as whole words at their places: names and descriptions that contain the
// same letters keep them.
TEST_F(ObjectiveCompilerTest, KeywordLettersInsideNamesAndDescriptionsStay) {
  struct Case {
    const char* line;
    const char* type;
    Names primaries;
    Names secondaries;
    std::optional<std::string> description;
    std::optional<std::string> meta;
  };
  // Each line hides keyword letters in a name or text: "must" in mustering, "at" in Boatstation,
  // "about" in Roundabout, "if" in Sheriff, "not" in Notice_board and Knotted. A plain substring
  // search would cut these words apart. The quoted description even holds whole keywords, which
  // must not start a condition or a time limit.
  const Case cases[] = {
      {"may talkto $Mayor about mustering", "talkto", Names{{"$Mayor"}}, {}, {}, "mustering"},
      {"must place $Hatchet at Boatstation",
       "place",
       Names{{"$Hatchet"}},
       Names{{"Boatstation"}},
       {},
       {}},
      {"may talkto $Roundabout about aboutface",
       "talkto",
       Names{{"$Roundabout"}},
       {},
       {},
       "aboutface"},
      {"\"if else within may\" must trigger Sheriff",
       "trigger",
       Names{{"Sheriff"}},
       {},
       "if else within may",
       {}},
      {"must interactwith $Notice_board", "interactwith", Names{{"$Notice_board"}}, {}, {}, {}},
      {"must talkto 1 person not [Knotted]", "talkto", {}, Names{{"Knotted"}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ObjectiveData data = Compiled(c.line);
    EXPECT_EQ(data.Type, c.type);
    EXPECT_EQ(data.Primaries, c.primaries);
    EXPECT_EQ(data.Secondaries, c.secondaries);
    EXPECT_EQ(data.Description, c.description);
    EXPECT_EQ(data.Meta, c.meta);
  }
}

TEST_F(ObjectiveCompilerTest, LinesTheGrammarCannotTakeApartAreRefusedWithTheLineLogged) {
  // The entries go from missing words and arguments, through an unclosed list and bad time limits
  // or counts, to broken conditions. "must interactwith Hatch" fails because a plain name needs a
  // count there, whereas "2 Hatch" or "$Hatch" is accepted. In the last entry the first part is
  // complete and no learner carries the tag, yet the bare "must" in the conditional part still
  // refuses the whole line.
  const char* lines[] = {
      "must",
      "\"only a description\"",
      "must talkto about cargo",
      "must talkto $Cook about",
      "must talkto 2",
      "must talkto [Cook",
      "must interactwith",
      "must interactwith Hatch",
      "must pickup 2",
      "must place $Box",
      "must place $Box at",
      "must trigger",
      "must trigger 2",
      "must trigger x within two minutes",
      "must trigger x within 2 hours",
      "must trigger x within 2",
      "must interactwith 2x Hatch",
      "if < hastag:a must trigger x",
      "if hastag:a > must trigger x",
      "if < a and b or c > must trigger x",
      "if < > must trigger x",
      "must trigger x else",
      "else must trigger x",
      "must trigger x if < hastag:a > must",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    // The log gathers messages across the loop, and some entries are the beginning of others:
    // "must trigger x within 2" also starts the entry with "2 hours" above it. Clearing first ties
    // the count below to the current line.
    log.Clear();
    ObjectiveData data;
    EXPECT_FALSE(ObjectiveCompiler(line).TryCompile(data));
    // Exactly one error per line, so a line with several parts must not be reported once for each
    // of them.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, line), 1);
  }
}

TEST_F(ObjectiveCompilerTest, ConditionalPartsApplyByTheLearnersTags) {
  const std::string line =
      "if < hastag:alarm > \"A\" must trigger report elseif < hastag:drill > \"B\" may trigger "
      "drill else \"C\" must trigger check within 30 seconds";
  struct Case {
    std::vector<std::string> tags;
    const char* description;
    const char* trigger;
    bool must;
    int seconds;
  };
  // The second case is the one that proves the order: both tags are present, so the elseif
  // condition would hold too, but the chain stops at its first match and gives A. With no tags
  // neither condition holds and the else part supplies C and its 30 seconds.
  const Case cases[] = {
      {{"alarm"}, "A", "report", true, 0},
      {{"alarm", "drill"}, "A", "report", true, 0},
      {{"drill"}, "B", "drill", false, 0},
      {{}, "C", "check", true, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.tags));
    // Must come before Compiled, because the branch is chosen while compiling, from the tags
    // present at that moment.
    Learner(c.tags);
    const ObjectiveData data = Compiled(line);
    EXPECT_EQ(data.Description, c.description);
    EXPECT_EQ(data.Primaries, Names{{c.trigger}});
    EXPECT_EQ(data.Must, c.must);
    EXPECT_EQ(data.Seconds, c.seconds);
    // Stops this test before the pointer is followed below.
    ASSERT_TRUE(data.ParsedObjective);
    // The tree keeps the three parts whichever one was applied. The conditions belong to the
    // parts, so the root has none of its own.
    EXPECT_EQ(data.ParsedObjective->Objectives.size(), 3u);
    EXPECT_FALSE(data.ParsedObjective->Condition);
  }
}

// No player is created here. A missing learner must make the condition false, not make the
// compilation fail, so that the else part can still apply.
TEST_F(ObjectiveCompilerTest, WithoutALearnerNoTagHoldsAndTheElseApplies) {
  const ObjectiveData data =
      Compiled("if < hastag:alarm > \"A\" must trigger report else \"B\" must trigger check");
  EXPECT_EQ(data.Description, "B");
  EXPECT_EQ(data.Primaries, Names{{"check"}});
}

// The first part sets the description, Must and a count of 2; the night branch then runs over the
// same data and replaces Must with false and the count with 4. It has no description, so
// "m.rounds" survives: a later part replaces only what it states itself.
TEST_F(ObjectiveCompilerTest, AnUnconditionalPartAppliesAlongsideTheChosenBranch) {
  Learner({"night"});
  const ObjectiveData data =
      Compiled("\"m.rounds\" must trigger 2 rounds if < hastag:night > may trigger 4 rounds");
  EXPECT_EQ(data.Description, "m.rounds");
  EXPECT_FALSE(data.Must);
  EXPECT_EQ(data.Count, 4);
}

TEST_F(ObjectiveCompilerTest, ALineWhoseOnlyBranchFailsMakesNoObjective) {
  ObjectiveData data;
  EXPECT_FALSE(ObjectiveCompiler("if < hastag:alarm > must trigger report").TryCompile(data));
  // A well-formed line whose condition fails is a normal outcome, so TryCompile returns false as
  // it does for a malformed line but logs below error level. The log is what tells the two apart.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_TRUE(log.Contains("if < hastag:alarm > must trigger report"));
}

TEST_F(ObjectiveCompilerTest, ConditionGroupsEvaluateAndOrAndNestedGroups) {
  struct Case {
    const char* group;
    std::vector<std::string> tags;
    bool holds;
  };
  // Groups are evaluated from the inside out. For "< < hastag:a and hastag:b > or hastag:c >" with
  // only tag a, the inner group is false and c is absent, so the whole is false; with only c the
  // right side is enough. An unknown validator or a missing tag counts as a condition that does
  // not hold.
  const Case cases[] = {
      {"< hastag:a >", {"a"}, true},
      {"< hastag:a >", {"b"}, false},
      {"< hastag:a and hastag:b >", {"a"}, false},
      {"< hastag:a and hastag:b >", {"a", "b"}, true},
      {"< hastag:a or hastag:b >", {"b"}, true},
      {"< hastag:a or hastag:b >", {}, false},
      {"< < hastag:a and hastag:b > or hastag:c >", {"c"}, true},
      {"< < hastag:a and hastag:b > or hastag:c >", {"a"}, false},
      {"< < hastag:a or hastag:b > and < hastag:c or hastag:d > >", {"b", "d"}, true},
      {"< < hastag:a or hastag:b > and < hastag:c or hastag:d > >", {"a", "b"}, false},
      // Only the validator "hastag" is known, and it wants a tag.
      {"< hasflag:a >", {"a"}, false},
      {"< hastag >", {"hastag"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " " + testing::PrintToString(c.tags));
    Player* learner = Learner(c.tags);
    ObjectiveData data;
    const bool made =
        ObjectiveCompiler(std::string("if ") + c.group + " must trigger x").TryCompile(data);
    EXPECT_EQ(made, c.holds);
    // The tree must be filled in even when TryCompile returned false, since the failing cases
    // inspect it too.
    ASSERT_TRUE(data.ParsedObjective);
    ASSERT_EQ(data.ParsedObjective->Objectives.size(), 1u);
    // Asks the parsed part directly, while the learner still exists, and must agree with the
    // result of the compilation.
    EXPECT_EQ(data.ParsedObjective->Objectives[0]->ConditionHolds(), c.holds);
    // Removes this case's learner at once, so its tags cannot influence the next case. It has to
    // follow the ConditionHolds check above.
    engine::Engine::DestroyImmediate(&learner->Owner());
  }
}

TEST_F(ObjectiveCompilerTest, AGroupLeavesItsTreeUnderAContentlessRoot) {
  ObjectiveData data;
  // The result is ignored on purpose: without a learner no condition holds and the call returns
  // false, but the tree is built all the same.
  ObjectiveCompiler("if < < hastag:a and hastag:b > or hastag:c > must trigger x").TryCompile(data);
  ASSERT_TRUE(data.ParsedObjective);
  const auto& part = *data.ParsedObjective->Objectives.at(0);
  ASSERT_TRUE(part.Condition);
  EXPECT_FALSE(part.Condition->Content);
  std::vector<std::string> contents;
  for (const Condition* node : part.GetAllConditions()) {
    // The placeholder makes a node without content visible in the comparison below. The
    // contentless root must therefore not be among the returned nodes.
    contents.push_back(node->Content.value_or("?"));
    EXPECT_TRUE(node->Parent);
  }
  // Parents come before their children, left to right: OR, then its left group AND with a and b,
  // then c. A level-by-level walk would put c before a. Operators are stored in upper case
  // although the line writes them in lower case.
  EXPECT_EQ(contents, (std::vector<std::string>{"OR", "AND", "hastag:a", "hastag:b", "hastag:c"}));
}

TEST_F(ObjectiveCompilerTest, TheFactoryMakesTheKindOfTheTypeWord) {
  auto mission = std::make_shared<Mission>("Drill");
  struct Case {
    const char* line;
    const char* kind;
  };
  // The kind is found without regard to case, as TRIGGER shows.
  const Case cases[] = {
      {"\"m.talk\" must talkto $Cook about menu within 1 minutes", "Core.TalkToObjective"},
      {"must interactwith 2 Hatch", "Core.InteractWithObjective"},
      {"must pickup $Box", "Core.PickupObjective"},
      {"must place $Box at Shelf", "Core.PlaceObjective"},
      {"must trigger alarm", "Core.TriggerObjective"},
      {"must TRIGGER alarm", "Core.TriggerObjective"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto objective = MissionObjective::Factory(mission.get(), Compiled(c.line));
    ASSERT_TRUE(objective);
    EXPECT_EQ(objective->KindName(), c.kind);
    EXPECT_EQ(objective->mission, mission.get());
  }

  // The cast gives access to the fields of the concrete kind, to check that the compiled values
  // arrive there: Primaries in Valid, Meta in TalkAbout and one minute as 60 seconds.
  auto talk = std::dynamic_pointer_cast<TalkToObjective>(MissionObjective::Factory(
      mission.get(), Compiled("\"m.talk\" must talkto $Cook about menu within 1 minutes")));
  ASSERT_TRUE(talk);
  EXPECT_TRUE(talk->Must);
  EXPECT_EQ(talk->Valid, Names{{"$Cook"}});
  EXPECT_EQ(talk->TalkAbout, "menu");
  EXPECT_EQ(talk->WithinSeconds, 60);
  EXPECT_EQ(talk->Name, "m.talk");
  EXPECT_EQ(talk->DescriptionFromData, "m.talk");  // no text for the token: the token itself

  auto place = std::dynamic_pointer_cast<PlaceObjective>(
      MissionObjective::Factory(mission.get(), Compiled("may place $Box at Shelf")));
  ASSERT_TRUE(place);
  EXPECT_EQ(place->Item, "$Box");
  EXPECT_EQ(place->Target, "Shelf");
  // Without a quoted description both stay unset instead of becoming empty strings.
  EXPECT_FALSE(place->Name);
  EXPECT_FALSE(place->DescriptionFromData);
}

// The compiler accepts a type word it does not know, so Compiled succeeds for "swim"; it is the
// factory that refuses it, with an error and a null result.
TEST_F(ObjectiveCompilerTest, TheFactoryReportsAnUnknownTypeWord) {
  auto mission = std::make_shared<Mission>("Drill");
  EXPECT_FALSE(MissionObjective::Factory(mission.get(), Compiled("must swim 3 laps")));
  EXPECT_EQ(
      log.Count(engine::LogLevel::Error, "Mission System did not recognise objective type swim!"),
      1);
}

}  // namespace
}  // namespace Core
