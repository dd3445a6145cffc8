/*
 * Checks base64 encoding and decoding with known vectors, all byte values and malformed text.
 */
#include "engine/crypto/base64.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Base64Test, MatchesTheRfc4648Vectors) {
  struct Case {
    const char* plain;
    const char* encoded;
  };
  // Lengths 0 to 6 meet each remainder of three at least twice, so no padding, one pad and two
  // pads are all covered.
  for (auto [plain, encoded] : std::initializer_list<Case>{{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}}) {
    EXPECT_EQ(Base64::Encode(std::string_view(plain)), encoded);
    auto decoded = Base64::Decode(encoded);
    ASSERT_TRUE(decoded) << encoded << ": " << decoded.Error();
    EXPECT_EQ(ToText(*decoded), plain);
  }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  std::string encoded = Base64::Encode(all);
  // These two characters stand for 62 and 63, the top of the alphabet, so finding them shows that
  // the data reaches it.
  EXPECT_NE(encoded.find('+'), std::string::npos);
  EXPECT_NE(encoded.find('/'), std::string::npos);
  auto decoded = Base64::Decode(encoded);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, all);
}

TEST(Base64Test, InvalidInputIsRejected) {
  // The first five fail on length. The others have valid lengths but hold URL-style characters,
  // misplaced padding, or bytes above 127, which would index the table negatively if char were
  // left signed.
  for (const char* bad : {"Zg=", "Zg", "Z", "Zm9v\n", "Zm 9v", "Zm9-", "Zm9_",
                          "====", "Z===", "Zg==Zg==", "=Zg=", "Zm=v", "\xC3\xA6\xC3\xA6"}) {
    auto decoded = Base64::Decode(bad);
    ASSERT_FALSE(decoded) << bad;
    EXPECT_TRUE(decoded.Error().starts_with("invalid base64")) << decoded.Error();
  }
}

}  // namespace
}  // namespace engine
