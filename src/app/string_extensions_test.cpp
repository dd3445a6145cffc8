/*
 * Checks the tag switch, the colour conversion and the text operations. Tests that need tags go
 * through FormatInBuilds or F, which leave the switch off again, so no test depends on what ran
 * before it. The trims, surrounds, first-character conversions and camel-case splits share one
 * table of cases, each with a function to run and the text it must give.
 */
#include "app/string_extensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "app/c.h"
#include "tests/support/formatter_text_case.h"

namespace Core::Extension {
namespace {

using SE = StringExtensions;
using Cmp = SE::Comparison;

TEST(StringExtensionsTest, TagsAreOffByDefault) {
  // An assertion that stops the test: with the switch on, the expectations below would fail for
  // that one reason.
  ASSERT_FALSE(SE::IsFormattingEnabled());
  EXPECT_EQ(SE::B("x"), "x");
  EXPECT_EQ(SE::I("x"), "x");
  EXPECT_EQ(SE::C("x", C::Red), "x");
  EXPECT_EQ(SE::C("x", C::Red, C::Blue), "x");
  EXPECT_EQ(SE::S("x", 14), "x");
}

TEST(StringExtensionsTest, FormatInBuildsSwitchesTagsOnForOneCall) {
  std::string out = SE::FormatInBuilds("x", [](std::string s) {
    EXPECT_TRUE(SE::IsFormattingEnabled());
    // All four calls share one run of the function, which shows that the switch stays on until it
    // returns.
    return SE::B(s) + SE::I(s) + SE::C(s, C::Red) + SE::S(s, 14);
  });
  EXPECT_EQ(out, "<b>x</b><i>x</i><color=#FF0000>x</color><size=14>x</size>");
  EXPECT_FALSE(SE::IsFormattingEnabled());
  // F is the short form and must give the same decoration.
  EXPECT_EQ(SE::F("y", [](std::string s) { return SE::B(s); }), "<b>y</b>");
}

TEST(StringExtensionsTest, FormatInBuildsSwitchesOffWhenTheFunctionThrows) {
  // The return type is spelled out because a lambda that only throws would deduce void, which
  // cannot become the std::string that F returns.
  EXPECT_THROW(SE::F("x", [](std::string) -> std::string { throw std::runtime_error("no"); }),
               std::runtime_error);
  // Unwinding destroys the guard object inside FormatInBuilds, and that resets the switch.
  EXPECT_FALSE(SE::IsFormattingEnabled());
}

TEST(StringExtensionsTest, ColourInterpolationIsClamped) {
  auto colour = [](float lerp) {
    // C gives plain text while the switch is off, so each colour is taken inside F.
    return SE::F("x", [lerp](std::string s) { return SE::C(s, C::Black, C::White, lerp); });
  };
  // 2 counts as 1 and gives the second colour; -1 counts as 0 and gives the first.
  EXPECT_EQ(colour(2.0f), "<color=#FFFFFF>x</color>");
  EXPECT_EQ(colour(-1.0f), "<color=#000000>x</color>");
  // The default is the midpoint: 0.5 * 255 = 127.5, truncated to 127, which is 7F. Rounding would
  // give 80.
  EXPECT_EQ(SE::F("x", [](std::string s) { return SE::C(s, C::Black, C::White); }),
            "<color=#7F7F7F>x</color>");
}

// Runs outside FormatInBuilds, so the tags appear although the switch is off.
TEST(StringExtensionsTest, WrappingIgnoresTheSwitch) {
  EXPECT_EQ(SE::WrapWithTag("x", "b"), "<b>x</b>");
  EXPECT_EQ(SE::WrapWithTagParam("x", "a", "href", true), "<a=\"href\">x</a>");
  EXPECT_EQ(SE::WrapWithTagParam("x", "size", "3", false), "<size=3>x</size>");
  EXPECT_EQ(SE::StartTag("i") + SE::EndTag("i"), "<i></i>");
}

TEST(StringExtensionsTest, ColourHex) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 1.2 is clamped to FF, -0.3 to 00, and 0.5 gives 7F; the alpha of 0 leaves no trace.
  EXPECT_EQ(SE::ColorToHexString(engine::Color(1.2f, -0.3f, 0.5f, 0)), "FF007F");
  // 0.7941176 * 255 is just under 202.5 and truncates to 202, which is CA.
  EXPECT_EQ(SE::ColorToHexString(engine::Color(0.7941176f, 0.7941176f, 0.7941176f)), "CACACA");
  EXPECT_EQ(SE::ColorToHexString(engine::Color(nan, 1, 0)), "00FF00");
  // 254.745 truncates to 254, where rounding would reach 255.
  EXPECT_EQ(SE::ColorFloatComponentToInt(0.999f), 254);
}

// Adds nothing to the shared fixture; it gives this table a suite name of its own.
class AffixTest : public testsupport::TextCaseTest {};

// The case's function runs here and not while the table is built, so a failure is reported under
// that case.
TEST_P(AffixTest, Trims) { EXPECT_EQ(GetParam().build(), GetParam().expected); }

// gtest needs a unique name for each case. "OnlyFront" passes no suffix, so the boundary is tried
// behind as well and not found. "SplitCapitals" has no small letter, so neither pattern matches.
// In the Latin-1 texts the hex escape ends because "r" is no hex digit; a letter from a to f in
// that place would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, AffixTest,
    ::testing::Values(
        testsupport::TextCase{"PrefixOnce", [] { return SE::TrimPrefix("abab", "ab"); }, "ab"},
        testsupport::TextCase{"PrefixMismatch", [] { return SE::TrimPrefix("abc", "x"); }, "abc"},
        testsupport::TextCase{"PrefixLongerThanInput", [] { return SE::TrimPrefix("a", "abc"); },
                              "a"},
        testsupport::TextCase{"PrefixCaseSensitive",
                              [] { return SE::TrimPrefix("Track:x", "track:"); }, "Track:x"},
        testsupport::TextCase{
            "PrefixIgnoringCase",
            [] { return SE::TrimPrefix("Track:x", "track:", Cmp::OrdinalIgnoreCase); }, "x"},
        testsupport::TextCase{"EmptyPrefix", [] { return SE::TrimPrefix("abc", ""); }, "abc"},
        testsupport::TextCase{"SuffixOnce", [] { return SE::TrimSuffix("x.txt.txt", ".txt"); },
                              "x.txt"},
        testsupport::TextCase{
            "SuffixIgnoringCase",
            [] { return SE::TrimSuffix("x.TXT", ".txt", Cmp::OrdinalIgnoreCase); }, "x"},
        testsupport::TextCase{"EmptyInput", [] { return SE::TrimSuffix("", "a"); }, ""},
        testsupport::TextCase{"Brackets", [] { return SE::TrimBoundaries("[x]", "[", "]"); }, "x"},
        testsupport::TextCase{"SameBoundary", [] { return SE::TrimBoundaries("*x*", "*", ""); },
                              "x"},
        testsupport::TextCase{"OnlyFront", [] { return SE::TrimBoundaries("*x", "*"); }, "x"},
        testsupport::TextCase{"NoAffixes", [] { return SE::TrimBoundaries("*x*", "", ""); }, "*x*"},
        testsupport::TextCase{"SuffixOnly", [] { return SE::TrimBoundaries("x]", "", "]"); }, "x"},
        testsupport::TextCase{"SurroundOn", [] { return SE::OptionalSurround("x", true, "*"); },
                              "*x*"},
        testsupport::TextCase{"SurroundPair",
                              [] { return SE::OptionalSurround("x", true, "(", ")"); }, "(x)"},
        testsupport::TextCase{"SurroundOff",
                              [] { return SE::OptionalSurround("x", false, "(", ")"); }, "x"},
        testsupport::TextCase{"UpperOne", [] { return SE::FirstCharToUpper("a"); }, "A"},
        testsupport::TextCase{"UpperFirst", [] { return SE::FirstCharToUpper("abc"); }, "Abc"},
        testsupport::TextCase{"UpperKeepsRest", [] { return SE::FirstCharToUpper("aBC"); }, "ABC"},
        testsupport::TextCase{"UpperLatin1", [] { return SE::FirstCharToUpper("\xC3\xB8re"); },
                              "\xC3\x98re"},
        testsupport::TextCase{"UpperDigit", [] { return SE::FirstCharToUpper("1a"); }, "1a"},
        testsupport::TextCase{"LowerFirst", [] { return SE::FirstCharToLower("ABC"); }, "aBC"},
        testsupport::TextCase{"LowerLatin1", [] { return SE::FirstCharToLower("\xC3\x86rlig"); },
                              "\xC3\xA6rlig"},
        testsupport::TextCase{"SplitAcronym", [] { return SE::SplitCamelCase("HTMLParser"); },
                              "HTML Parser"},
        testsupport::TextCase{"SplitCamel", [] { return SE::SplitCamelCase("camelCase"); },
                              "camel Case"},
        testsupport::TextCase{"SplitPascal", [] { return SE::SplitCamelCase("SplitCamelCase"); },
                              "Split Camel Case"},
        testsupport::TextCase{"SplitCapitals", [] { return SE::SplitCamelCase("ABC"); }, "ABC"},
        testsupport::TextCase{"SplitEmpty", [] { return SE::SplitCamelCase(""); }, ""}),
    testsupport::TextCaseName);

TEST(StringExtensionsTest, FirstCharConversionsRejectEmptyText) {
  // Caught by hand because EXPECT_THROW checks the type but not the message; FAIL covers the case
  // where nothing is thrown.
  try {
    SE::FirstCharToUpper("");
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "source");
  }
  EXPECT_THROW(SE::FirstCharToLower(""), std::invalid_argument);
}

}  // namespace
}  // namespace Core::Extension
