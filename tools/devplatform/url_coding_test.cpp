/*
 * Checks the static UrlCoding functions against literal strings; the tests share no state, so they
 * can run in any order.
 */
#include "devplatform/url_coding.h"

#include <gtest/gtest.h>

namespace devplatform {
namespace {

TEST(UrlCoding, PercentEncodeKeepsOnlyUnreservedCharacters) {
  // The NUL case gives a length of 1, since a string built from the bare literal would be empty.
  // The two-byte UTF-8 character shows that escaping works per byte, not per character.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"abcXYZ019-._~", "abcXYZ019-._~"},
      {"a b", "a%20b"},
      {"a&b=c?d#e/f+g", "a%26b%3Dc%3Fd%23e%2Ff%2Bg"},
      {"\xc3\xa5", "%C3%A5"},
      {std::string("\0", 1), "%00"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(UrlCoding::PercentEncode(in), out);
    EXPECT_EQ(UrlCoding::PercentDecode(out, false), in);
  }
}

TEST(UrlCoding, DecodeLeavesBrokenEscapesAndKnowsFormBlanks) {
  EXPECT_EQ(UrlCoding::PercentDecode("100%", false), "100%");
  // "%zz" has no hex digits and "%4" ends one digit short, so both pass through.
  EXPECT_EQ(UrlCoding::PercentDecode("%zz%4", false), "%zz%4");
  EXPECT_EQ(UrlCoding::PercentDecode("a+b", true), "a b");
  EXPECT_EQ(UrlCoding::PercentDecode("a+b", false), "a+b");
}

TEST(UrlCoding, ParseFormKeepsOrderAndEmptyValues) {
  // The gap in "&&" yields no pair, while "c" without "=" yields an empty value. "%3D" must be
  // decoded after the split at "=", or it would act as a separator.
  const auto fields = UrlCoding::ParseForm("PlaythroughId=3&b=&c&&d=x%3Dy+z");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"PlaythroughId", "3"}, {"b", ""}, {"c", ""}, {"d", "x=y z"}};
  EXPECT_EQ(fields, expected);
  EXPECT_TRUE(UrlCoding::ParseForm("").empty());
}

TEST(UrlCoding, AppendQueryChoosesTheSeparator) {
  EXPECT_EQ(UrlCoding::AppendQuery("http://h/p", {{"a", "1"}, {"b", "2"}}), "http://h/p?a=1&b=2");
  EXPECT_EQ(UrlCoding::AppendQuery("http://h/p?x=1", {{"a", "1"}}), "http://h/p?x=1&a=1");
  // A bare trailing "?" already opens the query, so neither "?" nor "&" is added.
  EXPECT_EQ(UrlCoding::AppendQuery("http://h/p?", {{"a", "1"}}), "http://h/p?a=1");
  EXPECT_EQ(UrlCoding::AppendQuery("app://x#frag", {{"a", "1"}}), "app://x?a=1#frag");
}

TEST(UrlCoding, HtmlEscapeCoversAttributeQuotes) {
  // Escaping "&" after the other characters would turn "&lt;" into "&amp;lt;" and fail here.
  EXPECT_EQ(UrlCoding::HtmlEscape("<a href=\"x\">'&'</a>"),
            "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

}  // namespace
}  // namespace devplatform
