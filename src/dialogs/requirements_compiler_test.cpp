/*
 * Checks requirement texts from normalization through tokens and tree shape to the evaluated
 * result and the logged errors. The fixture binds a manager to an NPC, a player and the game's tag
 * tracker, and most tests set tags on these, compile a text and compare whether it is met. The
 * tables run many texts against one fixture, so where log lines are counted per text the log is
 * cleared first.
 */
#include "dialogs/requirements_compiler.h"

#include <gtest/gtest.h>

#include "characters/character.h"
#include "characters/mindsets.h"
#include "dialogs/and_constriant.h"
#include "dialogs/function_constraint.h"
#include "dialogs/requirements_manager.h"
#include "dialogs/requirements_scopifier.h"
#include "dialogs/requirements_tokenizer.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "tests/support/engine_fixture.h"

namespace Core::Dialogs {
namespace {

// A scene with one NPC ("Captain", relation 20), a player and the game's tag tracker.
class RequirementsTest : public testsupport::EngineTest {
 protected:
  // The tracker holds a relation of 20 for this NPC, the number around which the relation terms
  // below are chosen. Both the NPC and the player must be set on the manager, or terms that need
  // them are false.
  void SetUp() override {
    EngineTest::SetUp();
    engine::Scene& scene = engine::Scenes::CreateScene("Game");
    npc = engine::SceneObject::Create("Captain", &scene)->AddComponent<Character>();
    npc->archetypeName = "Captain";
    player = engine::SceneObject::Create("Player", &scene)->AddComponent<Model>();
    tracker = &TolvanScoreAndTagTracker::Instance();
    tracker->charactersAndRealtions.push_back({engine::Ref<Character>(npc), 20});
    manager.CurrentNPC = engine::Ref<Character>(npc);
    manager.CurrentPlayer = engine::Ref<Model>(player);
  }

  // The compiled tree is a temporary that lives until Evaluate has returned, so nothing needs to
  // keep it.
  bool Met(const std::string& text) { return manager.Compile(text)->Evaluate(); }

