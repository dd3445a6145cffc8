#include "devplatform/credential_hasher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace devplatform {
namespace {

TEST(CredentialHasher, VerifiesOnlyTheRightPasswordAndSaltsEveryHash) {
  const auto first = CredentialHasher::HashPassword("secret", 1000);
  const auto second = CredentialHasher::HashPassword("secret", 1000);
  EXPECT_NE(first.salt, second.salt);
  EXPECT_NE(first.digest, second.digest);
  EXPECT_TRUE(CredentialHasher::VerifyPassword("secret", first));
  EXPECT_TRUE(CredentialHasher::VerifyPassword("secret", second));
  EXPECT_FALSE(CredentialHasher::VerifyPassword("Secret", first));
  EXPECT_FALSE(CredentialHasher::VerifyPassword("", first));
  EXPECT_FALSE(CredentialHasher::VerifyPassword("secret", CredentialHasher::PasswordHash{}));
}

TEST(CredentialHasher, RandomSecretsHaveTheirForm) {
  const auto hex = CredentialHasher::RandomHex(32);
  EXPECT_EQ(hex.size(), 64u);
  EXPECT_TRUE(std::all_of(hex.begin(), hex.end(),
                          [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }));
  EXPECT_NE(hex, CredentialHasher::RandomHex(32));
  const auto code = CredentialHasher::RandomDigits(6);
  EXPECT_EQ(code.size(), 6u);
  EXPECT_TRUE(std::all_of(code.begin(), code.end(),
                          [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }));
}

TEST(CredentialHasher, SecretsEqualComparesWholeTexts) {
  EXPECT_TRUE(CredentialHasher::SecretsEqual("abc", "abc"));
  EXPECT_FALSE(CredentialHasher::SecretsEqual("abc", "abd"));
  EXPECT_FALSE(CredentialHasher::SecretsEqual("abc", "abcd"));
  EXPECT_FALSE(CredentialHasher::SecretsEqual("", "a"));
  EXPECT_EQ(CredentialHasher::TokenDigest("t").size(), 32u);
}

}  // namespace
}  // namespace devplatform
