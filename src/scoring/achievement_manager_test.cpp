/*
 * Exercises AchievementManager against a live engine scene, from registration on the hub to award
 * boxes, panels and the summary. The tests hand achievements to the manager, change their scores
 * and run frames. A level change travels as a message over the carrier's bus, and the manager
 * answers it by opening an award box or queueing the award. The first fixture has only a carrier,
 * a hub and a manager, enough for lookups, updates and ranking; the second adds the UI objects
 * that awards, panels and the summary need. Manager fields such as the box template are filled in
 * before the first frame, because the manager starts in that frame.
 */
#include "scoring/achievement_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "scoring/achievement.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_test_scene.h"
#include "ui/widgets/achievement_view.h"
#include "ui/widgets/award_box.h"
#include "ui/widgets/summary.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::MessageData;

class AchievementManagerTest : public testsupport::EngineTest {
 protected:
  // The hub has to exist before the manager is added: the manager registers on it while waking,
  // inside AddComponent, and the first test reads that registration before any frame has run.
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim");
    hub_ = hubObject->AddComponent<BrisdalSim>();
    manager_ = engine::SceneObject::Create("Achievements")->AddComponent<AchievementManager>();
  }
  void TearDown() override {
    // The carrier is asked for only if one exists, so a test that ended without one can still be
    // torn down.
    if (DataCarrier::Exists()) DataCarrier::Instance().ClearData();
    EngineTest::TearDown();
  }
  // Two valid levels with targets 10 and 20.
  std::shared_ptr<Achievement> Add(const std::string& systemName, const std::string& firstTitle,
                                   const std::string& secondTitle) {
    // The third level has an empty title and description and a target of 0, so it does not count.
    // A score of 0 makes the first title current, and 12 makes the second one current.
    auto achievement = Achievement::Factory::New()
                           .SetSystemName(systemName)
                           .SetTitles({firstTitle, secondTitle, ""})
                           .SetDescriptions({"d", "d", ""})
                           .SetTargetScores({10, 20, 0})
                           .Create();
    manager_->AddAchievement(achievement);
    return achievement;
  }

  BrisdalSim* hub_ = nullptr;
  AchievementManager* manager_ = nullptr;
};

TEST_F(AchievementManagerTest, RegistersOnTheHubWhenItWakesAndEnablesWhenItStarts) {
  // No frame has run yet, so this passes only if waking alone registers the manager. Enabling is a
  // separate step that waits for the first frame.
  EXPECT_EQ(hub_->AchievementManager().Get(), manager_);
  EXPECT_FALSE(manager_->Enabled());
  Frames(1);
  EXPECT_TRUE(manager_->Enabled());
}

TEST_F(AchievementManagerTest, AchievementsAddedBeforeTheStartAreKeptInOrder) {
  auto first = Add("a", "A1", "A2");
  auto second = Add("b", "B1", "B2");
  // A null achievement is refused with one warning and leaves no gap in the list, which is why the
  // comparison below holds two entries and not three.
  manager_->AddAchievement(nullptr);
  Frames(1);
  EXPECT_EQ(manager_->GetAchievements(),
            (std::vector<std::shared_ptr<Achievement>>{first, second}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "AddAchievement"), 1);
}

