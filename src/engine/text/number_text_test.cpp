/*
 * Checks ParseInteger with a table of accepted and refused texts, then with the ranges of other
 * integer types.
 */
#include "engine/text/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(NumberText, WholeNumbersWithBlanksAndOneSign) {
  struct Case {
    std::string text;
    std::optional<std::int32_t> value;
  };
  // 2147483647 and -2147483648 are the ends of the 32-bit range; 2147483648, one beyond, gives no
  // number instead of wrapping round.
  const std::vector<Case> cases = {
      {"42", 42},
      {" 42\t", 42},
      {"+7", 7},
      {"-7", -7},
      {"0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-5", std::nullopt},
      {"++5", std::nullopt},
      {"--5", std::nullopt},
      {"5.5", std::nullopt},
      {"5a", std::nullopt},
      {"1 2", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::ParseInteger<std::int32_t>(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(NumberText, TheTypeDecidesTheRange) {
  EXPECT_EQ(engine::ParseInteger<std::int64_t>("2147483648"), 2147483648LL);
  EXPECT_EQ(engine::ParseInteger<std::uint8_t>("256"), std::nullopt);
  // std::from_chars accepts a minus sign just for signed types, so "-1" fails at its first
  // character.
  EXPECT_EQ(engine::ParseInteger<std::uint8_t>("-1"), std::nullopt);
}

}  // namespace
