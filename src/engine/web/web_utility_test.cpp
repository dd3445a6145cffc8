/*
 * Pins the WebUtility text helpers and the key comparison of WebHeaderMap with literal inputs and
 * expected outputs, so no test needs a server or shared state.
 */
#include "engine/web/web_utility.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(WebUtilityTest, EscapesUrlComponents) {
  struct Case {
    std::string text;
    std::string url;
    std::string form;
  };
  // The explicit length 5 keeps the zero byte and the "x" after it; built from the bare literal,
  // the string would end at "nul".
  const Case cases[] = {
      {"plain-Text_1.~", "plain-Text_1.~", "plain-Text_1.~"},
      {"a b", "a%20b", "a+b"},
      {"a+b&c=d?e/f#g", "a%2Bb%26c%3Dd%3Fe%2Ff%23g", "a%2Bb%26c%3Dd%3Fe%2Ff%23g"},
      {"p\xC3\xA5ss", "p%C3%A5ss", "p%C3%A5ss"},
      {std::string("nul\0x", 5), "nul%00x", "nul%00x"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WebUtility::EscapeUrl(c.text), c.url) << c.text;
    EXPECT_EQ(WebUtility::EscapeFormComponent(c.text), c.form) << c.text;
    EXPECT_EQ(WebUtility::UnescapeUrl(c.url), c.text) << c.url;
    // Decoding the form text needs plusAsSpace: there "a+b" stands for "a b", while a real plus
    // sign arrives as "%2B".
    EXPECT_EQ(WebUtility::UnescapeUrl(c.form, true), c.text) << c.form;
  }
}

TEST(WebUtilityTest, UnescapeLeavesMalformedSequencesAlone) {
  EXPECT_EQ(WebUtility::UnescapeUrl("100%"), "100%");
  EXPECT_EQ(WebUtility::UnescapeUrl("%4"), "%4");
  // The malformed "%zz" is copied through and decoding goes on behind it, so "%41" still becomes
  // "A".
  EXPECT_EQ(WebUtility::UnescapeUrl("%zz%41"), "%zzA");
  EXPECT_EQ(WebUtility::UnescapeUrl("a+b"), "a+b");
  EXPECT_EQ(WebUtility::UnescapeUrl("a+b", true), "a b");
  EXPECT_EQ(WebUtility::UnescapeUrl("%e5%E5"), "\xE5\xE5");
}

TEST(WebUtilityTest, NamesStatusCodes) {
  EXPECT_EQ(WebUtility::HttpStatusLine(404), "404 Not Found");
  EXPECT_EQ(WebUtility::HttpStatusLine(401), "401 Unauthorized");
  EXPECT_EQ(WebUtility::HttpStatusLine(599), "599");
  EXPECT_EQ(WebUtility::HttpStatusName(404), "NotFound");
  EXPECT_EQ(WebUtility::HttpStatusName(200), "OK");
  // The hyphen of "Non-Authoritative Information" has to go as well as the blank.
  EXPECT_EQ(WebUtility::HttpStatusName(203), "NonAuthoritativeInformation");
  EXPECT_EQ(WebUtility::HttpStatusName(599), "599");
  EXPECT_EQ(WebUtility::HttpStatusReason(502), "Bad Gateway");
}

TEST(WebUtilityTest, ReadsSchemesAndHidesQueriesFromLogs) {
  EXPECT_EQ(WebUtility::UrlScheme("HTTPS://host/x"), "https");
  EXPECT_EQ(WebUtility::UrlScheme("my-app+x.1://cb?a=b"), "my-app+x.1");
  EXPECT_EQ(WebUtility::UrlScheme("/relative/path"), "");
  // The text before the first colon counts as the scheme, even with no "//" behind it.
  EXPECT_EQ(WebUtility::UrlScheme("relative:not/a/scheme:"), "relative");
  EXPECT_EQ(WebUtility::UrlScheme("1http://x"), "");
  EXPECT_EQ(WebUtility::UrlForLog("https://h/p?accessToken=secret#f"), "https://h/p");
  EXPECT_EQ(WebUtility::UrlForLog("https://h/p#frag?x"), "https://h/p");
  EXPECT_EQ(WebUtility::UrlForLog("ftp://content:pw@host:21/Versions.xml"),
            "ftp://host:21/Versions.xml");
  EXPECT_EQ(WebUtility::UrlForLog("ftp://u:p@host"), "ftp://host");
  // An "@" behind the host's slash belongs to the path and must not be taken for the end of user
  // info.
  EXPECT_EQ(WebUtility::UrlForLog("https://host/a@b"), "https://host/a@b");
}

TEST(WebUtilityTest, HeaderMapIgnoresCase) {
  WebHeaderMap headers{{"Content-Type", "text/plain"}};
  EXPECT_EQ(headers.count("content-type"), 1u);
  EXPECT_EQ(headers.find("CONTENT-TYPE")->second, "text/plain");
  // The differently cased key counts as a duplicate, so emplace inserts nothing and the first
  // spelling and value stay.
  EXPECT_FALSE(headers.emplace("content-TYPE", "x").second);
  EXPECT_EQ(headers.size(), 1u);
  EXPECT_TRUE(WebUtility::EqualsIgnoreCase("Location", "location"));
  EXPECT_FALSE(WebUtility::EqualsIgnoreCase("Location", "Locations"));
}

}  // namespace
}  // namespace engine
