/*
 * Exercises the medal summary on a small hand-built scene: one medal in a row, four named sprites,
 * and labels for score, comment and time. Achievements with targets 10, 20 and 30 get scores that
 * put them at chosen levels, and the tests read back titles, pictures, row children and log
 * entries. The summary starts hidden, so its being visible afterwards is the work of ShowSummary.
 */
#include "ui/widgets/medals_and_highscore_summary.h"

#include <gtest/gtest.h>

#include "app/data_carrier.h"
#include "engine/ui/image.h"
#include "scoring/achievement.h"
#include "tests/support/ui_test_scene.h"
#include "ui/widgets/summary_medal.h"

namespace Core {
namespace {

using testing_support::UiBuilder;

class MedalsAndHighscoreSummaryTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    root = &UiBuilder::Rect("Summary", UiBuilder::Canvas().Owner()).Owner();
    summary = root->AddComponent<MedalsAndHighscoreSummary>();
    summary->scoreText = &UiBuilder::Label("Score", *root, "");
    summary->scoreComment = &UiBuilder::Label("Comment", *root, "");
    summary->gameTimeText = &UiBuilder::Label("Time", *root, "").Owner();
    row = &UiBuilder::Rect("Row", *root).Owner();
    // The offset (10, 20) is read back from the clones as well as from this medal, which shows
    // that cloning keeps the placement.
    engine::SceneObject& medalObject = UiBuilder::Rect("Medal", *row, {10, 20}).Owner();
    auto* medal = medalObject.AddComponent<SummaryMedal>();
    medal->medalImage = &UiBuilder::Image("Picture", medalObject);
    medal->medalText = &UiBuilder::Label("Title", medalObject, "");
    // The medal starts inactive, so finding it active later means that showing an achievement
    // switched it on. Without achievements it has to stay as it is.
    medalObject.SetActive(false);
    summary->medals.emplace_back(medal);
    for (const char* name : {"bronze", "silver", "gold", "certified"}) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->name = name;
      summary->medalSprites.push_back(sprite);
    }
    root->SetActive(false);
  }
  void TearDown() override {
    // The carrier's data is cleared while the carrier can still be reached, before the base
    // fixture tears down.
    if (DataCarrier::Exists()) DataCarrier::Instance().ClearData();
    UiTest::TearDown();
  }
  // The level equals the number of targets reached: a score of 1 gives level 0, 12 gives 1, 25
  // gives 2 and 30 gives 3. Titles are set for levels 0 to 2.
  static std::shared_ptr<Achievement> Make(const std::string& title, float score) {
    auto achievement = Achievement::Factory::New()
                           .SetSystemName(title)
                           .SetTargetScores({10, 20, 30})
                           .SetScores({1, 1, 1})
                           .SetDescriptions({"d1", "d2", "d3"})
                           .SetTitle(0, title)
                           .SetTitle(1, title + " II")
                           .SetTitle(2, title + " III")
                           .Create();
    achievement->SetScoreValue(score);
    return achievement;
  }
  std::vector<std::string> MedalTitles() const {
    std::vector<std::string> out;
    for (const auto& medal : summary->medals) out.push_back(medal->medalText->text());
    return out;
  }
  engine::SceneObject* root = nullptr;
  engine::SceneObject* row = nullptr;
  MedalsAndHighscoreSummary* summary = nullptr;
};

