/*
 * Checks the sequence operators on small literal inputs, comparing the walked result with a
 * hand-worked one. Most operators return a lazy sequence, so the tests separate what happens at
 * the call, such as null checks, from what happens in ToVector, such as pulling elements,
 * reporting repeats and drawing random numbers. Searches and extremes return their value directly.
 * Random results are checked by properties that hold for any draw, or by counts with a wide
 * margin.
 */
#include "foundation/more_enumerable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"

namespace Core::Extension {
namespace {

using V = std::vector<int>;

// The type of the second argument picks the overload: a value filters, a vector makes a set
// difference and a callable is taken as a predicate.
TEST(MoreEnumerableExclude, ElementKeepsDuplicatesArrayIsSetDifference) {
  const V source{1, 2, 1, 3};
  EXPECT_EQ(MoreEnumerable::Exclude(source, 2).ToVector(), (V{1, 1, 3}));
  EXPECT_EQ(MoreEnumerable::Exclude(source, V{2}).ToVector(), (V{1, 3}));
  // Even with nothing to exclude, the set difference drops the second 1.
  EXPECT_EQ(MoreEnumerable::Exclude(source, V{}).ToVector(), (V{1, 2, 3}));
  EXPECT_EQ(MoreEnumerable::Exclude(source, [](int x) { return x < 3; }).ToVector(), (V{3}));
  // Items of another type turned into elements.
  std::vector<std::string> names{"1", "3"};
  EXPECT_EQ(MoreEnumerable::Exclude(
                source, [](const std::string& s) { return std::stoi(s); }, names)
                .ToVector(),
            (V{2}));
}

TEST(MoreEnumerableExclude, IsLazyAndRestartsAtEveryWalk) {
  int pulled = 0;
  // The index is held by the cursor, so each walk counts from 0 again, while `pulled` is shared
  // and adds up over the walks.
  Sequence<int> counting([&pulled]() -> Sequence<int>::Cursor {
    int i = 0;
    return [&pulled, i]() mutable -> std::optional<int> {
      if (i >= 3) return std::nullopt;
      ++pulled;
      return i++;
    };
  });
  auto result = MoreEnumerable::Exclude(counting, V{1});
  EXPECT_EQ(pulled, 0);
  EXPECT_EQ(result.ToVector(), (V{0, 2}));
  EXPECT_EQ(result.ToVector(), (V{0, 2}));  // the seen-set starts empty again
  // Two walks of three elements each; the excluded 1 is pulled too.
  EXPECT_EQ(pulled, 6);
}

struct Base {
  // The virtual destructor makes the type polymorphic, which the dynamic_cast inside OfType
  // requires.
  virtual ~Base() = default;
};
struct Derived : Base {};
struct Other : Base {};

TEST(MoreEnumerableOfType, KeepsInstancesOfTheTypeAndDerivedOnes) {
  Base base;
  Derived derived;
  Other other;
  std::vector<Base*> items{&base, &derived, nullptr, &other};
  EXPECT_EQ(MoreEnumerable::OfType<Derived>(items).ToVector(), (std::vector<Base*>{&derived}));
  // Null pointers are skipped even when the requested type is the element type, so four items give
  // three.
  EXPECT_EQ(MoreEnumerable::OfType<Base>(items).ToVector().size(), 3u);
}

TEST(MoreEnumerableDistinctBy, FirstOfEachKeyAndOneReportPerRepeat) {
  using P = std::pair<char, int>;
  std::vector<P> items{{'a', 1}, {'b', 2}, {'a', 3}};
  std::vector<char> repeats;
  // Nothing is reported yet: `repeats` fills while the result is walked, and a second walk would
  // report 'a' again.
  auto distinct = MoreEnumerable::DistinctBy(
      items, [](const P& p) { return p.first; }, [&](char key) { repeats.push_back(key); });
  EXPECT_EQ(distinct.ToVector(), (std::vector<P>{{'a', 1}, {'b', 2}}));
  EXPECT_EQ(repeats, (std::vector<char>{'a'}));

  // A comparer replaces the key's equality.
  std::vector<std::string> words{"Alpha", "alpha", "Beta"};
  auto caseless = MoreEnumerable::DistinctBy(
      words, [](const std::string& w) { return w; },
      [](const std::string& a, const std::string& b) {
        // Compares first letters only, which is enough for these words: "alpha" matches the kept
        // "Alpha" and is dropped.
        return std::tolower(a[0]) == std::tolower(b[0]);
      },
      nullptr);
  EXPECT_EQ(caseless.ToVector(), (std::vector<std::string>{"Alpha", "Beta"}));
}

// The results are never walked, so the exceptions must come from the call itself. A
// default-constructed Sequence counts as null and an empty std::function as missing.
TEST(MoreEnumerableDistinctBy, MissingArgumentsFailAtTheCall) {
  std::function<int(const int&)> noSelector;
  try {
    MoreEnumerable::DistinctBy(Sequence<int>(), [](int x) { return x; });
    FAIL();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "source");
  }
  try {
    MoreEnumerable::DistinctBy(V{1}, noSelector);
    FAIL();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "keySelector");
  }
}

