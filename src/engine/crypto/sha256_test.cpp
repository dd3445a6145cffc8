/*
 * Checks SHA-256 against known digests, for empty text and "abc", and the size and variation of
 * random bytes.
 */
#include "engine/crypto/sha256.h"

#include <gtest/gtest.h>

#include "engine/crypto/secure_random.h"

namespace engine {
namespace {

TEST(Sha256Test, MatchesTheStandardVectors) {
  EXPECT_EQ(Sha256::HexHash(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256::HexHash("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(SecureRandomTest, GivesTheAskedNumberOfBytesThatDiffer) {
  auto a = SecureRandom::GetBytes(32);
  auto b = SecureRandom::GetBytes(32);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 32u);
  // Two equal 32-byte draws have odds of 1 in 2^256, so equality means a broken generator.
  EXPECT_NE(*a, *b);
  auto none = SecureRandom::GetBytes(0);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace engine
