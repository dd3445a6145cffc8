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
    award->SetLevel(1);
  }
  AwardBox* award = nullptr;
};

TEST_F(AwardBoxTest, ShowsItsMedalForFiveSecondsAndGoesASecondLater) {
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
  Frames(8, 0.1f);  // 5.9 s
  EXPECT_TRUE(box);
  Frames(3, 0.1f);  // 6.2 s
  EXPECT_FALSE(box);
}

TEST_F(AwardBoxTest, TheStartStepSetsTheLifeTimeWhateverWasSet) {
  award->SetLifeTime(0.5f);
  Frames(1, 0.01f);
  EXPECT_NEAR(award->LifeTime(), 4.99f, 1e-4f);
}

}  // namespace
}  // namespace Core