TEST_F(AchievementManagerTest, LookupsMatchExactlyAndTakeTheFirst) {
  auto first = Add("greeter", "Friendly", "Very friendly");
  // Shares its system name with the first achievement but not its titles, so a lookup by key must
  // return the earlier one while a lookup by title can still reach this one.
  auto twin = Add("greeter", "Polite", "Very polite");
  auto other = Add("safety", "Careful", "Very careful");
  struct Case {
    const char* label;
    std::shared_ptr<Achievement> found;
    std::shared_ptr<Achievement> expected;
  };
  // The lookups run while this table is built, so they all see a score of 0 and the first title as
  // the current one. The score change further down cannot affect them.
  const std::vector<Case> cases = {
      {"key, first of two", manager_->GetAchievementBySystemName("greeter"), first},
      {"key of the other", manager_->GetAchievementBySystemName("safety"), other},
      {"key is case-sensitive", manager_->GetAchievementBySystemName("Greeter"), nullptr},
      {"title of the current level", manager_->GetAchievementByTitle("Polite"), twin},
      {"a later level's title is not current yet", manager_->GetAchievementByTitle("Very careful"),
       nullptr},
      {"title is case-sensitive", manager_->GetAchievementByTitle("careful"), nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.label;

  // 12 passes the target of 10 but not 20. The current title moves from the first to the second,
  // so the old title stops matching just as the new one starts to.
  other->SetScoreValue(12);  // level two is current now
  EXPECT_EQ(manager_->GetAchievementByTitle("Very careful"), other);
  EXPECT_EQ(manager_->GetAchievementByTitle("Careful"), nullptr);
}

TEST_F(AchievementManagerTest, EveryFrameRunsTheUpdateHandlersInListOrder) {
  std::vector<std::string> order;
  for (const char* name : {"first", "second"}) {
    // These achievements have no titles or targets: an update handler runs whether or not its
    // achievement has a level to reach.
    manager_->AddAchievement(
        Achievement::Factory::New()
            .SetSystemName(name)
            .SetUpdateHandler([&](Achievement& a) { order.push_back(a.SystemName()); })
            .Create());
  }
  // The manager starts in the first of these two frames and already updates in it; otherwise the
  // names would appear once and not twice.
  Frames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first", "second"}));
}

// Three valid levels with targets 10, 20 and 30: score 0 is level 0, 10 level 1, 20 level 2 and
// 30 certified (3).
std::shared_ptr<Achievement> AtLevel(int level) {
  auto achievement = Achievement::Factory::New()
                         .SetSystemName("L" + std::to_string(level))
                         .SetTitles({"t1", "t2", "t3"})
                         .SetDescriptions({"d1", "d2", "d3"})
                         .SetTargetScores({10, 20, 30})
                         .Create();
  // The targets are multiples of 10, so ten times the level lands exactly on a target, and
  // reaching a target is enough. Level 2 gives a score of 20, and level 3 gives 30, which
  // certifies.
  achievement->SetScoreValue(static_cast<float>(10 * level));
  return achievement;
}

// The lowest level is picked, and a tie goes to the earliest added: {1, 1} gives index 0. Two are
// named in the cases that have four or more achievements with exactly two tied at the bottom, such
// as {0, 0, 1, 1}; {2, 1, 1} has such a tie too but names only index 1. No answer is expected for
// an empty list, a single achievement or four on the same level.
TEST_F(AchievementManagerTest, WorstAchievementsAreTheOneOrTwoFurthestBehind) {
  struct Case {
    std::vector<int> levels;
    // Empty means that the manager must return no list at all, which is not the same as returning
    // an empty one.
    std::optional<std::vector<int>> worst;  // indices into levels
  };
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{1}, std::nullopt},
      {{2, 0}, std::vector<int>{1}},
      {{1, 1}, std::vector<int>{0}},
      {{2, 1, 1}, std::vector<int>{1}},
      {{0, 0, 1, 1}, std::vector<int>{0, 1}},
      {{1, 1, 1, 1}, std::nullopt},
      {{0, 1, 1, 2}, std::vector<int>{0}},
      {{1, 1, 1, 3}, std::vector<int>{0}},
      {{3, 2, 0, 0, 1}, std::vector<int>{2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.levels));
    // A fresh manager for each case keeps achievements of earlier cases out of the ranking. The
    // fixture's own manager plays no part here.
    auto* manager = engine::SceneObject::Create("Worst")->AddComponent<AchievementManager>();
    std::vector<std::shared_ptr<Achievement>> added;
    for (int level : c.levels) {
      added.push_back(AtLevel(level));
      // Checks the setup before the ranking is judged: a wrong level here would make the expected
      // indices meaningless.
      ASSERT_EQ(added.back()->CurrentLevel(), level);
      manager->AddAchievement(added.back());
    }
    const auto worst = manager->GetWorstAchievements();
    ASSERT_EQ(worst.has_value(), c.worst.has_value());
    // The assertion above has shown that both sides agree on having a value, so past this point
    // the expected list can be dereferenced too.
    if (!worst) continue;
    std::vector<std::shared_ptr<Achievement>> expected;
    // Achievements on the same level share their system name, so the comparison goes by pointer.
    // That is what tells index 0 from index 1 in {1, 1}.
    for (int index : *c.worst) expected.push_back(added[static_cast<std::size_t>(index)]);
    EXPECT_EQ(*worst, expected);
  }
}

