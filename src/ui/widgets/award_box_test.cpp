/*
 * Runs award boxes through simulated frames to check the countdown, the delayed removal and the
 * choice of medal. The fixture builds a box with a label, an image and three named medals, so a
 * test can tell from the sprite's name which medal was picked. Short medal lists get boxes of
 * their own.
 */
#include "ui/widgets/award_box.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/support/ui_test_scene.h"

namespace Core {
namespace {

using testing_support::UiBuilder;

class AwardBoxTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject& box = UiBuilder::Rect("Award", UiBuilder::Canvas().Owner()).Owner();
    award = box.AddComponent<AwardBox>();
    award->achName = &UiBuilder::Label("Name", box, "");
    award->medalImage = &UiBuilder::Image("Medal", box);
    for (const char* name : {"bronze", "silver", "gold"}) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->name = name;
      award->medals.push_back(sprite);
    }
    award->SetText("Host");
    // Level 1 picks the second medal, silver.
    award->SetLevel(1);
  }
  AwardBox* award = nullptr;
};

TEST_F(AwardBoxTest, ShowsItsMedalForFiveSecondsAndGoesASecondLater) {
  // The reference turns false once the box is destroyed, which the raw pointer could not show.
  engine::Ref<AwardBox> box(award);
  Frames(1, 0.1f);
  EXPECT_NEAR(box->LifeTime(), 5.0f, 0.11f);
  EXPECT_EQ(box->achName->text(), "Host");
  EXPECT_EQ(box->medalImage->sprite()->name, "silver");
  Frames(48, 0.1f);  // 4.9 s in
  ASSERT_TRUE(box);
  EXPECT_GT(box->LifeTime(), 0);
  Frames(2, 0.1f);  // 5.1 s: used up, still there
  ASSERT_TRUE(box);
  EXPECT_LE(box->LifeTime(), 0);
  // The life time runs out about 5.0 s in and the delay adds 1 s, so the object must last past 5.9
  // s and be gone by 6.2 s.
  Frames(8, 0.1f);  // 5.9 s
  EXPECT_TRUE(box);
  Frames(3, 0.1f);  // 6.2 s
  EXPECT_FALSE(box);
}

TEST_F(AwardBoxTest, TheStartStepSetsTheLifeTimeWhateverWasSet) {
  award->SetLifeTime(0.5f);
  Frames(1, 0.01f);
  // The first frame runs Start, which replaces 0.5 with 5, and then one update: 5 - 0.01 = 4.99.
  EXPECT_NEAR(award->LifeTime(), 4.99f, 1e-4f);
}

// Scene data may give fewer medals than the four levels a box can show (3 once certified): the box
// shows its text and the highest medal it has, says so once, and never indexes past the list.
TEST_F(AwardBoxTest, AShortMedalListShowsItsHighestMedalAndLogsOnce) {
  // Level 3 needs a fourth medal: with three it falls back to gold and warns, with four it shows
  // the top one silently. An empty list leaves the image without a sprite and still warns.
  struct Case {
    std::size_t medals;
    int level;
    const char* shown;  // "" for no picture
    int warnings;
  } cases[] = {
      {3, 2, "gold", 0}, {3, 3, "gold", 1}, {1, 3, "bronze", 1}, {0, 0, "", 1}, {4, 3, "top", 0},
  };
  const char* names[] = {"bronze", "silver", "gold", "top"};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.medals << " medals, level " << c.level);
    engine::SceneObject& object = UiBuilder::Rect("Short", UiBuilder::Canvas().Owner()).Owner();
    auto* box = object.AddComponent<AwardBox>();
    box->achName = &UiBuilder::Label("Name", object, "");
    box->medalImage = &UiBuilder::Image("Medal", object);
    for (std::size_t i = 0; i < c.medals; ++i) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->name = names[i];
      box->medals.push_back(sprite);
    }
    box->SetText("Fire Chief!");
    box->SetLevel(c.level);
    testsupport::LogCapture captured;
    // Five frames ask for the picture five times, so a warning repeated on each update would count
    // 5 instead of 1.
    ASSERT_NO_THROW(Frames(5, 0.1f));
    EXPECT_EQ(box->achName->text(), "Fire Chief!");
    const engine::SpritePtr& sprite = box->medalImage->sprite();
    EXPECT_EQ(sprite ? sprite->name : std::string(), c.shown);
    EXPECT_EQ(captured.Count(engine::LogLevel::Warning, "pictures, none for level"), c.warnings);
    engine::Engine::Destroy(&object);
  }
}

}  // namespace
}  // namespace Core
