/*
 * Checks which exit a condition state takes in a given world, and what it logs when its exits do
 * not fit. The fixture binds a condition to the cook's agent; a test then changes the player, the
 * tags or the properties, and Decide enters and ticks the condition and returns the chosen names.
 * Exits are named by the text the condition reads, so one string serves as input and as expected
 * result. Property texts are also put straight to AIConditionProperty::Holds, without a condition
 * or exits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "characters/ai_agent.h"
#include "characters/ai_kernel.h"
#include "engine/core/random.h"
#include "tests/support/behaviour_world.h"

namespace Core {
namespace {

class ConditionTest : public testsupport::BehaviourWorldTest {
 protected:
  // A condition of class C bound to the cook's agent, with exits of class E named as given.
  template <class C, class E = AIStateExitCondition>
  std::unique_ptr<C> Condition(const std::vector<std::string>& exits) {
    auto condition = std::make_unique<C>();
    condition->Name = "decide";
    // The exit type matters to the conditions that call RequireConditionExits: distance, tag and
    // property log an error for a plain AIStateExit, the others accept one.
    for (const std::string& name : exits) AddExit<E>(*condition, name);
    condition->SetAgent(agent);
    condition->Enter();
    return condition;
  }
  // One decision: the names of the states the condition asks for.
  static std::vector<std::string> Decide(AICondition& condition) {
    // Entering again lets one condition decide many times, each time from the world as it is now.
    // It does not reset the report flag, which is why error counts stay at 1 over repeated
    // decisions.
    condition.Enter();
    condition.Tick();
    return Chosen(condition);
  }
};

// Limits are tried in exit order, so they have to ascend: at 1.9 both 2 and 5 would match and the
// earlier one wins. "far" does not parse as a number, so the loop skips it and only the fallback
// to the last exit reaches it.
TEST_F(ConditionTest, DistanceTakesTheFirstExitBeyondThePlayerOnTheGroundPlane) {
  struct World {
    engine::Vector3 player;
    const char* taken;
  };
  const World worlds[] = {
      {{3.5f, 0, 0}, "5"}, {{0, 40, 3.5f}, "5"},  // height does not count
      {{6, 0, 0}, "far"},                         // beyond every number: the last exit
      {{2, 0, 0}, "5"},                           // 2 is not beyond 2
      {{1.9f, 0, 0}, "2"},
  };
  auto condition = Condition<AIConditionDistance>({"2", "5", "far"});
  for (const World& world : worlds) {
    SCOPED_TRACE(world.taken);
    PlacePlayer(world.player);
    EXPECT_EQ(Decide(*condition), (std::vector<std::string>{world.taken}));
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "CheckCondition"), 0);
}

TEST_F(ConditionTest, RandomWeighsItsExitsByTheirNames) {
  // The fixed seed makes the draws repeatable. The weights read as 70 and 30, and a draw up to 70
  // out of 100 takes the first exit. About 700 of 1000 are expected with a standard deviation near
  // 14.5, so the margin of 60 is about four of those.
  engine::Random::InitState(7);
  auto condition = Condition<AIConditionRandom, AIStateExit>({" 70% ", "30%"});
  int first = 0;
  for (int i = 0; i < 1000; ++i)
    if (Decide(*condition) == std::vector<std::string>{" 70% "}) ++first;
  EXPECT_NEAR(first, 700, 60);

  struct Case {
    std::vector<std::string> exits;
    const char* taken;
  };
  // For {"never", "1"} the running sums are 0 and 1, so the first exit could win only on a draw of
  // exactly 0. In the third row the sums are 0, 100 and 100, which leaves nothing for the last
  // exit.
  const Case cases[] = {
      {{"0", "0"}, "0"},               // r = 0 takes the first
      {{"never", "1"}, "1"},           // unreadable weighs 0
      {{"0%", "100 %", "0"}, "100 %"}  // the percent sign and blanks do not count
  };
  for (const Case& c : cases) {
    auto weighted = Condition<AIConditionRandom, AIStateExit>(c.exits);
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(Decide(*weighted), (std::vector<std::string>{c.taken})) << c.exits[1];
  }
}

TEST_F(ConditionTest, TagTakesTheFirstExitTheCharacterCarriesElseTheLast) {
  struct World {
    std::vector<std::string> tags;
    const char* taken;
  };
  const World worlds[] = {
      {{"Calm", "Angry"}, "Angry"},  // exit order, not tag order
      {{"Calm"}, "Calm"},
      {{}, "Calm"},
      {{"angry"}, "Calm"},  // exact match only
  };
  // As the last exit "Calm" is also the fallback, so the rows without a matching tag take it for
  // its position, not for its name.
  auto condition = Condition<AIConditionTag>({"Angry", "Calm"});
  for (const World& world : worlds) {
    character->Tags = world.tags;
    EXPECT_EQ(Decide(*condition), (std::vector<std::string>{world.taken}))
        << testing::PrintToString(world.tags);
  }
}

TEST_F(ConditionTest, PropertyTakesTheFirstExitWhoseTextHoldsElseTheLast) {
  auto condition = Condition<AIConditionProperty>({"Mood > 2", "Mood <= 2"});
  agent->Properties().SetProperty("Mood", 3.0f);
  EXPECT_EQ(Decide(*condition), (std::vector<std::string>{"Mood > 2"}));
  agent->Properties().SetProperty("Mood", 2.0f);
  EXPECT_EQ(Decide(*condition), (std::vector<std::string>{"Mood <= 2"}));
  // Mood is still 2, so neither text holds; the last exit is taken as the else branch although 2
  // == 9 is false.
  auto unmatched = Condition<AIConditionProperty>({"Mood > 5", "Mood == 9"});
  EXPECT_EQ(Decide(*unmatched), (std::vector<std::string>{"Mood == 9"}));
}

// Condition texts over worlds of properties: each row sets up a fresh character's bag (or the
// learner's or the game's), then asks one text.
TEST_F(ConditionTest, ConditionTextsCompareNumbersFlagsAndTexts) {
  using Setup = std::function<void(PropertyBag&)>;
  struct Case {
    const char* text;
    Setup setup;
    bool holds;
    GamePropertyType type = GamePropertyType::Character;
  };
  // Holds looks for a decimal first and falls back to the whole number, so the setups write
  // through different calls: a float given to SetProperty takes the first path, an int given to
  // ModifyProperty the second.
  auto decimal = [](const char* name, float value) {
    return [=](PropertyBag& bag) { bag.SetProperty(name, value); };
  };
  auto whole = [](const char* name, int value) {
    return [=](PropertyBag& bag) { bag.ModifyProperty(name, value); };
  };
  auto text = [](const char* name, const char* value) {
    return [=](PropertyBag& bag) { bag.SetProperty(name, value); };
  };
  auto flag = [](const char* name, bool value) {
    return [=](PropertyBag& bag) { bag.SetProperty(name, value); };
  };
  const Setup nothing = [](PropertyBag&) {};
  // If the name were removed everywhere, "Mood == Moody" would compare against "y", which the row
  // with that text rules out. "Rank < Cook" with "chief" tells folded order from byte order: bytes
  // put 'C' (67) before 'c' (99) and would make it false. An operator counts only with a blank
  // after it, so "Mood >2" finds none.
  const std::vector<Case> cases = {
      {"Anger >= 5", decimal("Anger", 5.0f), true},
      {"Anger >= 5", decimal("Anger", 4.5f), false},
      {"Anger < 5", decimal("Anger", 4.5f), true},
      {"Anger != 4.5", decimal("Anger", 4.5f), false},
      {"Anger == 0", nothing, true},  // a missing number reads as 0
      // Dialog scores and announced changes keep whole numbers.
      {"trust > 2", whole("trust", 3), true},
      {"trust == 3", whole("trust", 3), true},
      {"trust < 0", whole("trust", -1), true},
      // The name is only the leading word: the same letters may stand in the value.
      {"Mood == Moody", text("Mood", "Moody"), true},
      {"Mood == Moody", text("Mood", "y"), false},
      {"Rank == Chief", text("Rank", "Chief"), true},
      {"Rank == Chief", text("Rank", "chief"), false},
      {"Rank != Chief", text("Rank", "Cook"), true},
      {"Rank < Chief", text("Rank", "cook"), false},  // case-blind order: cook after Chief
      {"Rank > Chief", text("Rank", "cook"), true},
      {"Rank < Cook", text("Rank", "chief"), true},
      {"Door == TRUE", flag("Door", true), true},
      {"Door == false", flag("Door", true), false},
      {"Door != false", flag("Door", true), true},
      // No operator: never holds.
      {"Mood = 2", decimal("Mood", 2.0f), false},
      {"Mood==2", decimal("Mood", 2.0f), false},
      {"Mood >2", decimal("Mood", 3.0f), false},
      {"Mood", decimal("Mood", 3.0f), false},
      {"", nothing, false},
      // Other bags.
      {"Alarm == true", flag("Alarm", true), true, GamePropertyType::Game},
      {"badge == gold", text("badge", "gold"), true, GamePropertyType::Player},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new agent per row keeps character properties from leaking into the next row. The game and
    // player bags are shared, so their rows use names that no other row uses.
    auto* fresh = engine::SceneObject::Create("Deckhand")->AddComponent<AIAgent>();
    fresh->brainName = "";
    PropertyBag* bag = c.type == GamePropertyType::Character ? &fresh->Properties()
                       : c.type == GamePropertyType::Game    ? &AIAgent::GameProperties()
                                                             : player->Properties();
    ASSERT_NE(bag, nullptr);
    c.setup(*bag);
    EXPECT_EQ(AIConditionProperty::Holds(fresh, c.type, c.text), c.holds);
  }
  AIAgent::GameProperties().SetProperty("Alarm", false);  // the game bag outlives the test
}

TEST_F(ConditionTest, ConversationAndInteractionPickTheFirstOrTheSecondExit) {
  struct World {
    bool talking;
    bool overrideCanInteract;
    const char* conversation;
    const char* interaction;
  };
  // Talking alone makes the player unable to interact, but OverrideCanInteract wins over it, as
  // the last row shows.
  const World worlds[] = {
      {true, false, "yes", "no"},
      {false, true, "no", "yes"},
      {true, true, "yes", "yes"},
  };
  auto conversation = Condition<AIConditionPlayerInConversation, AIStateExit>({"yes", "no"});
  auto interaction = Condition<AIConditionPlayerCanInteract, AIStateExit>({"yes", "no"});
  for (const World& world : worlds) {
    SCOPED_TRACE(std::to_string(world.talking) + std::to_string(world.overrideCanInteract));
    control->SetIsTalking(world.talking);
    player->OverrideCanInteract = world.overrideCanInteract;
    EXPECT_EQ(Decide(*conversation), (std::vector<std::string>{world.conversation}));
    EXPECT_EQ(Decide(*interaction), (std::vector<std::string>{world.interaction}));
  }
}

TEST_F(ConditionTest, OrTakesTheFirstExitAndAndHoldsSayingSoOnce) {
  auto either = Condition<AIConditionOr, AIStateExit>({"first", "second"});
  EXPECT_EQ(Decide(*either), (std::vector<std::string>{"first"}));
  auto both = Condition<AIConditionAnd, AIStateExit>({"first", "second"});
  for (int i = 0; i < 3; ++i) {
    both->Tick();
    EXPECT_FALSE(both->WantsStateChange);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "holds until another state stops it"), 1);
}

// A condition that cannot decide stays where it is, and says why once rather than every tick.
TEST_F(ConditionTest, ContentErrorsAreReportedOnceAndTheConditionStays) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<AICondition>()> make;
    const char* line;
  };
  // Without exits the check for condition exits passes, since all_of holds for an empty range, so
  // the single report is left for the more exact message. In the conversation row nobody is
  // talking, so exit index 1 is asked for and only one exit exists.
  const Case cases[] = {
      {"random without exits", [&] { return Condition<AIConditionRandom>({}); },
       "has no exit and stays"},
      {"distance without exits", [&] { return Condition<AIConditionDistance>({}); },
       "has no exit and stays"},
      {"or without exits", [&] { return Condition<AIConditionOr>({}); }, "has no exit and stays"},
      {"conversation with one exit",
       [&] { return Condition<AIConditionPlayerInConversation, AIStateExit>({"yes"}); },
       "needs 2 exits, has 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    auto condition = c.make();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Decide(*condition).empty());
    EXPECT_FALSE(condition->WantsStateChange);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.line), 1);
  }
}

TEST_F(ConditionTest, ATagConditionWithPlainExitsIsReportedAndStillDecides) {
  // The wrong exit type is only reported: the decision reads exit->Name, which plain exits have
  // too. The second decision shows that the error is not repeated.
  auto condition = Condition<AIConditionTag, AIStateExit>({"Angry", "Calm"});
  character->Tags = {"Angry"};
  EXPECT_EQ(Decide(*condition), (std::vector<std::string>{"Angry"}));
  EXPECT_EQ(Decide(*condition), (std::vector<std::string>{"Angry"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "expects AIStateExitCondition exits only"), 1);
}

}  // namespace
}  // namespace Core