// Notes what the manager passes to the summary instead of drawing it, so that the tests can read
// the arguments back.
class RecordingSummary : public Summary {
 public:
  void ShowSummary(int highScore, const std::vector<std::shared_ptr<ScoreRenderer>>& scores,
                   const std::vector<std::shared_ptr<Achievement>>* achievements,
                   const std::string& comment) override {
    // Of the scores only the number is kept. The achievements are kept as the pointer that came
    // in, so a test can check that it is the same list, but the pointer is good only as long as
    // that list lives.
    shown.push_back({highScore, scores.size(), achievements, comment});
  }
  void HideSummary() override { ++hidden; }

  struct Shown {
    int highScore;
    std::size_t scores;
    const std::vector<std::shared_ptr<Achievement>>* achievements;
    std::string comment;
  };
  std::vector<Shown> shown;
  int hidden = 0;
};

// A manager with an award box template, a UI root, one panel template and a summary view.
class AchievementAwardTest : public testing_support::UiTest {
 protected:
  // The manager comes last because it registers on the hub as it wakes. Its fields are set right
  // after that and before any frame, so its start finds them filled; a test that wants one missing
  // has to clear it before its first Frames call.
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    hub_ = engine::SceneObject::Create("BrisdalSim")->AddComponent<BrisdalSim>();
    engine::ui::Canvas& canvas = testing_support::UiBuilder::Canvas();
    root_ = &testing_support::UiBuilder::Rect("UIRoot", canvas.Owner());
    hub_->SetUIRoot(root_);

    boxTemplate_ = engine::SceneObject::Create("AwardTemplate");
    boxTemplate_->AddComponent<AwardBox>();
    // An unusual position, so that a box which lost the template's placement would be noticed.
    boxTemplate_->GetTransform().SetLocalPosition({5, 6, 0});
    // The template stays inactive and must not show itself. A copy therefore has to be switched on
    // by the manager, which the award test checks on each box.
    boxTemplate_->SetActive(false);

    panelParent_ = &testing_support::UiBuilder::Rect("Panels", canvas.Owner()).Owner();
    engine::SceneObject& panelObject =
        testing_support::UiBuilder::Rect("Panel", *panelParent_).Owner();
    // Position and scale differ from the defaults, so the panel test can tell a clone that took
    // them over from one that was reset.
    panelObject.GetTransform().SetLocalPosition({1, 2, 0});
    panelObject.GetTransform().SetLocalScale({2, 2, 1});
    firstPanel_ = panelObject.AddComponent<AchievementView>();

    summary_ = engine::SceneObject::Create("Summary")->AddComponent<RecordingSummary>();

    manager_ = engine::SceneObject::Create("Achievements")->AddComponent<AchievementManager>();
    manager_->awardBox = boxTemplate_;
    manager_->achPanels = {firstPanel_};
    manager_->achievementSummary = summary_;
  }
  void TearDown() override {
    if (DataCarrier::Exists()) DataCarrier::Instance().ClearData();
    UiTest::TearDown();
  }
  // With one level the second title and description are empty, so the target of 20 does not count
  // and a score of 10 certifies at once. With two levels the same score completes only the first.
  static std::shared_ptr<Achievement> Make(const std::string& key, int levels) {
    return Achievement::Factory::New()
        .SetSystemName(key)
        .SetTitles({key + "1", levels > 1 ? key + "2" : "", ""})
        .SetDescriptions({"d", levels > 1 ? "d" : "", ""})
        .SetTargetScores({10, 20, 0})
        .Create();
  }
  // A missing box or component gives an empty text, so a test fails on the comparison instead of
  // crashing on a null pointer.
  static std::string BoxText(engine::SceneObject* box) {
    return box && box->GetComponent<AwardBox>() ? box->GetComponent<AwardBox>()->Text() : "";
  }

  BrisdalSim* hub_ = nullptr;
  engine::ui::RectTransform* root_ = nullptr;
  engine::SceneObject* boxTemplate_ = nullptr;
  engine::SceneObject* panelParent_ = nullptr;
  AchievementView* firstPanel_ = nullptr;
  RecordingSummary* summary_ = nullptr;
  AchievementManager* manager_ = nullptr;
};

