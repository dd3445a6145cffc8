/*
 * Checks the encryption of local data from the outside: round trips, the exception for each kind
 * of bad input, and where the key pair comes from. That pair is static state of Crypto, so both
 * fixtures drop it after a test. The second fixture also writes settings files into a temporary
 * content folder to see which pair Crypto takes from them.
 */
#include "backend/playthroughs/crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/backend_settings.h"
#include "engine/core/application.h"
#include "engine/crypto/base64.h"
#include "engine/resources/files.h"
#include "foundation/argument_exception.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

// The two texts have exactly the 32 and 16 characters that SetKeys demands; another length would
// be refused.
constexpr const char* kOtherKey = "another-key-of-32-ascii-letters!";
constexpr const char* kOtherIv = "another-iv-16-ch";

class CryptoTest : public ::testing::Test {
 protected:
  void SetUp() override { Crypto::ResetToSettings(); }
  void TearDown() override { Crypto::ResetToSettings(); }
};

TEST_F(CryptoTest, RoundTripsTextsOfEveryKind) {
  // The list includes letters outside ASCII, an emoji that takes two UTF-16 units, and a long
  // text: 1000 letters are 2000 bytes, many blocks.
  for (const std::string& text : std::vector<std::string>{
           "a", "plain ASCII", "Skipsfører ønsker æ, ø og å", "emoji \xF0\x9F\x9A\xA2 ship",
           std::string(1000, 'x'), "[{\"Id\":17,\"AccessToken\":\"t\"}]"}) {
    const std::string cipher = Crypto::Encrypt(text);
    EXPECT_NE(cipher, text);
    EXPECT_EQ(Crypto::Decrypt(cipher), text) << text;
  }
}

TEST_F(CryptoTest, EmptyStaysEmptyBothWays) {
  EXPECT_EQ(Crypto::Encrypt(""), "");
  EXPECT_EQ(Crypto::Decrypt(""), "");
}

TEST_F(CryptoTest, OneCharacterIsOnePaddedBlockAndEqualTextsGiveEqualOutput) {
  const std::string cipher = Crypto::Encrypt("x");
  // One character is 2 bytes in UTF-16LE, padding fills them up to 16, and base64 writes 16 bytes
  // as 24 characters, of which the last two are "=".
  EXPECT_EQ(cipher.size(), 24u);
  EXPECT_EQ(cipher.substr(22), "==");
  EXPECT_EQ(Crypto::Encrypt("x"), cipher);
}

TEST_F(CryptoTest, TooShortInputIsRefusedAsInvalidInputData) {
  // Four decoded bytes are below the minimum of 8, so the size check answers before the cipher is
  // tried.
  const std::string fourBytes = engine::Base64::Encode(std::string_view("abcd"));
  // Caught by hand because the message is checked as well as the type.
  try {
    Crypto::Decrypt(fourBytes);
    FAIL() << "no exception";
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Invalid input data");
  }
}

TEST_F(CryptoTest, MalformedOrDamagedInputThrowsInsteadOfGivingGarbage) {
  const std::string cipher = Crypto::Encrypt("some text that spans two blocks");
  // These 19 bytes pass the minimum of 8 but are no multiple of 16, so it is the decryption that
  // refuses them.
  std::string wrongLength = engine::Base64::Encode(std::string_view("0123456789abcdefXYZ"));
  EXPECT_THROW(Crypto::Decrypt("not base64 at all!"), Crypto::FormatException);
  EXPECT_THROW(Crypto::Decrypt(wrongLength), Crypto::CryptographicException);
  // A flipped bit in the last block breaks its padding.
  auto bytes = *engine::Base64::Decode(cipher);
  bytes.back() ^= 0x01;
  EXPECT_THROW(Crypto::Decrypt(engine::Base64::Encode(bytes)), Crypto::CryptographicException);
}

