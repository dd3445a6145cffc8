#include "ui/panels/bulge_text_effect.h"

#include <gtest/gtest.h>

#include "tests/support/ui_test_scene.h"

namespace Core::Gui::Animation {
namespace {

using testing_support::UiBuilder;

class BulgeTextEffectTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    text = &UiBuilder::Label("Score", UiBuilder::Canvas().Owner(), "10");
    text->SetFontSize(20);
    bulge = text->Owner().AddComponent<BulgeTextEffect>();
  }
  engine::ui::Text* text = nullptr;
  BulgeTextEffect* bulge = nullptr;
};

TEST_F(BulgeTextEffectTest, GrowsByTheAmountAndShrinksBack) {
  EXPECT_TRUE(bulge->isConfigured);
  EXPECT_EQ(bulge->startSize, 20);
  bulge->OnChanged();
  Frames(3, 0.05f);
  EXPECT_GT(text->fontSize(), 20);
  EXPECT_LT(text->fontSize(), 28);
  Frames(3, 0.05f);
  EXPECT_EQ(text->fontSize(), 28);
  Frames(7, 0.05f);
  EXPECT_EQ(text->fontSize(), 20);
}

TEST_F(BulgeTextEffectTest, EndsAtTheStartSizeWhateverChangedItMeanwhile) {
  bulge->OnChanged();
  Frames(2, 0.05f);
  text->SetFontSize(40);
  Frames(2, 0.05f);
  bulge->OnChanged();  // a second change restarts from the start size
  Frames(14, 0.05f);
  EXPECT_EQ(text->fontSize(), 20);
}

TEST_F(BulgeTextEffectTest, ATextAddedLaterIsConfiguredOnTheFirstChange) {
  engine::SceneObject* bare = &UiBuilder::Rect("Bare", UiBuilder::Canvas().Owner()).Owner();
  auto* late = bare->AddComponent<BulgeTextEffect>();
  EXPECT_FALSE(late->isConfigured);
  late->OnChanged();  // no text yet: nothing
  auto* label = bare->AddComponent<engine::ui::Text>();
  label->SetFontSize(12);
  late->bulgeAmount = 4;
  late->OnChanged();
  EXPECT_TRUE(late->isConfigured);
  EXPECT_EQ(late->startSize, 12);
  Frames(6, 0.05f);
  EXPECT_EQ(label->fontSize(), 16);
  Frames(8, 0.05f);
  EXPECT_EQ(label->fontSize(), 12);
}

}  // namespace
}  // namespace Core::Gui::Animation
