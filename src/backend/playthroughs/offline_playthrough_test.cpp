/*
 * Checks that a play kept in the preferences is handed out once and in the right form. The tests
 * write the preference keys directly where they need entries that SavePlaythrough does not write,
 * such as moods and scores. The company name in the mediator picks the mood layout, and TearDown
 * clears it again.
 */
#include "backend/playthroughs/offline_playthrough.h"

#include <gtest/gtest.h>

#include "app/js_mediator.h"
#include "engine/core/preferences.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

using P = OfflinePlaythrough;

class OfflinePlaythroughTest : public testsupport::EngineTest {
 protected:
  void TearDown() override {
    JSMediator::SetCompanyName(std::nullopt);
    EngineTest::TearDown();
  }
};

// A missing flag and a flag of 0 both mean that nothing waits, and asking must not create the key.
TEST_F(OfflinePlaythroughTest, NothingWaitingReadsNothingAndLeavesTheFlag) {
  EXPECT_FALSE(P::GetOfflineData());
  EXPECT_FALSE(engine::Preferences::HasKey(P::kHasOfflinePlaythrough));
  engine::Preferences::SetInt(P::kHasOfflinePlaythrough, 0);
  EXPECT_FALSE(P::GetOfflineData());
}

TEST_F(OfflinePlaythroughTest, AWaitingPlayIsReadOnce) {
  struct Case {
    const char* company;
    const char* moods;
    std::array<std::int32_t, 3> expected;
  };
  // Three counters map one to one, while the company with two counters fills the first and third
  // mood from "3;2" and leaves the second at 0.
  for (const Case& c : {Case{"dovek", "3;1;2", {3, 1, 2}}, Case{"vorn", "3;2", {3, 0, 2}}}) {
    SCOPED_TRACE(c.company);
    JSMediator::SetCompanyName(std::string(c.company));
    engine::Preferences::SetInt(P::kHasOfflinePlaythrough, 1);
    engine::Preferences::SetInt(P::kOfflineHighScore, 870);
    engine::Preferences::SetString(P::kOfflineScores, "Safety:3;Teamwork:4");
    engine::Preferences::SetString(P::kOfflineMoods, c.moods);
    auto data = P::GetOfflineData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Moods, c.expected);
    EXPECT_EQ(data->Score, 870);
    EXPECT_EQ(data->Scores, (std::vector<std::string>{"Safety:3", "Teamwork:4"}));
    EXPECT_EQ(data->Achievements, std::vector<std::string>{""}) << "an empty text is one entry";
    EXPECT_FALSE(P::GetOfflineData()) << "handed out once";
  }
}

TEST_F(OfflinePlaythroughTest, APlaySavedWithoutMoodsIsHandedOutWithZeroMoods) {
  P::SavePlaythrough(55);
  EXPECT_TRUE(P::HasOfflinePlaythrough());
  // Drops the values held in memory, so the read below depends on what SavePlaythrough wrote to
  // disk.
  engine::Preferences::Unload();  // saved to disk
  auto data = P::GetOfflineData();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Score, 55);
  EXPECT_EQ(data->Moods, (std::array<std::int32_t, 3>{0, 0, 0}));
  // The first entry is not a number and the third is missing, so both read as 0, while the valid 1
  // between them is kept.
  engine::Preferences::SetString(P::kOfflineMoods, "x;1");
  engine::Preferences::SetInt(P::kHasOfflinePlaythrough, 1);
  data = P::GetOfflineData();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Moods, (std::array<std::int32_t, 3>{0, 1, 0}));
}

}  // namespace
}  // namespace Core::Utilities
