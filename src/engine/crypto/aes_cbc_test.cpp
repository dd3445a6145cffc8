/*
 * Checks AES-256-CBC against published vectors, round trips around the block size, and the errors
 * for damaged data and wrong sizes. The tests share one constant key and IV, decoded from hex at
 * start-up, and change only copies of them. With these fixed inputs each run gives the same bytes,
 * so the small chance of damage ending in valid padding cannot make a test flicker.
 */
#include "engine/crypto/aes_cbc.h"

#include <gtest/gtest.h>

#include "engine/crypto/sha256.h"

namespace engine {
namespace {

// Reads two digits at a time; an odd last digit is ignored.
Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// NIST SP 800-38A, F.2.5 and F.2.6 (CBC-AES256).
const Bytes kKey = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kIv = FromHex("000102030405060708090a0b0c0d0e0f");
// Four whole blocks, so the vectors can run without padding.
const Bytes kPlain = FromHex(
    "6bc1bee22e409f96e93d7e117393172a"
    "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710");
const Bytes kCipher = FromHex(
    "f58c4c04d6e5f1ba779eabfb5f7bfbd6"
    "9cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461"
    "b2eb05e2c39be9fcda6c19078c6a9d1b");

TEST(AesCbcTest, MatchesTheNistVectorsWithoutPadding) {
  // The default padding would append a fifth block, giving 80 bytes instead of 64.
  auto encrypted = AesCbc::Encrypt(kPlain, kKey, kIv, CipherPadding::None);
  ASSERT_TRUE(encrypted) << encrypted.Error();
  // Comparing hex makes a mismatch readable in the test output.
  EXPECT_EQ(Sha256::ToHex(*encrypted), Sha256::ToHex(kCipher));
  auto decrypted = AesCbc::Decrypt(kCipher, kKey, kIv, CipherPadding::None);
  ASSERT_TRUE(decrypted) << decrypted.Error();
  EXPECT_EQ(*decrypted, kPlain);
}

TEST(AesCbcTest, Pkcs7RoundTripsEveryLengthAroundTheBlockSize) {
  // 0 to 33 covers empty input and both sides of 16 and 32. Length 15 gives 16 bytes, 16 gives 32
  // and 33 gives 48.
  for (std::size_t length = 0; length <= 33; ++length) {
    Bytes plain(length);
    for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
    auto encrypted = AesCbc::Encrypt(plain, kKey, kIv);
    ASSERT_TRUE(encrypted) << length;
    // Padding always adds 1..16 bytes.
    EXPECT_EQ(encrypted->size(), (length / 16 + 1) * 16) << length;
    auto decrypted = AesCbc::Decrypt(*encrypted, kKey, kIv);
    ASSERT_TRUE(decrypted) << length << ": " << decrypted.Error();
    EXPECT_EQ(*decrypted, plain) << length;
  }
}

TEST(AesCbcTest, WrongKeyOrDamagedDataIsAnError) {
  const Bytes plain = {'s', 0, 'e', 0, 'c', 0};
  auto encrypted = AesCbc::Encrypt(plain, kKey, kIv);
  ASSERT_TRUE(encrypted);

  Bytes otherKey = kKey;
  // One flipped key bit is enough to scramble the decrypted block, padding included.
  otherKey[0] ^= 1;
  auto wrongKey = AesCbc::Decrypt(*encrypted, otherKey, kIv);
  ASSERT_FALSE(wrongKey);
  EXPECT_NE(wrongKey.Error().find("bad padding"), std::string::npos) << wrongKey.Error();

  Bytes damaged = *encrypted;
  // The text fits in one block, so this damage falls on the block that carries the padding.
  damaged.back() ^= 0x55;
  EXPECT_FALSE(AesCbc::Decrypt(damaged, kKey, kIv));

  // Fifteen bytes are refused by the length check, before any decryption.
  Bytes truncated(encrypted->begin(), encrypted->end() - 1);
  auto partial = AesCbc::Decrypt(truncated, kKey, kIv);
  ASSERT_FALSE(partial);
  EXPECT_NE(partial.Error().find("16-byte blocks"), std::string::npos);
  EXPECT_FALSE(AesCbc::Decrypt(Bytes{}, kKey, kIv));
}

TEST(AesCbcTest, RefusesKeysIvsAndUnpaddedLengthsOfTheWrongSize) {
  // Sixteen bytes would be a valid AES-128 key, but only 32 are accepted.
  EXPECT_FALSE(AesCbc::Encrypt(kPlain, Bytes(16), kIv));
  EXPECT_FALSE(AesCbc::Encrypt(kPlain, kKey, Bytes(8)));
  EXPECT_FALSE(AesCbc::Encrypt(Bytes(15), kKey, kIv, CipherPadding::None));
  // Zero is a whole number of blocks, so unpadded empty input succeeds with empty output.
  auto empty = AesCbc::Encrypt(Bytes{}, kKey, kIv, CipherPadding::None);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace engine
