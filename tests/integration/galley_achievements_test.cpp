// The achievements road on the galley of the content: the module's achievements, hooked by the
// galley's achievement setup to the scores and tags of the cook's conversation, level up as the
// learner plays it; the galley's award box shows each completed level, one box at a time; the
// panels follow the achievements and the summary gets them and the worst ones. A document that
// cannot be read leaves the galley without achievements, and it runs on.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "app/message.h"
#include "dialogs/dialog_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shell/tolvan_achievement_setup.h"
#include "scoring/achievement.h"
#include "scoring/achievement_manager.h"
#include "tests/support/galley_scene_fixture.h"
#include "ui/widgets/achievement_view.h"
#include "ui/widgets/award_box.h"
#include "ui/widgets/medals_and_highscore_summary.h"
#include "ui/widgets/summary_medal.h"

namespace Core {
namespace {

using MessageSystem::Message;

// What the galley's hooks give an achievement per hit (SafetyFirst: a good safety score,
// GoodSeamanship: a good inspection score, GoodShipmate: the tag mood_up; FireWatch: the fire
// blanket and the alarm, which the conversation does not touch); one hit completes a first level.
constexpr float kHit = 10;
constexpr std::size_t kAchievements = 4;

class GalleyAchievementsTest : public testsupport::GalleySceneTest {
 protected:
  void SetUp() override {
    GalleySceneTest::SetUp();
    manager = Find("Achievements")->GetComponent<AchievementManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->Enabled()) << "switched on when the galley starts";
    ASSERT_NE(Find("Achievements")->GetComponent<TolvanAchievementSetup>(), nullptr);
    ASSERT_EQ(manager->GetAchievements().size(), kAchievements)
        << "the module's achievements document, read as the galley started";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "TolvanAchievementSetup"), 0);
    DataCarrier::Instance().MessageBus().Register(
        Message::Type::ACHIEVEMENT_LEVEL_CHANGED, [this](const MessageSystem::MessageData& data) {
          levelUps.push_back(
              (*std::any_cast<AchievementManager::AchievementPtr>(&data))->SystemName());
        });
  }

  // Plays the cook's conversation with its first answer ("Where is the fire blanket?": safety
  // and inspection scores, the tag mood_up) and watches the award boxes meanwhile.
  void PlayConversationWatchingAwards(float seconds) {
    Run("key T");
    ASSERT_TRUE(Until([] { return Dialogs::DialogManager::Instance().IsInDialog(); }, 1));
    ASSERT_TRUE(Until([&] { return presenter->Snapshot().find("[1] ") != std::string::npos; }, 15,
                      [&] { WatchAwards(); }));
    // The answers are numbered as shown; take the one about the fire blanket.
    const std::string shown = presenter->Snapshot();
    const std::size_t answer = shown.find("Where is the fire blanket?");
    ASSERT_NE(answer, std::string::npos) << shown;
    const std::size_t open = shown.rfind('[', answer);
    ASSERT_NE(open, std::string::npos) << shown;
    Run(shown.substr(open + 1, shown.find(']', open) - open - 1));
    Until([] { return false; }, seconds, [&] { WatchAwards(); });
  }

  // After each frame: how many boxes show at once, and each new box with when it appeared.
  void WatchAwards() {
    int showing = 0;
    for (AwardBox* box : engine::Scenes::FindObjectsOfType<AwardBox>()) {
      if (box->LifeTime() > 0) ++showing;
    }
    mostAtOnce = std::max(mostAtOnce, showing);
    engine::SceneObject* active = manager->ActiveBox();
    // By identity: a new box may take the memory of the one that went.
    if (!active || active->InstanceId() == lastBoxId) return;
    lastBoxId = active->InstanceId();
    AwardBox* award = active->GetComponent<AwardBox>();
    ASSERT_NE(award, nullptr);
    Frames(1, kDt);  // the box's first update shows its text
    boxes.push_back({award->Text(), award->Level(), engine::Time::time(), presenter->Snapshot(),
                     award->medalImage && award->medalImage->sprite()
                         ? award->medalImage->sprite()->name
                         : std::string()});
  }

  AchievementManager::AchievementPtr Named(const std::string& systemName) const {
    return manager->GetAchievementBySystemName(systemName);
  }

  struct Shown {
    std::string text;
    int level;
    double at;
    std::string screen;
    std::string medal;
  };
  AchievementManager* manager = nullptr;
  std::vector<std::string> levelUps;
  std::vector<Shown> boxes;
  int lastBoxId = 0;
  int mostAtOnce = 0;
};

