#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/text/bytes.h"

namespace engine {

// Conversions between our UTF-8 strings and the byte forms other systems
// expect. Invalid sequences become U+FFFD instead of failing, so a damaged
// byte never loses the rest of a text.
class TextEncoding {
 public:
  // UTF-16 little endian, two or four bytes per character, no byte-order mark.
  static Bytes ToUtf16Le(std::string_view utf8);
  // An odd trailing byte and unpaired surrogates become U+FFFD.
  static std::string FromUtf16Le(std::span<const std::uint8_t> bytes);

  static bool HasUtf8Bom(std::string_view text);
  static std::string_view SkipUtf8Bom(std::string_view text);
  static bool IsValidUtf8(std::string_view text);
  // The characters of a UTF-8 text; malformed bytes become U+FFFD.
  static std::u32string CodePoints(std::string_view utf8);
  static std::string ToUtf8(char32_t codePoint);
};

}  // namespace engine