TEST_F(AchievementAwardTest, LevelUpsInOnePumpAreAwardedOneBoxAtATimeInOrder) {
  // Lets the manager start before any award, so that the start's own call to hide the summary is
  // counted alone.
  Frames(1);
  EXPECT_EQ(summary_->hidden, 1) << "the start hides the summary";
  auto first = Make("a", 2);
  auto second = Make("b", 1);
  auto third = Make("c", 2);
  for (const auto& a : {first, second, third}) {
    manager_->AddAchievement(a);
    // 10 reaches the first target of all three. The level messages wait on the bus until the next
    // frame, which delivers them together.
    a->SetScoreValue(10);
  }
  // One delivery brings three awards: the first opens a box at once and the other two wait, hence
  // a queue of 2.
  Frames(1, 0.1f);
  ASSERT_NE(manager_->ActiveBox(), nullptr);
  EXPECT_EQ(manager_->AwardQueue().size(), 2u);

  struct Shown {
    float at;
    std::string text;
    int level;
  };
  std::vector<Shown> shown;
  // Held by handle: a later box may take the freed place of an earlier one.
  engine::Ref<engine::SceneObject> last;
  float time = 0.1f;
  // 250 frames of 0.1 seconds allow about 25 seconds, while the third box is due after about 12.
  // The limit keeps the test from running forever if a box fails to appear.
  for (int frame = 0; frame < 250 && shown.size() < 3; ++frame) {
    engine::SceneObject* box = manager_->ActiveBox();
    // The handle turns empty once its box is destroyed. A box is thus recorded in the first frame
    // it is seen and skipped until it is gone, and the next one is noticed only after that.
    if (box && !last) {
      shown.push_back({time, BoxText(box), box->GetComponent<AwardBox>()->Level()});
      EXPECT_EQ(box->Parent(), &root_->Owner());
      EXPECT_EQ(box->GetTransform().localPosition(), engine::Vector3(5, 6, 0));
      EXPECT_TRUE(box->activeSelf());
      last = box;
    }
    Frames(1, 0.1f);
    time += 0.1f;
  }
  ASSERT_EQ(shown.size(), 3u);
  // Uncertified awards ask to go on after a blank line; a certified one does not.
  EXPECT_EQ(shown[0].text, "AchievementBadge1 a1!\n\nAchievementBadge2");
  EXPECT_EQ(shown[0].level, 1);
  EXPECT_EQ(shown[1].text, "AchievementBadge1 b1!");
  // This achievement has one valid level, so its first target certifies it and the box carries the
  // certified level instead of 1.
  EXPECT_EQ(shown[1].level, Achievement::kCertifiedLevel);
  EXPECT_EQ(shown[2].text, "AchievementBadge1 c1!\n\nAchievementBadge2");
  // The tolerance of 0.25 allows the gap to be off by two frames of 0.1 seconds either way, since
  // boxes are seen only at frame steps.
  for (std::size_t i = 1; i < shown.size(); ++i) {
    // Five seconds of life, a second to go, and the next box the frame after.
    EXPECT_NEAR(shown[i].at - shown[i - 1].at, 6.1f, 0.25f) << i;
  }
  EXPECT_TRUE(manager_->AwardQueue().empty());
}

TEST_F(AchievementAwardTest, ACrossingOfTwoTargetsAwardsBothLevels) {
  Frames(1);
  auto achievement = Make("a", 2);
  manager_->AddAchievement(achievement);
  // 25 passes 10 and 20 in one change and sends two level messages for the same achievement. One
  // opens the box and the other waits in the queue.
  achievement->SetScoreValue(25);
  Frames(1, 0.1f);
  EXPECT_NE(manager_->ActiveBox(), nullptr);
  EXPECT_EQ(manager_->AwardQueue().size(), 1u);
}

TEST_F(AchievementAwardTest, OnlyAchievementPayloadsAreAwarded) {
  Frames(1);
  auto& bus = DataCarrier::Instance().MessageBus();
  // The payload has the wrong type here, and in the next message the right type but a null
  // pointer. The manager has to pass over both without opening or queueing anything.
  bus.SendMessage(Message::Type::ACHIEVEMENT_LEVEL_CHANGED, MessageData(std::string("a")));
  bus.SendMessage(Message::Type::ACHIEVEMENT_LEVEL_CHANGED,
                  MessageData(std::shared_ptr<Achievement>()));
  Frames(1);
  EXPECT_EQ(manager_->ActiveBox(), nullptr);
  EXPECT_TRUE(manager_->AwardQueue().empty());
}

