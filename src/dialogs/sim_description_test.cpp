/*
 * Pins down the description format and the lookups on it. A table of texts runs through one
 * parameterized test that compares both resulting maps in full. Separate tests cover repeated
 * keys, scalar and list lookups, and descriptions built from ready maps. The cases also fix the
 * odd corners of the format, so a change to the parser that alters one of them shows up here.
 */
#include "dialogs/sim_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/brisdal_exception.h"

namespace Core {
namespace {

using Items = std::vector<std::string>;
using Properties = SimDescription::Properties;
using ListProperties = SimDescription::ListProperties;

// One text with the exact maps it must produce; `what` is printed when a comparison fails.
struct ParseCase {
  const char* what;
  std::string text;
  Properties properties;
  ListProperties lists;
};

class SimDescriptionParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SimDescriptionParseTest, ReadsScalarsAndLists) {
  const ParseCase& c = GetParam();
  SimDescription description(c.text);
  // Whole maps are compared, so an unexpected extra entry fails just as a missing one does.
  EXPECT_EQ(description.AllProperties(), c.properties) << c.what;
  EXPECT_EQ(description.AllListProperties(), c.lists) << c.what;
}

// Some cases need tracing. In the line-end case "[\r\r\n" leaves only empty lines behind the
// list's opening, and "x\ry" gives two items. In "==x", "y==" and "==" the first two split into
// one piece each and become items, while the last has no piece and adds nothing. The indented note
// counts as a comment because its blanks are removed before the "//" test. In the case with "]"
// and then "y", the list is still open, so "y" joins it.
INSTANTIATE_TEST_SUITE_P(
    Texts, SimDescriptionParseTest,
    ::testing::Values(
        ParseCase{"a complete description",
                  "PlayTimeInSeconds==600\n"
                  "GameEvents==[\n"
                  "1;Intro;#0\n"
                  "2;A;5min\n"
                  "]\n"
                  "AvailableDialogs==[\n"
                  "9_MorningMeeting;3\n"
                  "10_Lunch\n"
                  "]\n",
                  {{"PlayTimeInSeconds", "600"}},
                  {{"GameEvents", {"1;Intro;#0", "2;A;5min"}},
                   {"AvailableDialogs", {"9_MorningMeeting;3", "10_Lunch"}}}},
        ParseCase{"blanks and tabs go everywhere, also inside values",
                  "  Title ==  Two  words \t\n\tGameEvents\t==\t[\n 1 ; Intro ; # 0 \n ] \n",
                  {{"Title", "Twowords"}},
                  {{"GameEvents", {"1;Intro;#0"}}}},
        ParseCase{"CR, LF and CRLF line ends; empty lines skipped",
                  "A==1\r\nL==[\r\r\nx\ry\n\n\nB==2",
                  {{"A", "1"}, {"B", "2"}},
                  {{"L", {"x", "y"}}}},
        ParseCase{"a second \"==\" is dropped with what follows it", "a==b==c", {{"a", "b"}}, {}},
        ParseCase{"a stray item after \"]\" still joins the list",
                  "L==[\nx\n]\ny\n",
                  {},
                  {{"L", {"x", "y"}}}},
        ParseCase{"an item written after \"[\" on the list line is lost",
                  "L==[first\nsecond\n",
                  {},
                  {{"L", {"second"}}}},
        ParseCase{"a scalar ends the list", "L==[\nx\nK==v\ny\n", {{"K", "v"}}, {{"L", {"x"}}}},
        ParseCase{"a list line switches to the new list",
                  "L==[\nx\nM==[\ny\n",
                  {},
                  {{"L", {"x"}}, {"M", {"y"}}}},
        ParseCase{"items before any list are dropped", "x\ny\nK==v\nz", {{"K", "v"}}, {}},
        ParseCase{
            "a line holding \"]\" anywhere is not an item", "L==[\na]b\nc\n", {}, {{"L", {"c"}}}},
        ParseCase{"\"==\" with one side empty is an item",
                  "L==[\n==x\ny==\n==\n",
                  {},
                  {{"L", {"x", "y"}}}},
        ParseCase{"only lines starting with // are comments",
                  "// a note\n  \t// an indented note\nK==v//not-a-comment\n"
                  "Url==http://host/x\nL==[\n//skipped\nhttp://host/y\n",
                  {{"K", "v//not-a-comment"}, {"Url", "http://host/x"}},
                  {{"L", {"http://host/y"}}}},
        ParseCase{
            "a scalar and a list may share a key", "K==v\nK==[\nx\n", {{"K", "v"}}, {{"K", {"x"}}}},
        ParseCase{"an empty text is an empty description", "", {}, {}},
        ParseCase{"an empty list", "L==[\n]\n", {}, {{"L", {}}}}));

// Covers a repeated scalar, a repeated list and two spellings that become one key once blanks are
// removed; the last error names the stripped form, "PlayTime".
TEST(SimDescriptionTest, AKeyGivenTwiceFailsTheParseNamingTheKey) {
  struct Case {
    std::string text;
    std::string key;
  };
  for (const Case& c : {Case{"A==1\nA==2", "\"A\""}, Case{"L==[\nx\nL==[\ny", "\"L\""},
                        Case{"Play Time==1\nPlayTime==2", "\"PlayTime\""}}) {
    try {
      SimDescription description(c.text);
      // Reached only when the constructor did not throw.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const BrisdalException& error) {
      // The expected text includes the quotes, so a match means the quoted key and not the same
      // letter elsewhere in the message.
      EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
    }
  }
}

TEST(SimDescriptionTest, LookupsOfScalars) {
  // "a//b==c" does not start with "//", so the parser stores it as a scalar; the checks below rely
  // on that.
  SimDescription description("PlayTimeInSeconds==600\nUrl==http://host/x\na//b==c\nL==[\nx\n");
  EXPECT_TRUE(description.ContainsKey("PlayTimeInSeconds"));
  // Outer blanks and tabs are trimmed from the key, but its case must match, as the lowercase
  // check below shows.
  EXPECT_TRUE(description.ContainsKey(" PlayTimeInSeconds\t"));
  EXPECT_FALSE(description.ContainsKey("L"));  // lists do not count
  EXPECT_FALSE(description.ContainsKey("playtimeinseconds"));
  // An empty optional is unequal to any string, so this also proves that a value came back.
  EXPECT_EQ(description.GetPropertyValue(" PlayTimeInSeconds "), "600");
  EXPECT_EQ(description.GetPropertyValue("Url"), "http://host/x");
  // A key with "//" reads as a comment, even though such a scalar was stored.
  EXPECT_TRUE(description.ContainsKey("a//b"));
  EXPECT_EQ(description.GetPropertyValue("a//b"), std::nullopt);
  EXPECT_THROW(description.GetPropertyValue("Missing"), BrisdalException);
  // "L" exists only as a list, so the scalar lookup treats it as missing and throws.
  EXPECT_THROW(description.GetPropertyValue("L"), BrisdalException);
}

TEST(SimDescriptionTest, LookupsOfLists) {
  // Holds a list of three items, a list of one, a scalar, and a list whose key contains "//",
  // which is stored but cannot be looked up.
  SimDescription description(
      "GameEvents==[\n1;Intro;#0\n2;A;#0\n3;Slutt;#0\n]\nAvailableDialogs==[\nD;5\n]\nK==v\n"
      "x//y==[\nitem\n");
  struct Case {
    std::string key;
    int index;
    std::optional<std::string> expected;
  };
  // With three items, index 2 is the last valid one and 3 the first beyond the end. "K" gives null
  // because it is a scalar, "x//y" because of its key.
  for (const Case& c : {Case{"GameEvents", 0, "1;Intro;#0"}, Case{"GameEvents", 2, "3;Slutt;#0"},
                        Case{"GameEvents", 3, std::nullopt}, Case{"GameEvents", 5, std::nullopt},
                        Case{"GameEvents", -1, std::nullopt}, Case{"K", 0, std::nullopt},
                        Case{"Missing", 0, std::nullopt}, Case{"x//y", 0, std::nullopt}}) {
    EXPECT_EQ(description.GetPropertyValue(c.key, c.index), c.expected) << c.key << c.index;
  }
  // ASSERT stops the test on null, since the next line dereferences the pointer.
  ASSERT_NE(description.GetGameEvents(), nullptr);
  EXPECT_EQ(*description.GetGameEvents(), (Items{"1;Intro;#0", "2;A;#0", "3;Slutt;#0"}));
  ASSERT_NE(description.GetAvailableDialogs(), nullptr);
  EXPECT_EQ(*description.GetAvailableDialogs(), (Items{"D;5"}));
  // Null stands for "no such list"; a list that exists but is empty would give a pointer to an
  // empty vector.
  EXPECT_EQ(description.GetAll("K"), nullptr);
  EXPECT_EQ(description.GetAll("Missing"), nullptr);
  EXPECT_EQ(description.GetAll("x//y"), nullptr);
}

TEST(SimDescriptionTest, BuiltFromReadyMaps) {
  // Leaving out the second argument gives an empty scalar map, so ContainsKey is false even for
  // the name of an existing list.
  SimDescription listsOnly(ListProperties{{"GameEvents", {"1;Intro;#0"}}});
  EXPECT_TRUE(listsOnly.AllProperties().empty());
  EXPECT_FALSE(listsOnly.ContainsKey("GameEvents"));
  ASSERT_NE(listsOnly.GetGameEvents(), nullptr);
  EXPECT_EQ(*listsOnly.GetGameEvents(), (Items{"1;Intro;#0"}));
  EXPECT_EQ(listsOnly.GetAvailableDialogs(), nullptr);

  // With both maps given, each kind of lookup reads its own map; a list that was not supplied is
  // null.
  SimDescription both(ListProperties{{"AvailableDialogs", {"D"}}},
                      Properties{{"PlayTimeInSeconds", "60"}});
  EXPECT_EQ(both.GetPropertyValue("PlayTimeInSeconds"), "60");
  EXPECT_EQ(both.GetPropertyValue("AvailableDialogs", 0), "D");
  EXPECT_EQ(both.GetGameEvents(), nullptr);
}

}  // namespace
}  // namespace Core