TEST_F(MedalsAndHighscoreSummaryTest, OneMedalPerAchievementWithScoreAndComment) {
  const std::vector<std::shared_ptr<Achievement>> achievements{Make("Greeter", 1), Make("Cook", 12),
                                                               Make("Pilot", 25)};
  summary->ShowSummary(1234, {}, &achievements, "Well done");
  EXPECT_TRUE(root->activeSelf());
  ASSERT_EQ(summary->medals.size(), 3u);
  EXPECT_EQ(row->ChildCount(), 3);
  EXPECT_EQ(MedalTitles(), (std::vector<std::string>{"Greeter", "Cook II", "Pilot III"}));
  const char* pictures[] = {"bronze", "silver", "gold"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(summary->medals[i]->Owner().activeSelf());
    EXPECT_EQ(summary->medals[i]->medalImage->sprite()->name, pictures[i]);
    EXPECT_EQ(summary->medals[i]->RectTransform().anchoredPosition(), engine::Vector2(10, 20));
  }
  EXPECT_EQ(summary->scoreText->text(), "1234");
  EXPECT_EQ(summary->scoreComment->text(), "Well done");
  EXPECT_FALSE(summary->gameTimeText->activeSelf());
  summary->HideSummary();
  EXPECT_FALSE(root->activeSelf());
}

TEST_F(MedalsAndHighscoreSummaryTest, ASecondShowingReusesTheLastMedalAndKeepsTheEarlierOnes) {
  const std::vector<std::shared_ptr<Achievement>> first{Make("Greeter", 1), Make("Cook", 1)};
  summary->ShowSummary(1, {}, &first, "");
  const std::vector<std::shared_ptr<Achievement>> second{Make("Pilot", 1), Make("Medic", 1)};
  // The list holds Greeter and Cook at this point. Pilot goes into the last medal and overwrites
  // Cook, then Medic gets a clone, which makes three.
  summary->ShowSummary(2, {}, &second, "");
  EXPECT_EQ(MedalTitles(), (std::vector<std::string>{"Greeter", "Pilot", "Medic"}));
  EXPECT_EQ(row->ChildCount(), 3);
}

TEST_F(MedalsAndHighscoreSummaryTest, WithoutAchievementsOnlyScoreAndCommentShow) {
  // Null achievements skip the medals altogether: nothing is cloned and the one medal stays
  // inactive. This is a normal case, unlike achievements that have no medal to go into.
  summary->ShowSummary(7, {}, nullptr, "Try again");
  EXPECT_EQ(summary->scoreText->text(), "7");
  EXPECT_EQ(summary->scoreComment->text(), "Try again");
  EXPECT_FALSE(summary->medals[0]->Owner().activeSelf());
  EXPECT_EQ(summary->medals.size(), 1u);
}

TEST_F(MedalsAndHighscoreSummaryTest, AchievementsWithoutAMedalAreAnErrorNotACrash) {
  // An empty list is caught before the loop, so one error is logged and nothing is cloned. The
  // null comment and time references are skipped, and the score is still written.
  summary->medals.clear();
  summary->scoreComment = nullptr;
  summary->gameTimeText = nullptr;
  const std::vector<std::shared_ptr<Achievement>> achievements{Make("Greeter", 1)};
  testsupport::LogCapture log;
  summary->ShowSummary(3, {}, &achievements, "");
  EXPECT_EQ(summary->scoreText->text(), "3");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no medal"), 1);
}

// Certified achievements stand at level 3; a summary given three medal pictures shows the gold one
// for them rather than indexing past its list.
TEST_F(MedalsAndHighscoreSummaryTest, FewerMedalPicturesThanLevelsShowTheHighestThereIs) {
  // This drops the certified picture. Greeter at 30 reaches level 3 and falls back to index 2,
  // gold, with one warning; Host at 5 is at level 0 and gets bronze as usual.
  summary->medalSprites.resize(3);
  const std::vector<std::shared_ptr<Achievement>> achievements{Make("Greeter", 30),
                                                               Make("Host", 5)};
  testsupport::LogCapture log;
  ASSERT_NO_THROW(summary->ShowSummary(3, {}, &achievements, ""));
  ASSERT_EQ(summary->medals.size(), 2u);
  EXPECT_EQ(summary->medals[0]->medalImage->sprite()->name, "gold");
  EXPECT_EQ(summary->medals[1]->medalImage->sprite()->name, "bronze");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "3 pictures, none for level 3"), 1);
}

}  // namespace
}  // namespace Core