TEST_F(AchievementAwardTest, WithoutAnAwardBoxAwardsAreDroppedSayingSoOnce) {
  // Has to come before the first frame, so that the manager never runs with a box template.
  manager_->awardBox = nullptr;
  Frames(1);
  for (const char* key : {"a", "b"}) {
    auto achievement = Make(key, 2);
    manager_->AddAchievement(achievement);
    achievement->SetScoreValue(10);
  }
  // The first frame delivers both level messages; the second shows that nothing was kept back for
  // later and that the notice is not repeated.
  Frames(2);
  EXPECT_EQ(manager_->ActiveBox(), nullptr);
  EXPECT_TRUE(manager_->AwardQueue().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "no award box"), 1);
}

TEST_F(AchievementAwardTest, TheFirstPanelIsBoundFirstAndClonedForLaterAchievements) {
  auto first = Make("a", 2);
  auto second = Make("b", 2);
  auto third = Make("c", 2);
  // The first flag asks for a panel and the second says whether it is visible from the beginning.
  // The first achievement takes the existing panel, the second gets a hidden clone, and the third
  // gets none, so the panel list ends at two.
  manager_->AddAchievement(first, true, true);
  manager_->AddAchievement(second, true, false);
  manager_->AddAchievement(third, false);
  ASSERT_EQ(manager_->achPanels.size(), 2u);
  EXPECT_EQ(manager_->GetPanelForAchievement(first), firstPanel_);
  AchievementView* clone = manager_->GetPanelForAchievement(second);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, firstPanel_);
  // A clone has to sit beside the original under the same parent and keep its local placement.
  EXPECT_EQ(clone->Owner().Parent(), panelParent_);
  EXPECT_EQ(clone->Owner().GetTransform().localPosition(), engine::Vector3(1, 2, 0));
  EXPECT_EQ(clone->Owner().GetTransform().localScale(), engine::Vector3(2, 2, 1));
  EXPECT_EQ(manager_->GetPanelForAchievement(third), nullptr);
  EXPECT_TRUE(firstPanel_->Owner().activeSelf());
  EXPECT_FALSE(clone->Owner().activeSelf());

  // With everything hidden, a panel that is visible afterwards was switched on by the call just
  // before it. An unknown key leaves the first panel hidden.
  manager_->HideAchievementPanels();
  EXPECT_FALSE(firstPanel_->Owner().activeSelf());
  manager_->DisplayAchievement("b");
  EXPECT_TRUE(clone->Owner().activeSelf());
  EXPECT_FALSE(firstPanel_->Owner().activeSelf());
  manager_->DisplayAchievement("nobody");
  EXPECT_FALSE(firstPanel_->Owner().activeSelf());
  // No achievement has this key, yet the call brings the first panel back, so the manager treats
  // it apart from ordinary keys.
  manager_->DisplayAchievement("%");
  EXPECT_TRUE(firstPanel_->Owner().activeSelf());

  // Takes the panel, not the achievement. The clone leaves the list and its achievement no longer
  // finds a panel, while the first panel stays.
  manager_->AwardFailed(clone);
  EXPECT_EQ(manager_->GetPanelForAchievement(second), nullptr);
  EXPECT_EQ(manager_->achPanels.size(), 1u);
}

TEST_F(AchievementAwardTest, TheSummaryIsShownWithItsDataAndThePanelsHidden) {
  auto achievement = Make("a", 2);
  manager_->AddAchievement(achievement, true, true);
  // A reference to the manager's own list, not a copy, so the address recorded by the summary can
  // be compared with it.
  const auto& list = manager_->GetAchievements();
  manager_->DisplaySummary(42, {}, &list, "Well done");
  ASSERT_EQ(summary_->shown.size(), 1u);
  EXPECT_EQ(summary_->shown[0].highScore, 42);
  EXPECT_EQ(summary_->shown[0].achievements, &list);
  EXPECT_EQ(summary_->shown[0].comment, "Well done");
  // The panel was made visible when the achievement was added, so this shows that displaying the
  // summary hid it.
  EXPECT_FALSE(firstPanel_->Owner().activeSelf());
  EXPECT_TRUE(log.Contains("Displaying summary"));
  manager_->HideSummary();
  // No frame has run in this test, so the manager has not started and its own hiding of the
  // summary is not in the count.
  EXPECT_EQ(summary_->hidden, 1);
  EXPECT_TRUE(log.Contains("Hiding summary"));
}

}  // namespace
}  // namespace Core