TEST_F(GalleyAchievementsTest, AConversationLevelsUpTheAchievementsAndTheBoxesShowOneAtATime) {
  PlayConversationWatchingAwards(30);
  ASSERT_FALSE(Dialogs::DialogManager::Instance().IsInDialog());

  // The scores and the tag of the answer taken each completed a first level; the achievement of
  // the fire blanket and the alarm stayed where it was.
  EXPECT_EQ(levelUps.size(), 3u);
  for (const char* name : {"SafetyFirst", "GoodSeamanship", "GoodShipmate"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(Named(name), nullptr);
    EXPECT_EQ(Named(name)->ScoreValue(), kHit);
    EXPECT_EQ(Named(name)->CurrentLevel(), 1);
    EXPECT_TRUE(Named(name)->LevelCompleted(Achievement::LEVEL_ONE));
    EXPECT_FALSE(Named(name)->IsCertified());
  }
  EXPECT_EQ(Named("FireWatch")->ScoreValue(), 0);

  // One box per level-up, in the order they came, never two at once, each next one after the
  // one before had gone (five seconds shown, gone a second later).
  EXPECT_EQ(mostAtOnce, 1);
  ASSERT_EQ(boxes.size(), levelUps.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(i);
    const AchievementManager::AchievementPtr achievement = Named(levelUps[i]);
    const std::string title = achievement->LastTitle() + "!";
    EXPECT_NE(boxes[i].text.find(title), std::string::npos) << boxes[i].text;
    EXPECT_NE(boxes[i].text.find("\n\n"), std::string::npos) << "not certified: a call to go on";
    EXPECT_EQ(boxes[i].level, 1);
    EXPECT_EQ(boxes[i].medal, "medal_silver");
    EXPECT_NE(boxes[i].screen.find(title), std::string::npos) << "on screen:\n" << boxes[i].screen;
    if (i > 0) {
      EXPECT_GE(boxes[i].at - boxes[i - 1].at, 6.0 - 2 * kDt);
    }
  }
  EXPECT_TRUE(manager->AwardQueue().empty());

  // Each achievement has its own panel, showing its current level.
  AchievementView* safety = manager->GetPanelForAchievement(Named("SafetyFirst"));
  ASSERT_NE(safety, nullptr);
  EXPECT_EQ(manager->achPanels.size(), kAchievements);
  EXPECT_EQ(safety->nameText->text(), "Safety Minded");
  EXPECT_EQ(safety->currentCountText->text(), "10");
  EXPECT_EQ(safety->goalCountText->text(), "25");
  EXPECT_EQ(safety->icon->sprite()->name, "medal_silver");
  EXPECT_NE(manager->GetPanelForAchievement(Named("FireWatch")), safety);
}

TEST_F(GalleyAchievementsTest, TheSummaryGetsTheAchievementsAndTheWorstOnes) {
  PlayConversationWatchingAwards(5);
  auto* summary = dynamic_cast<MedalsAndHighscoreSummary*>(manager->achievementSummary.Get());
  ASSERT_NE(summary, nullptr) << "the galley's medal summary";
  EXPECT_FALSE(summary->Owner().activeSelf()) << "hidden from the start";

  // Levels [0, 1, 1, 1]: the one achievement behind the rest.
  const auto worst = manager->GetWorstAchievements();
  ASSERT_TRUE(worst);
  ASSERT_EQ(worst->size(), 1u);
  EXPECT_EQ(worst->front()->SystemName(), "FireWatch");

  manager->DisplaySummary(3, {}, &manager->GetAchievements(), "Mind the fire risks");
  EXPECT_TRUE(summary->Owner().activeInHierarchy());
  EXPECT_EQ(summary->scoreText->text(), "3");
  EXPECT_EQ(summary->scoreComment->text(), "Mind the fire risks");
  ASSERT_EQ(summary->medals.size(), manager->GetAchievements().size());
  std::map<std::string, std::string> medalOf;
  for (const auto& medal : summary->medals) {
    ASSERT_TRUE(medal);
    medalOf[medal->medalText->text()] = medal->medalImage->sprite()->name;
  }
  EXPECT_EQ(medalOf["Fire Spotter"], "medal_bronze");
  EXPECT_EQ(medalOf["Safety Minded"], "medal_silver");
  for (const auto& panel : manager->achPanels) EXPECT_FALSE(panel->Owner().activeSelf());
  EXPECT_NE(presenter->Snapshot().find("Mind the fire risks"), std::string::npos);

  manager->HideSummary();
  EXPECT_FALSE(summary->Owner().activeSelf());
}

// The galley started with a session document that does not read: the log names it, the galley
// has no achievements, and the cook's conversation plays as ever without award boxes.
class GalleyWithoutAchievementsTest : public testsupport::GalleySceneTest {
 protected:
  void SetUp() override {
    JSMediator::SetAchievements(
        "<Achievements><Achievement><SystemName>x</SystemName><Level><Score>lots</Score>");
    GalleySceneTest::SetUp();
  }
  void TearDown() override {
    JSMediator::SetAchievements(std::nullopt);
    GalleySceneTest::TearDown();
  }
};

TEST_F(GalleyWithoutAchievementsTest, AnUnreadableDocumentIsLoggedAndTheGalleyRunsOn) {
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "the session's achievements"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "runs without achievements"), 1);
  auto* manager = Find("Achievements")->GetComponent<AchievementManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->GetAchievements().empty());

  Run("key T");
  ASSERT_TRUE(Until([] { return Dialogs::DialogManager::Instance().IsInDialog(); }, 1));
  ASSERT_TRUE(Until([&] { return presenter->Snapshot().find("[1] ") != std::string::npos; }, 15));
  Run("1");
  Until([] { return !Dialogs::DialogManager::Instance().IsInDialog(); }, 30);
  EXPECT_FALSE(Dialogs::DialogManager::Instance().IsInDialog());
  EXPECT_FALSE(scores.empty()) << "the conversation's scores came";
  EXPECT_EQ(manager->ActiveBox(), nullptr);
  EXPECT_TRUE(manager->AwardQueue().empty());
}

}  // namespace
}  // namespace Core
