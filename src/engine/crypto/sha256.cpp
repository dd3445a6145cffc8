/*
 * Computes SHA-256 digests in one OpenSSL call and formats bytes as lower-case hex; the text
 * overloads hash the characters as they are, without a terminator.
 */
#include "engine/crypto/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace engine {

Sha256::Digest Sha256::Hash(std::span<const std::uint8_t> bytes) {
  Digest digest{};
  unsigned int size = 0;
  // A failure throws, so a caller cannot mistake the zeroed digest for a real one.
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
      size != digest.size()) {
    throw std::runtime_error("SHA-256 is not available");
  }
  return digest;
}

Sha256::Digest Sha256::Hash(std::string_view text) {
  return Hash(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string Sha256::HexHash(std::string_view text) { return ToHex(Hash(text)); }

std::string Sha256::ToHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High half first: 0xBA becomes "ba".
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace engine
