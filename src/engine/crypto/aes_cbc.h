#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/text/bytes.h"
#include "engine/text/result.h"

namespace engine {

enum class CipherPadding { Pkcs7, None };

// AES-256 in cipher-block chaining mode. With PKCS#7 padding any length goes
// in; without padding the input must be whole 16-byte blocks. Decryption
// checks the padding, so a wrong key or damaged data gives an error rather
// than garbage, except in the rare case (about 1 in 256) where the damage
// happens to end in valid padding: the mode carries no authentication.
class AesCbc {
 public:
  static constexpr std::size_t kKeySize = 32;
  static constexpr std::size_t kIvSize = 16;
  static constexpr std::size_t kBlockSize = 16;

  static Result<Bytes> Encrypt(std::span<const std::uint8_t> plain,
                               std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                               CipherPadding padding = CipherPadding::Pkcs7);
  static Result<Bytes> Decrypt(std::span<const std::uint8_t> cipher,
                               std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                               CipherPadding padding = CipherPadding::Pkcs7);
};

}  // namespace engine
