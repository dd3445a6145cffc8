/*
 * Converts bytes to base64 text and back. Encoding splits each three bytes into four 6-bit indexes
 * into the alphabet; decoding reverses this with a lookup table built from the same alphabet at
 * compile time, so the two cannot drift apart. Decode reports the position of the first bad
 * character.
 */
#include "engine/crypto/base64.h"

#include <array>

namespace engine {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> MakeDecodeTable() {
  std::array<int, 256> table{};
  // -1 marks characters outside the alphabet, "=" among them, since 0 is the valid value of "A".
  for (auto& entry : table) entry = -1;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  }
  return table;
}

constexpr std::array<int, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // "foo" is 0x666F6F, which splits into 25, 38, 61 and 47, or "Zm9v".
    std::uint32_t triple = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(triple >> 18) & 63];
    out += kAlphabet[(triple >> 12) & 63];
    out += kAlphabet[(triple >> 6) & 63];
    out += kAlphabet[triple & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Missing bytes count as zero bits: "f" gives 25 and 32, then two pads, "Zg==".
    std::uint32_t triple = bytes[i] << 16;
    if (rest == 2) triple |= bytes[i + 1] << 8;
    out += kAlphabet[(triple >> 18) & 63];
    out += kAlphabet[(triple >> 12) & 63];
    out += rest == 2 ? kAlphabet[(triple >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Base64::Encode(std::string_view text) {
  return Encode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Result<Bytes> Base64::Decode(std::string_view text) {
  if (text.size() % 4 != 0) {
    return Failure{"invalid base64: the length " + std::to_string(text.size()) +
                   " is not a multiple of 4"};
  }
  std::size_t padding = 0;
  // The length is a nonzero multiple of 4 here, so reading the second-last character is in range.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t quad = 0;
    bool last = i + 4 == text.size();
    for (std::size_t j = 0; j < 4; ++j) {
      char c = text[i + j];
      int value = kDecode[static_cast<unsigned char>(c)];
      // Padding counts only at the very end, so the first "==" in "Zg==Zg==" is refused at
      // position 2.
      bool isPadding = last && c == '=' && j >= 4 - padding;
      if (value < 0 && !isPadding) {
        return Failure{"invalid base64: unexpected character at position " + std::to_string(i + j)};
      }
      quad = (quad << 6) | static_cast<std::uint32_t>(isPadding ? 0 : value);
    }
    out.push_back(static_cast<std::uint8_t>(quad >> 16));
    // Each pad drops one byte: "Zg==" yields one and "Zm8=" two.
    if (!last || padding < 2) out.push_back(static_cast<std::uint8_t>(quad >> 8));
    if (!last || padding < 1) out.push_back(static_cast<std::uint8_t>(quad));
  }
  return out;
}

}  // namespace engine
