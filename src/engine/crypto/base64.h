#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/text/bytes.h"
#include "engine/text/result.h"

namespace engine {

// Standard base64 (RFC 4648 alphabet with "+" and "/", "=" padding, no line
// breaks). Decoding is strict: any other character, white space included, a
// length that is not a multiple of four or misplaced padding is an error.
class Base64 {
 public:
  static std::string Encode(std::span<const std::uint8_t> bytes);
  static std::string Encode(std::string_view text);
  static Result<Bytes> Decode(std::string_view text);
};

}  // namespace engine
