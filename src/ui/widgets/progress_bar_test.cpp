/*
 * Checks the clamping and the fill share with animation off, then the animated course frame by
 * frame. The bar is not given its image: it has to find the filled child itself.
 */
#include "ui/widgets/progress_bar.h"

#include <gtest/gtest.h>

#include "tests/support/ui_test_scene.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

class ProgressBarTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::ui::RectTransform& rect = UiBuilder::Rect("Bar", UiBuilder::Canvas().Owner());
    fill = &UiBuilder::Image("Fill", rect.Owner());
    fill->SetType(engine::ui::Image::Type::Filled);
    bar = rect.Owner().AddComponent<ProgressBar>();
  }
  ProgressBar* bar = nullptr;
  engine::ui::Image* fill = nullptr;
};

TEST_F(ProgressBarTest, ValuesAreKeptWithinTheEnds) {
  bar->isAnimated = false;
  bar->SetValue(2000);
  EXPECT_FLOAT_EQ(bar->Value(), 1000);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
  // Cut to the maximum, which leaves an empty range until the minimum goes back to 0.
  bar->SetMin(5000);
  EXPECT_FLOAT_EQ(bar->Min(), 1000);
  bar->SetMin(0);
  bar->SetValue(250);
  EXPECT_FLOAT_EQ(bar->Progress(), 0.25f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
}

TEST_F(ProgressBarTest, AnAnimatedFillOvershootsAndSettlesOnTheShare) {
  EXPECT_EQ(bar->Image(), fill);
  bar->SetValue(500);
  // Setting the value only starts the tween; the share moves with the frames.
  EXPECT_FLOAT_EQ(bar->Progress(), 0);
  float highest = 0;
  // 40 frames of 1/60 s are about 0.67 s, longer than the default duration of 0.5 s.
  for (int i = 0; i < 40; ++i) {
    Frames(1, 1.0f / 60);
    highest = std::max(highest, bar->Progress());
  }
  EXPECT_GT(highest, 0.5f);  // the elastic curve overshoots
  EXPECT_FLOAT_EQ(bar->Progress(), 0.5f);
  // A new value while animating retargets the running animation.
  bar->SetValue(1000);
  Frames(40, 1.0f / 60);
  EXPECT_FLOAT_EQ(bar->Progress(), 1);
}

}  // namespace
}  // namespace Core::Gui
