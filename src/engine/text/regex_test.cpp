/*
 * Exercises Regex from compiling to replacing: refused patterns, case folding beyond ASCII,
 * positions and groups, replacement syntax and word splitting. Each test compiles its own pattern
 * and shares no state with the others. The last one guards the running time on a pattern built to
 * provoke backtracking.
 */
#include "engine/text/regex.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RegexTest, InvalidPatternsAreReportedNotThrown) {
  // Besides broken syntax, the list has a repeat range that runs backwards, and a look-behind and
  // a back-reference, which RE2 does not support.
  for (const char* pattern : {"(", "[a-", "a{2,1}", "(?<=x)y", "\\1", "*"}) {
    auto regex = Regex::Compile(pattern);
    ASSERT_FALSE(regex) << pattern;
    EXPECT_TRUE(regex.Error().starts_with("invalid regular expression '" + std::string(pattern)))
        << regex.Error();
    EXPECT_FALSE(Regex::IsValid(pattern));
  }
  EXPECT_TRUE(Regex::IsValid("^Warning: .*timeout$"));
}

TEST(RegexTest, CaseOptionAppliesToUnicodeLetters) {
  // C3 86 is the capital letter and C3 A6 the small one, so they differ in their second byte and
  // byte-wise ASCII folding would not join them.
  auto sensitive = Regex::Compile("\xC3\x86rlig");  // "Ærlig"
  auto insensitive = Regex::Compile("\xC3\x86rlig", false);
  ASSERT_TRUE(sensitive && insensitive);
  EXPECT_TRUE(sensitive->IsMatch("very \xC3\x86rlig"));
  EXPECT_FALSE(sensitive->IsMatch("\xC3\xA6rlig"));
  EXPECT_TRUE(insensitive->IsMatch("\xC3\xA6RLIG"));
  EXPECT_FALSE(insensitive->FullMatch("\xC3\xA6rlig!"));
}

TEST(RegexTest, SearchReportsPositionsAndGroups) {
  auto regex = Regex::Compile("(\\d+)(x)?");
  ASSERT_TRUE(regex);
  auto match = regex->Search("ab 12 34x", 0);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->position, 3u);
  EXPECT_EQ(match->length, 2u);
  EXPECT_EQ(match->groups[1], "12");
  // "12" is followed by a blank, so the optional second group takes no part and holds no value.
  EXPECT_FALSE(match->groups[2].has_value());

  auto all = regex->SearchAll("ab 12 34x");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].groups[0], "34x");
  EXPECT_FALSE(regex->Search("12", 5).has_value());

  // Empty matches advance by whole characters, never splitting UTF-8.
  auto empty = Regex::Compile("x*");
  ASSERT_TRUE(empty);
  // The three empty matches lie at byte 0, at byte 2 after the two-byte letter, and at byte 3, the
  // end.
  EXPECT_EQ(empty
                ->SearchAll("\xC3\xA6"
                            "a")
                .size(),
            3u);
}

TEST(RegexTest, ReplaceUsesDollarGroupReferences) {
  auto regex = Regex::Compile("(\\w+)@(\\w+)");
  ASSERT_TRUE(regex);
  struct Case {
    const char* replacement;
    const char* expected;
  };
  // "$$1" gives a dollar sign and then a plain 1, not the first group.
  for (auto [replacement, expected] : std::initializer_list<Case>{
           {"$2 at $1", "b at a; d at c"},
           {"${1}!", "a!; c!"},
           {"$$1", "$1; $1"},
           {"$7", "$7; $7"},  // no such group
           {"\\1", "\\1; \\1"},
           {"$", "$; $"},
       }) {
    EXPECT_EQ(regex->Replace("a@b; c@d", replacement), expected) << replacement;
  }
}

TEST(RegexTest, SplitCamelCaseSeparatesWordsAndAcronyms) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // In "PlayerHasID2Cards" the first pass parts "2" from "Cards", and the second parts "Player",
  // "Has" and "ID2".
  for (auto [text, expected] : std::initializer_list<Case>{
           {"HTMLParser", "HTML Parser"},
           {"camelCase", "camel Case"},
           {"PlayerHasID2Cards", "Player Has ID2 Cards"},
           // The second rule also parts a lower-case letter from a following blank.
           {"already split", "already  split"},
           {"\xC3\xB8yeKontakt", "\xC3\xB8ye Kontakt"},  // "øyeKontakt"
           {"", ""},
       }) {
    EXPECT_EQ(Regex::SplitCamelCase(text), expected) << text;
  }
}

TEST(RegexTest, NestedQuantifiersStayLinear) {
  // A pattern that backtracking engines take exponential time on.
  auto regex = Regex::Compile("(a+)+$");
  ASSERT_TRUE(regex);
  // The closing "b" keeps "$" from matching after the run, so a backtracking engine would try
  // every way of dividing the 50000 letters.
  EXPECT_FALSE(regex->IsMatch(std::string(50000, 'a') + "b"));
}

}  // namespace
}  // namespace engine
