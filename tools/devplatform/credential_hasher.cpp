#include "devplatform/credential_hasher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace devplatform {
namespace {

constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;

std::vector<unsigned char> RandomBytes(int count) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
  if (RAND_bytes(bytes.data(), count) != 1) throw std::runtime_error("no random bytes available");
  return bytes;
}

std::vector<unsigned char> Derive(const std::string& password,
                                  const std::vector<unsigned char>& salt, int iterations) {
  std::vector<unsigned char> digest(kDigestBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), kDigestBytes,
                        digest.data()) != 1) {
    throw std::runtime_error("password hashing failed");
  }
  return digest;
}

}  // namespace

CredentialHasher::PasswordHash CredentialHasher::HashPassword(const std::string& password,
                                                              int iterations) {
  PasswordHash hash;
  hash.salt = RandomBytes(kSaltBytes);
  hash.iterations = iterations;
  hash.digest = Derive(password, hash.salt, iterations);
  return hash;
}

bool CredentialHasher::VerifyPassword(const std::string& password, const PasswordHash& stored) {
  if (stored.digest.size() != kDigestBytes || stored.salt.empty() || stored.iterations <= 0) {
    return false;
  }
  const auto digest = Derive(password, stored.salt, stored.iterations);
  return CRYPTO_memcmp(digest.data(), stored.digest.data(), digest.size()) == 0;
}

std::vector<unsigned char> CredentialHasher::TokenDigest(const std::string& token) {
  std::vector<unsigned char> digest(EVP_MAX_MD_SIZE);
  unsigned int size = 0;
  if (EVP_Digest(token.data(), token.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("token digest failed");
  }
  digest.resize(size);
  return digest;
}

std::string CredentialHasher::RandomHex(int bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : RandomBytes(bytes)) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0f]);
  }
  return text;
}

std::string CredentialHasher::RandomDigits(int digits) {
  std::string text;
  while (static_cast<int>(text.size()) < digits) {
    // Rejection sampling keeps every digit equally likely.
    for (unsigned char byte : RandomBytes(digits)) {
      if (byte < 250 && static_cast<int>(text.size()) < digits) {
        text.push_back(static_cast<char>('0' + byte % 10));
      }
    }
  }
  return text;
}

bool CredentialHasher::SecretsEqual(const std::string& a, const std::string& b) {
  // Compare digests so that the time taken does not depend on where the texts differ.
  const auto da = TokenDigest(a);
  const auto db = TokenDigest(b);
  return CRYPTO_memcmp(da.data(), db.data(), da.size()) == 0 && a.size() == b.size();
}

}  // namespace devplatform