TEST(MoreEnumerableSearch, IndexAndFirstOrForms) {
  const V list{4, 5, 6, 5};
  EXPECT_EQ(MoreEnumerable::FirstIndexOf(list, [](int x) { return x > 4; }), 1);
  EXPECT_EQ(MoreEnumerable::FirstIndexOf(list, [](int x) { return x > 9; }), -1);
  // The value 5 stands at positions 1 and 3; the first is returned.
  EXPECT_EQ(MoreEnumerable::IndexOf(list, 5), 1);
  EXPECT_EQ(MoreEnumerable::IndexOf(list, 7), -1);
  EXPECT_EQ(MoreEnumerable::FirstOr(V{}, 42), 42);
  EXPECT_EQ(MoreEnumerable::FirstOr(list, 42), 4);
  EXPECT_EQ(MoreEnumerable::FirstOr(
                list, [](int x) { return x == 6; }, 42),
            6);
  EXPECT_EQ(MoreEnumerable::FirstOr(
                list, [](int x) { return x == 9; }, 42),
            42);
}

// A later element replaces the candidate only when it is strictly better, so 'y' holds against 'z'
// and 'x' against 'w'.
TEST(MoreEnumerableExtremes, EarliestWinsTiesAndEmptyIsAnError) {
  using P = std::pair<char, int>;
  std::vector<P> items{{'x', 3}, {'y', 5}, {'z', 5}, {'w', 3}};
  auto key = [](const P& p) { return p.second; };
  EXPECT_EQ(MoreEnumerable::MaxBy(items, key).first, 'y');
  EXPECT_EQ(MoreEnumerable::MinBy(items, key).first, 'x');
  // A reversing comparer turns MaxBy into a minimum.
  auto reversed = [](int a, int b) { return b - a; };
  // For 'y' the comparer gives 3 - 5 = -2, which is not above 0, so 'x' stays; 'w' gives 0 and
  // does not replace it either.
  EXPECT_EQ(MoreEnumerable::MaxBy(items, key, reversed).first, 'x');

  try {
    MoreEnumerable::MinBy(std::vector<P>{}, key);
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Sequence was empty");
  }
  // MaxBy and MinBy word the empty-sequence error differently, so both texts are checked.
  try {
    MoreEnumerable::MaxBy(std::vector<P>{}, key);
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Sequence contains no elements");
  }
  std::function<int(const int&, const int&)> noComparer;
  EXPECT_THROW(MoreEnumerable::MaxBy(
                   V{1}, [](int x) { return x; }, noComparer),
               ArgumentNullException);
}

TEST(MoreEnumerableRandom, SubsetIsDistinctPositionsAndRedrawnEveryWalk) {
  // The sequence keeps only a pointer to this generator, so it must live through all the walks
  // below.
  engine::SeededRandom rand(7);
  const V source{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto subset = MoreEnumerable::RandomSubset(source, 4, &rand);
  std::vector<V> walks;
  for (int i = 0; i < 5; ++i) {
    V walk = subset.ToVector();
    ASSERT_EQ(walk.size(), 4u);
    V sorted = walk;
    std::sort(sorted.begin(), sorted.end());
    // The source values are all different, so no equal neighbours after sorting means that no
    // position was drawn twice.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    walks.push_back(walk);
  }
  // Five matches would mean that every walk repeated the first. Four of ten in order allow 5040
  // outcomes, and the fixed seed keeps the result repeatable.
  EXPECT_NE(std::count(walks.begin(), walks.end(), walks.front()), 5);
  EXPECT_EQ(source, (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));  // never reordered

  // Equal to the source once sorted, so every element came out exactly once.
  V all = MoreEnumerable::Random(source).ToVector();
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, source);
}

TEST(MoreEnumerableRandom, ArgumentRulesAndWhenTheyFire) {
  engine::SeededRandom rand(1);
  EXPECT_TRUE(MoreEnumerable::RandomSubset(V{1, 2}, 0, &rand).ToVector().empty());
  // The length is known only when the input is read, so a size that is too large fails during the
  // walk.
  auto tooLarge = MoreEnumerable::RandomSubset(V{1, 2}, 3, &rand);  // no error yet
  try {
    tooLarge.ToVector();
    FAIL();
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "subsetSize");
    EXPECT_STREQ(e.what(), "Subset size must be <= sequence.Count()");
  }
  try {  // the generator is reported first
    MoreEnumerable::RandomSubset(Sequence<int>(), 1, nullptr);
    FAIL();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "rand");
  }
  try {
    MoreEnumerable::RandomSubset(Sequence<int>(), 1, &rand);
    FAIL();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "sequence");
  }
  // A negative size is refused at the call, unlike one that is too large. It has to be, since -1
  // stands for the whole length further inside.
  EXPECT_THROW(MoreEnumerable::RandomSubset(V{1}, -1, &rand), ArgumentOutOfRangeException);
}

TEST(MoreEnumerableRandom, RandomElementIsUniformAndDefaultForEmpty) {
  engine::Random::SetGlobalSeed(99);
  EXPECT_EQ(MoreEnumerable::RandomElement(V{}), 0);
  EXPECT_EQ(MoreEnumerable::RandomElement(std::vector<const char*>{}), nullptr);
  std::array<int, 3> counts{};
  // Each call makes a new generator and takes the first element of a fresh shuffle. With 3000
  // draws over three values the expected count is 1000 and the standard deviation about 26, so 150
  // leaves a wide margin.
  for (int i = 0; i < 3000; ++i) ++counts[MoreEnumerable::RandomElement(V{0, 1, 2})];
  for (int count : counts) EXPECT_NEAR(count, 1000, 150);
  engine::Random::ClearGlobalSeed();
}

}  // namespace
}  // namespace Core::Extension