TEST_F(CryptoTest, DataWrittenWithOneKeyDoesNotReadWithAnother) {
  const std::string cipher = Crypto::Encrypt("pending playthroughs");
  ASSERT_TRUE(Crypto::SetKeys(kOtherKey, kOtherIv));
  const std::string other = Crypto::Encrypt("pending playthroughs");
  EXPECT_NE(other, cipher);
  // Almost always a padding error; in the rare case the padding happens to fit, never the text.
  try {
    EXPECT_NE(Crypto::Decrypt(cipher), "pending playthroughs");
  } catch (const Crypto::CryptographicException&) {
  }
  // With the first pair back, the text written before the change must be readable again.
  Crypto::ResetToSettings();
  EXPECT_EQ(Crypto::Decrypt(cipher), "pending playthroughs");
}

TEST_F(CryptoTest, KeysOfTheWrongShapeAreRefused) {
  EXPECT_FALSE(Crypto::SetKeys("short", kOtherIv));
  EXPECT_FALSE(Crypto::SetKeys(kOtherKey, "short"));
  // This key has the right length of 32 characters, so only the line break in it can be the reason
  // for the refusal.
  EXPECT_FALSE(Crypto::SetKeys("ninja-key-with-a-line-break\n1234", kOtherIv));
  // The output before and after the reset must match, which shows that the refused calls left the
  // pair in use unchanged.
  const std::string cipher = Crypto::Encrypt("x");
  Crypto::ResetToSettings();
  EXPECT_EQ(Crypto::Encrypt("x"), cipher);
}

class CryptoSettingsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    previousContent_ = engine::Application::contentPath();
    engine::Application::SetContentPath(content_.path().string());
  }
  void TearDown() override {
    // The path is restored before the reload, so that later tests do not work with settings from
    // the temporary folder.
    engine::Application::SetContentPath(previousContent_);
    Core::Backend::BackendSettings::Reload();
    Crypto::ResetToSettings();
    EngineTest::TearDown();
  }
  // Writes the settings file and makes it count. Both later steps are needed: Reload reads the new
  // file, and the reset makes Crypto give up the pair it took from the old one.
  void WriteSettings(const std::string& json) {
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(
        content_.path() / Core::Backend::BackendSettings::kRelativePath, json));
    Core::Backend::BackendSettings::Reload();
    Crypto::ResetToSettings();
  }

  testsupport::TempDir content_;
  std::string previousContent_;
};

TEST_F(CryptoSettingsTest, TheConfiguredKeyReplacesTheBuiltInOne) {
  // An empty object sets neither key nor IV, so the output shows the built-in pair.
  WriteSettings("{}");
  const std::string builtIn = Crypto::Encrypt("x");
  WriteSettings(std::string(R"({"localDataKey": ")") + kOtherKey + R"(", "localDataIv": ")" +
                kOtherIv + "\"}");
  EXPECT_NE(Crypto::Encrypt("x"), builtIn);
  // Setting the same pair directly gives the reference output that the pair from the file has to
  // reproduce.
  Crypto::SetKeys(kOtherKey, kOtherIv);
  const std::string direct = Crypto::Encrypt("x");
  WriteSettings(std::string(R"({"localDataKey": ")") + kOtherKey + R"(", "localDataIv": ")" +
                kOtherIv + "\"}");
  EXPECT_EQ(Crypto::Encrypt("x"), direct);
}

TEST_F(CryptoSettingsTest, AMalformedKeySettingFallsBackToTheBuiltInKeyWithoutLoggingIt) {
  WriteSettings("{}");
  const std::string builtIn = Crypto::Encrypt("x");
  // The key is too short and the IV is a number. Equal output afterwards shows that both fell
  // back, since a change of either would give another text.
  WriteSettings(R"({"localDataKey": "too-short-secret", "localDataIv": 16})");
  EXPECT_EQ(Crypto::Encrypt("x"), builtIn);
  EXPECT_GE(log.Count(engine::LogLevel::Error, "localDataKey"), 1);
  EXPECT_FALSE(log.Contains("too-short-secret"));
}

}  // namespace
}  // namespace Core::Utilities
