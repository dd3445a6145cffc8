/*
 * Pins down the pair's equality, hash formula, text form and unpacking, with null pointer items
 * and empty shared pointers as the edge cases.
 */
#include "foundation/tuple.h"

#include <gtest/gtest.h>

#include <string>

namespace Core::Extension {
namespace {

TEST(Tuple, ValueEqualityAndMatchingHashes) {
  Tuple<int, std::string> a(1, "x");
  Tuple<int, std::string> b(1, "x");
  Tuple<int, std::string> c(1, "y");
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_FALSE(a == c);
  // A string is not a pair, so this call picks the template overload that returns false.
  EXPECT_FALSE(a.Equals(std::string("x")));
  EXPECT_FALSE(a.Equals(Tuple<long, std::string>(1, "x")));  // another pair type
}

TEST(Tuple, HashFollowsTheFormulaWithNoneAsZero) {
  // 8993 is 17 * 23 * 23, the part of the formula that does not depend on the items; the total
  // here is 9108.
  Tuple<int, const int*> pair(5, nullptr);
  // 8993 + 23 * h1 + h2, with std::hash<int> giving the value itself.
  EXPECT_EQ(pair.GetHashCode(), 8993 + 23 * 5 + 0);
}

TEST(Tuple, NoneItemsEqualOnlyNone) {
  std::string text = "v";
  // A separate string with the same content, so comparing addresses alone would fail the check
  // below.
  std::string sameText = "v";
  Tuple<int, const std::string*> none(1, nullptr);
  Tuple<int, const std::string*> some(1, &text);
  EXPECT_TRUE((none == Tuple<int, const std::string*>(1, nullptr)));
  EXPECT_FALSE(none == some);
  EXPECT_FALSE(some == none);
  EXPECT_TRUE((some == Tuple<int, const std::string*>(1, &sameText)));  // the item's own equality
  EXPECT_TRUE((PairsEqual<int, int>(nullptr, nullptr)));
  EXPECT_FALSE(PairsEqual(std::make_shared<Tuple<int, int>>(1, 2), {}));
}

TEST(Tuple, TextFormAndUnpack) {
  Tuple<int, std::string> pair(3, "three");
  EXPECT_EQ(pair.ToString(), "Tuple(3, three)");
  int first = 0;
  std::string second;
  // The callback receives the items in their stored order, first then second.
  pair.Unpack([&](int a, const std::string& b) {
    first = a;
    second = b;
  });
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, "three");
}

}  // namespace
}  // namespace Core::Extension
