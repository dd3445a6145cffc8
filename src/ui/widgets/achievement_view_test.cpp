/*
 * Checks that the achievement view mirrors its achievement into labels and an icon, frame by
 * frame. The fixture builds a panel with its own labels, an icon and four named pictures, and Make
 * supplies an achievement with the targets 10, 20 and 30. Each test hands over an achievement, or
 * leaves it out, steps frames and reads the widgets back.
 */
#include "ui/widgets/achievement_view.h"

#include <gtest/gtest.h>

#include "app/data_carrier.h"
#include "engine/core/engine.h"
#include "scoring/achievement.h"
#include "tests/support/ui_test_scene.h"

namespace Core {
namespace {

using testing_support::UiBuilder;

class AchievementViewTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    engine::SceneObject& canvas = UiBuilder::Canvas().Owner();
    panel = &UiBuilder::Rect("Panel", canvas).Owner();
    view = panel->AddComponent<AchievementView>();
    view->nameText = &UiBuilder::Label("Name", *panel, "");
    view->currentCountText = &UiBuilder::Label("Current", *panel, "");
    view->goalCountText = &UiBuilder::Label("Goal", *panel, "");
    view->icon = &UiBuilder::Image("Icon", *panel);
    // The position in the list is the level: bronze is 0 and certified is 3.
    for (const char* name : {"bronze", "silver", "gold", "certified"}) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->name = name;
      view->levelIcons.push_back(sprite);
    }
  }
  void TearDown() override {
    // Clears the carrier's data while the scene still stands. The check comes first so that
    // teardown does not rely on a carrier being there.
    if (DataCarrier::Exists()) DataCarrier::Instance().ClearData();
    UiTest::TearDown();
  }
  static std::shared_ptr<Achievement> Make() {
    return Achievement::Factory::New()
        .SetSystemName("greeter")
        .SetTargetScores({10, 20, 30})
        .SetScores({1, 1, 1})
        .SetDescriptions({"d1", "d2", "d3"})
        .SetTitle(0, "Greeter")
        .SetTitle(1, "Host")
        .SetTitle(2, "Ambassador")
        .Create();
  }
  engine::SceneObject* panel = nullptr;
  AchievementView* view = nullptr;
};

TEST_F(AchievementViewTest, EachFrameShowsTitleCountsAndTheLevelIcon) {
  auto achievement = Make();
  view->SetAchievement(achievement);
  struct Step {
    float score;
    const char *title, *current, *goal, *icon;
  };
  // A score of 12 has passed the first target of 10, so title, target and picture all move on to
  // the second level, while the current count stays the plain 12.
  const Step steps[] = {
      {2.5f, "Greeter", "2.5", "10", "bronze"},
      {5, "Greeter", "5", "10", "bronze"},
      {12, "Host", "12", "20", "silver"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.score);
    achievement->SetScoreValue(step.score);
    // One frame is enough, because the view reads the achievement anew in each Update and needs no
    // notice of the change.
    Frames(1);
    EXPECT_EQ(view->nameText->text(), step.title);
    EXPECT_EQ(view->currentCountText->text(), step.current);
    EXPECT_EQ(view->goalCountText->text(), step.goal);
    EXPECT_EQ(view->icon->sprite()->name, step.icon);
    EXPECT_FLOAT_EQ(view->lastCount, step.score);
  }
}

TEST_F(AchievementViewTest, WithoutAnAchievementTheTextsStayAsTheSceneSetThem) {
  view->nameText->SetText("placeholder");
  Frames(2);
  EXPECT_EQ(view->nameText->text(), "placeholder");
}

TEST_F(AchievementViewTest, AClonedPanelShowsThroughItsOwnTexts) {
  engine::SceneObject* clone = engine::Instantiate(*panel, panel->Parent(), false);
  auto* copy = clone->GetComponent<AchievementView>();
  // Checked before any frame runs: the references must already be remapped once Instantiate
  // returns. With shared labels the text checks below would prove nothing.
  ASSERT_NE(copy->nameText.Get(), view->nameText.Get());
  auto achievement = Make();
  copy->SetAchievement(achievement);
  Frames(1);
  EXPECT_EQ(copy->nameText->text(), "Greeter");
  // The template has no achievement, so its label can change only if the clone writes to it.
  EXPECT_EQ(view->nameText->text(), "");
}

// A certified achievement stands at level 3; a panel whose scene gives only three pictures (or
// none) keeps showing its texts and the highest picture it has instead of failing every frame.
TEST_F(AchievementViewTest, APanelWithFewerPicturesThanLevelsShowsWhatItHas) {
  // Level 3 would need a fourth picture. With three the view falls back to index 2, gold; with one
  // to bronze; with none the icon stays empty.
  struct Case {
    std::size_t pictures;
    const char* shown;
  } cases[] = {{3, "gold"}, {1, "bronze"}, {0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pictures);
    // The counts must fall from case to case, as resize only cuts the list here; growing it again
    // would append null pictures.
    view->levelIcons.resize(c.pictures);
    // Removes the previous case's picture. Otherwise bronze would still be showing in the case
    // with no pictures.
    view->icon->SetSprite(nullptr);
    auto achievement = Make();
    achievement->SetScoreValue(30);
    ASSERT_EQ(achievement->CurrentLevel(), 3);
    view->SetAchievement(achievement);
    testsupport::LogCapture captured;
    // Three frames, so that a warning repeated in every frame would be counted three times.
    ASSERT_NO_THROW(Frames(3));
    EXPECT_EQ(view->nameText->text(), "Ambassador");
    EXPECT_EQ(view->currentCountText->text(), "30");
    const engine::SpritePtr& sprite = view->icon->sprite();
    EXPECT_EQ(sprite ? sprite->name : std::string(), c.shown);
    // At most one, not exactly one: the view is shared by the cases and keeps its flag, so a later
    // case may log nothing.
    EXPECT_LE(captured.Count(engine::LogLevel::Warning, "pictures, none for level 3"), 1)
        << "said once per panel, not every frame";
  }
}

}  // namespace
}  // namespace Core
