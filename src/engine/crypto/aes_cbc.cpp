/*
 * Encrypts and decrypts byte spans with AES-256-CBC through OpenSSL's EVP interface. Both public
 * methods go through Run, which checks sizes first, then sets up a context, feeds it the input and
 * finishes the last block. Problems come back as a Failure whose text names the direction, and the
 * OpenSSL error queue is emptied on the way out of a failed call.
 */
#include "engine/crypto/aes_cbc.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <limits>
#include <memory>
#include <string>

namespace engine {
namespace {

struct ContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Takes the oldest queued error, usually the root cause, and drops the rest so they cannot be
// blamed on a later call.
std::string LastOpenSslError() {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "unknown error";
  char buffer[256];
  ERR_error_string_n(code, buffer, sizeof buffer);
  return buffer;
}

Result<Bytes> Run(bool encrypt, std::span<const std::uint8_t> input,
                  std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                  CipherPadding padding) {
  const char* what = encrypt ? "AES-256-CBC encryption" : "AES-256-CBC decryption";
  if (key.size() != AesCbc::kKeySize) {
    return Failure{std::string(what) + ": the key must be 32 bytes, not " +
                   std::to_string(key.size())};
  }
  if (iv.size() != AesCbc::kIvSize) {
    return Failure{std::string(what) + ": the IV must be 16 bytes, not " +
                   std::to_string(iv.size())};
  }
  bool padded = padding == CipherPadding::Pkcs7;
  // Only padded encryption accepts a partial block, because padding fills it up.
  if ((!padded || !encrypt) && input.size() % AesCbc::kBlockSize != 0) {
    return Failure{std::string(what) + ": the data is not a whole number of 16-byte blocks"};
  }
  // Zero passes the block test above, yet even empty text encrypts to 16 bytes with padding.
  if (padded && !encrypt && input.empty()) {
    return Failure{std::string(what) + ": padded data holds at least one block"};
  }
  // EVP lengths are ints; the margin of 64 leaves room for the extra output block.
  if (input.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) - 64) {
    return Failure{std::string(what) + ": the data is too large"};
  }

  // Errors left by earlier OpenSSL calls on this thread would otherwise be reported as ours.
  ERR_clear_error();
  std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
  if (!context) return Failure{std::string(what) + ": " + LastOpenSslError()};
  int ok = EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(),
                             encrypt ? 1 : 0);
  if (ok == 1) ok = EVP_CIPHER_CTX_set_padding(context.get(), padded ? 1 : 0);
  if (ok != 1) return Failure{std::string(what) + ": " + LastOpenSslError()};

  // Padding can add a full block: 16 bytes of input become 32.
  Bytes output(input.size() + AesCbc::kBlockSize);
  int written = 0;
  if (!input.empty() && EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                                         static_cast<int>(input.size())) != 1) {
    return Failure{std::string(what) + ": " + LastOpenSslError()};
  }
  int finalWritten = 0;
  // Encryption writes the padded last block here; decryption checks and strips it.
  if (EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1) {
    ERR_clear_error();
    return Failure{std::string(what) + ": bad padding (wrong key or damaged data)"};
  }
  // Encrypting 6 bytes allocates 22, writes 0 and then 16, and is cut to 16.
  output.resize(static_cast<std::size_t>(written + finalWritten));
  return output;
}

}  // namespace

// The IV is not part of the result, so the caller must keep it for Decrypt.
Result<Bytes> AesCbc::Encrypt(std::span<const std::uint8_t> plain,
                              std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                              CipherPadding padding) {
  return Run(true, plain, key, iv, padding);
}

Result<Bytes> AesCbc::Decrypt(std::span<const std::uint8_t> cipher,
                              std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                              CipherPadding padding) {
  return Run(false, cipher, key, iv, padding);
}

}  // namespace engine
