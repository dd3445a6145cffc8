/*
 * Checks the random helpers and the weighted selector they create. Random results are tested as
 * shares over many picks with a tolerance, while edge cases that chance would rarely hit go
 * straight to PickAt with a fixed draw. The rest covers exclusion, restriction, growing result
 * lists and the lazily generated sequences, whose endless walks are cut off by a length given to
 * ToVector.
 */
#include "foundation/random_helper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

class RandomHelperTest : public testsupport::EngineTest {
 protected:
  // Share of each element over many picks.
  static std::map<std::string, double> Shares(const IWeightedSelector<std::string>& selector,
                                              int picks = 8000) {
    std::map<std::string, double> counts;
    // Each pick adds 1/8000 by default, so the shares sum to about 1.
    for (int i = 0; i < picks; ++i) counts[selector.Select()] += 1.0 / picks;
    return counts;
  }
};

struct WeightCase {
  const char* name;
  std::vector<std::pair<std::string, float>> weights;
  std::map<std::string, double> expectedShares;  // "" is the none pick
};

// With 8000 picks, a share of 0.5 has a standard deviation near 0.006, so the 0.03 tolerance
// leaves about five of them before chance alone fails a case.
TEST_F(RandomHelperTest, SelectPicksInProportionToWeights) {
  const std::vector<WeightCase> cases = {
      {"one of weight 0", {{"a", 0}}, {{"a", 1.0}}},
      {"0 and 1", {{"a", 0}, {"b", 1}}, {{"b", 1.0}}},
      {"1 and 3", {{"a", 1}, {"b", 3}}, {{"a", 0.25}, {"b", 0.75}}},
      {"duplicates add up", {{"a", 1}, {"b", 1}, {"a", 2}}, {{"a", 0.75}, {"b", 0.25}}},
      {"negative counts as 0", {{"a", -1}, {"b", 1}}, {{"b", 1.0}}},
      {"negative between", {{"a", 1}, {"b", -5}, {"c", 1}}, {{"a", 0.5}, {"c", 0.5}}},
      {"all zero picks nothing", {{"a", 0}, {"b", 0}}, {{"", 1.0}}},
      {"empty", {}, {{"", 1.0}}},
  };
  for (const WeightCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto selector = RandomHelper::WeightedRandomSelector<std::string>();
    for (const auto& [element, weight] : c.weights) selector->With(element, weight);
    auto shares = Shares(*selector);
    // Indexing adds a missing element with share 0, so one that was never picked fails here
    // instead of being passed over.
    for (const auto& [element, share] : c.expectedShares) EXPECT_NEAR(shares[element], share, 0.03);
    // The reverse check: an element picked without being expected, such as one of negative weight,
    // fails here.
    for (const auto& [element, share] : shares) {
      if (!c.expectedShares.count(element)) {
        EXPECT_EQ(share, 0.0) << element;
      }
    }
  }
}