  RequirementsManager manager;
  Character* npc = nullptr;
  Model* player = nullptr;
  TolvanScoreAndTagTracker* tracker = nullptr;
};

// Operators turn into a suffix of the function name, leaving "=" as the one sign between name and
// argument: "relation>10" becomes function "relationgt" with argument 10.
TEST(RequirementsNormalize, OperatorsBecomeFunctionSuffixesInLowerCase) {
  EXPECT_EQ(RequirementsCompiler::Normalize("Tag != Angry"), "tagneq=angry");
  EXPECT_EQ(RequirementsCompiler::Normalize("relation>10"), "relationgt=10");
  EXPECT_EQ(RequirementsCompiler::Normalize("Relation < 10"), "relationlt=10");
}

// The tokenizer adds an enclosing scope of its own, which is why a text without brackets still
// starts and ends with scope tokens.
TEST(RequirementsTokenizer, WrapsTheTextAndEmitsNamesBeforeDelimiters) {
  std::vector<std::string> descriptions;
  for (const auto& token : RequirementsTokenizer().Tokenize("a=1&b=2")) {
    descriptions.push_back(token->Description);
  }
  EXPECT_EQ(descriptions, (std::vector<std::string>{"scope_begin", "a", "eq", "1", "and", "b", "eq",
                                                    "2", "scope_end"}));
}

struct Case {
  const char* text;
  std::vector<std::string> playerTags;
  bool met;
};

// The row with only tag a shows the missing precedence: a|b&c is read as (a|b)&c and fails without
// c, while a|(b&c) would have been met. The tag named scope_end proves that a missing argument is
// not filled from the closing token's description.
TEST_F(RequirementsTest, GrammarTable) {
  const Case cases[] = {
      // Joined left to right without precedence.
      {"playertag=a|playertag=b&playertag=c", {"b", "c"}, true},
      {"playertag=a|playertag=b&playertag=c", {"a"}, false},
      {"playertag=a&playertag=b|playertag=c", {"c"}, true},
      {"(playertag=a)&(playertag=b|playertag=c)", {"a", "c"}, true},
      {"(playertag=a)&(playertag=b|playertag=c)", {"b", "c"}, false},
      {"(playertag=a)&playertag=b", {"a", "b"}, true},
      {"((playertag=a))", {"a"}, true},
      {"playertag!=a", {"b"}, true},
      {"playertag!=a", {"a"}, false},
      // Unclosed groups are closed at the end.
      {"(playertag=a&(playertag=b", {"a", "b"}, true},
      // Items no operator joins: the first counts.
      {"playertag=a=b", {"a"}, true},
      // Malformed texts are never met.
      {"   ", {"a"}, false},
      {"()", {"a"}, false},
      {"playertag", {"playertag"}, false},
      {"&playertag=a", {"a"}, false},
      // A trailing operator joins nothing; the level's first item counts.
      {"playertag=a&", {"a"}, true},
      {"playertag=a)", {"a"}, false},
      {"playertag=a))(", {"a"}, false},
      {"=a", {"a"}, false},
      // A term without its argument is never met, also in its "not" form.
      {"playertag!=", {"a"}, false},
      {"playertag=", {"scope_end"}, false},
  };
  for (const Case& c : cases) {
    player->Tags = c.playerTags;
    EXPECT_EQ(Met(c.text), c.met) << c.text;
  }
}

// Compiling alone must report the problem, so nothing is evaluated here. In "playertag=a|&" one
// side is readable and could be met, yet the text is still reported, because the check looks for
// an unreadable part anywhere in the tree.
TEST_F(RequirementsTest, UnreadableTextsAreNamedAtErrorLevel) {
  const std::pair<const char*, bool> cases[] = {
      {"tag captain", true},
      {"   ", true},
      {"()", true},
      {"=a", true},
      {"&playertag=a", true},
      {"playertag=a)", true},
      {"playertag=a|&", true},  // a part that can never be met
      {"playertag!=", true},    // no argument: not met by everyone
      {"(=a)", true},
      {"playertag=a", false},
      {"(playertag=a)&(playertag=b|playertag=c)", false},
      {"foo=bar", false},  // readable; an unknown function warns on its own
  };
  for (const auto& [text, unreadable] : cases) {
    SCOPED_TRACE(text);
    // Without this, errors from earlier rows would remain in the log that the next count reads.
    log.Clear();
    manager.Compile(text, "dialog 9_MorningMeeting");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string("Requirement \"") + text +
                                                     "\" of dialog 9_MorningMeeting cannot be "
                                                     "read; it is never met"),
              unreadable ? 1 : 0);
  }
  // The empty text is a caller's "no requirement", not a mistake.
  log.Clear();
  EXPECT_FALSE(Met(""));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Each group and each joined term is a level of the trees the later stages walk recursively.
TEST_F(RequirementsTest, NestingBeyondTheBoundsIsRefusedWithoutOverflowingTheStack) {
  // Gives balanced brackets: depth 2 around a term t yields ((t)).
  const auto nested = [](int depth, const std::string& term) {
    return std::string(static_cast<std::size_t>(depth), '(') + term +
           std::string(static_cast<std::size_t>(depth), ')');
  };
  // The count is of operators, so chain(2) has three terms. Each is met by the player's tag a,
  // which means that a false result can only come from the refusal.
  const auto chain = [](int operators) {
    std::string text = "playertag=a";
    for (int i = 0; i < operators; ++i) text += "|playertag=a";
    return text;
  };
  // The tokenizer's enclosing group counts as one level.
  const int deepest = RequirementsScopifier::kMaxGroupDepth - 1;
  struct Case {
    std::string text;
    bool met;
    const char* error;  // null: none
  };
  // The pairs sit on both sides of each bound: 63 written groups plus the enclosing one make 64
  // and pass, one more is refused; 1024 operators pass, 1025 do not. The huge texts would exhaust
  // the stack if a stage recursed into them before the limit was checked. One of them is never
  // closed, so the refusal cannot depend on closing brackets.
  const Case cases[] = {
      {nested(deepest, "playertag=a"), true, nullptr},
      {nested(deepest + 1, "playertag=a"), false, "nests groups deeper than 64 levels"},
      {nested(200000, "playertag=a"), false, "nests groups deeper than 64 levels"},
      {std::string(200000, '(') + "playertag=a", false, "nests groups deeper than 64 levels"},
      {chain(RequirementsScopifier::kMaxOperators), true, nullptr},
      {chain(RequirementsScopifier::kMaxOperators + 1), false, "joins more than 1024 terms"},
      {chain(100000), false, "joins more than 1024 terms"},
  };
  player->Tags = {"a"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40) + " (" + std::to_string(c.text.size()) + ")");
    log.Clear();
    EXPECT_EQ(manager.Compile(c.text, "dialog Deep")->Evaluate(), c.met);
    if (c.error) {
      // The text is named, cut short in the log when it is long.
      EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string("of dialog Deep ") + c.error), 1);
      EXPECT_EQ(log.Count(engine::LogLevel::Error, "Requirement \"" + c.text.substr(0, 20)), 1);
      // The quoted part stops at 160 characters, so even a text of 400000 brackets leaves a short
      // line.
      EXPECT_LT(log.Lines().back().text.size(), 400u);
    } else {
      EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
  }
}

// Comparisons are strict: with a relation of 20, ">19" and "<21" hold while ">20" and "<20" do
// not. An argument that is no number, as in "relation>abc", makes the term false. Tag terms read
// the NPC's tags, gametag terms the tracker's.
TEST_F(RequirementsTest, FunctionTable) {
  npc->Tags = {"angry"};
  tracker->recordedGameTags = {"checked_passage_plan"};
  const std::pair<const char*, bool> cases[] = {
      {"tag=angry", true},
      {"tag!=angry", false},
      {"tag=calm", false},
      {"relation>19", true},
      {"relation>20", false},
      {"relation<21", true},
      {"relation<20", false},
      {"relation>abc", false},
      {"gametag=checked_passage_plan", true},
      {"GameTag=Checked_Passage_Plan", true},
      {"gametag!=checked_passage_plan", false},
      {"gametag!=raised_concern", true},
  };
  for (const auto& [text, met] : cases) EXPECT_EQ(Met(text), met) << text;
}

