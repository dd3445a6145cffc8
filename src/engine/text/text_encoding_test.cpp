#include "engine/text/text_encoding.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(TextEncodingTest, Utf16LeRoundTripsEveryPlane) {
  // ASCII, Latin-1 (Norwegian letters), a BMP symbol and a character beyond
  // the BMP, which needs a surrogate pair.
  const std::string text = "a\xC3\xA6\xC3\xB8\xC3\xA5 \xE2\x82\xAC \xF0\x9F\x98\x80";
  Bytes bytes = TextEncoding::ToUtf16Le(text);
  ASSERT_EQ(bytes.size(), 2u * 7 + 4);
  EXPECT_EQ(bytes[0], 'a');
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 0xE6);  // U+00E6, low byte first
  EXPECT_EQ(bytes[3], 0x00);
  EXPECT_EQ(TextEncoding::FromUtf16Le(bytes), text);
}

TEST(TextEncodingTest, DamagedInputBecomesReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  // A stray continuation byte and a truncated sequence in UTF-8.
  EXPECT_EQ(TextEncoding::FromUtf16Le(TextEncoding::ToUtf16Le("a\x80"
                                                              "b\xE2\x82")),
            "a" + replacement + "b" + replacement + replacement);
  // An odd trailing byte and an unpaired high surrogate in UTF-16.
  Bytes odd = {'x', 0, 'y'};
  EXPECT_EQ(TextEncoding::FromUtf16Le(odd), "x" + replacement);
  Bytes lone = {0x00, 0xD8, 'z', 0};
  EXPECT_EQ(TextEncoding::FromUtf16Le(lone), replacement + "z");
}

TEST(TextEncodingTest, ByteOrderMarkIsRecognisedOnlyAtTheStart) {
  EXPECT_TRUE(TextEncoding::HasUtf8Bom("\xEF\xBB\xBF<a/>"));
  EXPECT_EQ(TextEncoding::SkipUtf8Bom("\xEF\xBB\xBF<a/>"), "<a/>");
  EXPECT_EQ(TextEncoding::SkipUtf8Bom(" \xEF\xBB\xBF"), " \xEF\xBB\xBF");
  EXPECT_TRUE(TextEncoding::IsValidUtf8("\xEF\xBF\xBD ok"));
  EXPECT_FALSE(TextEncoding::IsValidUtf8("\xC0\xAF"));  // overlong "/"
}

}  // namespace
}  // namespace engine