TEST_F(RandomHelperTest, NegativeWeightIsReportedAndLeftOutOfTheTotal) {
  auto selector = RandomHelper::WeightedRandomSelector<std::string>();
  selector->With("a", 2).With("b", -4);
  EXPECT_FLOAT_EQ(selector->TotalWeight(), 2);
  // The negative element still counts as an entry; only its weight is ignored.
  EXPECT_EQ(selector->Count(), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Negative selection weight"), 1);
}

// Needs no engine fixture, because PickAt is given its draw.
TEST(WeightedSelectorWalk, DrawAtTheTopOfTheRangeStillPicksAnElement) {
  // The engine's float range includes its upper bound; a draw equal to the
  // total passes every pair and goes to the last element with a chance.
  using S = WeightedSelector<std::string>;
  const std::vector<S::Pair> pairs{{1.0f, "a"}, {3.0f, "b"}, {0.0f, "c"}};
  EXPECT_EQ(S::PickAt(pairs, 4.0f), "b");
  EXPECT_EQ(S::PickAt(pairs, 0.0f), "a");
  EXPECT_EQ(S::PickAt(pairs, 1.0f), "b");  // r >= weight moves on
  EXPECT_EQ(S::PickAt({{0.0f, "a"}, {0.0f, "b"}}, 0.0f), std::nullopt);
  // A lone pair is picked even at weight 0, whereas two pairs of weight 0 give no pick.
  EXPECT_EQ(S::PickAt({{0.0f, "only"}}, 0.0f), "only");
  EXPECT_EQ(S::PickAt({}, 0.0f), std::nullopt);
}

TEST_F(RandomHelperTest, SelectWithoutAndRestrictions) {
  auto selector = RandomHelper::WeightedRandomSelector<std::string>();
  selector->With("a", 1).With("b", 1).With("c", 2);
  for (int i = 0; i < 200; ++i) {
    // With a and c excluded only b is left, so each of the 200 rounds must give the same answer.
    EXPECT_EQ(selector->SelectWithout({"a", "c"}), "b");
    EXPECT_NE(selector->SelectWithout({"c"}), "c");
  }
  EXPECT_EQ(selector->SelectWithout({"a", "b", "c"}), "");

  // Keeps a at 1 and c at 2, a total of 3, hence the shares of 1/3 and 2/3 below.
  auto restricted = selector->RestrictSelectionTo(std::vector<std::string>{"c", "a"});
  EXPECT_EQ(restricted->Count(), 2);
  EXPECT_FLOAT_EQ(restricted->TotalWeight(), 3);
  EXPECT_EQ(selector->Count(), 3);  // the original is unchanged
  auto shares = Shares(*restricted);
  EXPECT_NEAR(shares["a"], 1.0 / 3, 0.03);
  EXPECT_NEAR(shares["c"], 2.0 / 3, 0.03);

  // A restriction that matches nothing warns and still returns a usable, empty selector.
  auto none = selector->RestrictSelectionTo(Core::Extension::Sequence<std::string>({"x"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "None..."), 1);
  EXPECT_EQ(none->Count(), 0);
  EXPECT_EQ(none->Select(), "");
}

TEST_F(RandomHelperTest, ResultsGrowOnePickPerStepAndEndForAnEmptySelector) {
  auto selector = RandomHelper::WeightedRandomSelector<int>();
  selector->With(7, 1);
  // The limit is needed, as a selector that can pick never ends its results. The empty one at the
  // end of this test is read without a limit and must stop by itself.
  auto steps = selector->Results().ToVector(3);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0], (std::vector<int>{7}));
  EXPECT_EQ(steps[2], (std::vector<int>{7, 7, 7}));
  EXPECT_TRUE(RandomHelper::WeightedRandomSelector<int>()->Results().ToVector().empty());
}

TEST_F(RandomHelperTest, OneInEveryAndIndexes) {
  int hits = 0;
  for (int i = 0; i < 4000; ++i) {
    EXPECT_TRUE(RandomHelper::ForOneInEvery(1));
    if (RandomHelper::ForOneInEvery(4)) ++hits;
  }
  // 4000 tries at 1 in 4 give 1000 on average with a standard deviation near 27, so 120 is more
  // than four of them.
  EXPECT_NEAR(hits, 1000, 120);
  std::vector<int> three{5, 6, 7};
  for (int i = 0; i < 100; ++i) {
    int index = RandomHelper::RandomIndexFor(three);
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 3);
    int picked = RandomHelper::SelectRandom(three);
    EXPECT_TRUE(picked >= 5 && picked <= 7);
  }
}

TEST_F(RandomHelperTest, GeneratorsAndFixedPoint) {
  auto doubling = RandomHelper::Generate<int>(1, [](const int& x) { return x * 2; });
  EXPECT_EQ(doubling.ToVector(4), (std::vector<int>{1, 2, 4, 8}));
  EXPECT_EQ(doubling.ToVector(2), (std::vector<int>{1, 2}));  // starts again

  using F = std::function<int(int)>;
  // The inner function calls itself only through `self`. Y wraps each level in a lambda, so the
  // next level is built only when called, and n <= 1 ends the chain: 5 * 4 * 3 * 2 * 1 = 120.
  F factorial = RandomHelper::YCombinator::Y<int, int>(
      [](F self) -> F { return [self](int n) { return n <= 1 ? 1 : n * self(n - 1); }; });
  EXPECT_EQ(factorial(5), 120);

  auto infinite = RandomHelper::YCombinator::Infinite<int>(0, [](const int& x) { return x + 3; });
  // No limit is needed here, as the outer sequence holds one function; the sequence that function
  // returns is endless and is cut at 3. It starts from the argument 1, not from the seed 0.
  auto functions = infinite.ToVector();
  ASSERT_EQ(functions.size(), 1u);
  EXPECT_EQ(functions[0](1).ToVector(3), (std::vector<int>{1, 4, 7}));
}

}  // namespace
}  // namespace Core::Utilities