// Only the requirement text is lowered by the compiler; the stored tags keep their capitals. The
// comparison itself therefore has to ignore case, in the negated form as well.
TEST_F(RequirementsTest, TagTermsIgnoreCaseBecauseTheTextIsLowerCased) {
  npc->Tags = {"Angry"};
  EXPECT_TRUE(Met("Tag=Angry"));
  EXPECT_TRUE(Met("tag=angry"));
  EXPECT_FALSE(Met("tag!=ANGRY"));
  player->Tags = {"Safety_Rep"};
  EXPECT_TRUE(Met("playertag=safety_rep"));
}

// A negated term is not simply the opposite of the plain one: with no NPC, both "tag=angry" and
// "tag!=angry" are false. The relation bounds are wide enough to be met by nearly any number, so
// false here comes from the missing NPC.
TEST_F(RequirementsTest, WithoutContextTheTermsThatNeedOneAreFalse) {
  manager.Clear();
  for (const char* text : {"tag!=angry", "tag=angry", "playertag!=a", "playertag=a",
                           "relation>-100", "relation<100", "mood=neutral"}) {
    EXPECT_FALSE(Met(text)) << text;
  }
  EXPECT_FALSE(manager.CurrentNPC);
  EXPECT_FALSE(manager.CurrentPlayer);
}

// After the renaming no relation record matches the NPC. Had the missing record been read as 0,
// "relation>-1000" would be met.
TEST_F(RequirementsTest, RelationOfAnNpcWithoutRecordIsNotMet) {
  npc->archetypeName = "Bosun";
  EXPECT_FALSE(Met("relation>-1000"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Charcter Bosun not found"), 1);
}

// Follows the mindset through its states: with none added even neutral is false, a new one is
// neutral, and the tag Mood_up moves it to positive.
TEST_F(RequirementsTest, MoodReadsTheNpcsMoodMindset) {
  auto* mindsets = npc->Owner().AddComponent<Mindsets>();
  npc->mindsets = engine::Ref<Mindsets>(mindsets);
  EXPECT_FALSE(Met("mood=neutral"));  // no mindset yet
  mindsets->AddMindset(std::make_unique<DialogBasedMindset>("Mood"));
  EXPECT_TRUE(Met("mood=neutral"));
  mindsets->ProcessDialogTag("Mood_up");
  EXPECT_TRUE(Met("Mood=Positive"));
  EXPECT_FALSE(Met("mood=happy"));
}

// The text compiles without complaint, as it is well formed; the warning comes from looking up the
// function during evaluation.
TEST_F(RequirementsTest, UnknownFunctionWarnsAndIsNotMet) {
  EXPECT_FALSE(Met("foo=bar"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No method exists for foo args bar"), 1);
}

// All three terms hold, so the joined "and" is evaluated to its last term. The result is ignored,
// as only the log matters.
TEST_F(RequirementsTest, EvaluationLogsNothingAtErrorLevel) {
  tracker->recordedGameTags = {"x"};
  Met("relation>1&relation<100&gametag!=y");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The function is registered in lower case because the name in the text is lowered too; "Custom"
// finds "custom" and passes on "abc".
TEST_F(RequirementsTest, RegisteredFunctionsReceiveLowerCasedArguments) {
  std::string seen;
  manager.AddFunction("custom", [&](const std::string& arg) {
    seen = arg;
    return true;
  });
  EXPECT_TRUE(Met("Custom=ABC"));
  EXPECT_EQ(seen, "abc");
}

// Joining from the left gives an "or" at the root, with a=1&b=2 as its left side and c=3 as its
// right. None of these functions is registered, which does not matter since this tree is never
// evaluated. The empty text must yield the shared NO_CONSTRAINT object itself, because callers can
// recognize it only by its pointer.
TEST(RequirementTree, OrAndAndShapes) {
  RequirementsManager manager;
  auto tree = manager.Compile("a=1&b=2|c=3");
  ASSERT_TRUE(tree->Left && tree->Right);
  auto* right = dynamic_cast<FunctionConstraint*>(tree->Right.get());
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->FunctionName, "c");
  EXPECT_EQ(right->Argument, "3");
  EXPECT_NE(dynamic_cast<AndConstriant*>(tree->Left.get()), nullptr);
  EXPECT_EQ(manager.Compile("")->Evaluate(), false);
  EXPECT_EQ(manager.Compile(""), Requirement::NO_CONSTRAINT);
}

}  // namespace
}  // namespace Core::Dialogs
