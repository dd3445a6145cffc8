#pragma once

#include <string>
#include <vector>

namespace devplatform {

// Salted password hashes (PBKDF2 with HMAC-SHA-256), random secrets and token digests. The
// store keeps only these digests: neither a password nor an access token is kept in clear.
class CredentialHasher {
 public:
  struct PasswordHash {
    std::vector<unsigned char> salt;
    std::vector<unsigned char> digest;
    int iterations = 0;
  };

  static constexpr int kDefaultIterations = 20000;

  static PasswordHash HashPassword(const std::string& password,
                                   int iterations = kDefaultIterations);
  // Constant-time comparison against a stored hash; an empty stored hash never matches.
  static bool VerifyPassword(const std::string& password, const PasswordHash& stored);

  // SHA-256 of a token, the key under which the store finds it.
  static std::vector<unsigned char> TokenDigest(const std::string& token);
  // `bytes` random bytes from the system's generator, as lower-case hex.
  static std::string RandomHex(int bytes);
  // A random decimal code of `digits` digits, for one-time sign-in codes.
  static std::string RandomDigits(int digits);
  // Constant-time equality of two secrets (also when their lengths differ).
  static bool SecretsEqual(const std::string& a, const std::string& b);
};

}  // namespace devplatform
