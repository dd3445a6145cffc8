/*
 * Declares stateless SHA-256 hashing of bytes or text into a 32-byte digest, with hex output for a
 * hash or for bytes of any length.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  static Digest Hash(std::span<const std::uint8_t> bytes);
  static Digest Hash(std::string_view text);
  // Lower-case hexadecimal, 64 characters.
  static std::string HexHash(std::string_view text);
  static std::string ToHex(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
