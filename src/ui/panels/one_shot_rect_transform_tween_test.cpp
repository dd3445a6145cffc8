/*
 * Checks the pivot and size correction of the tween, the writing of a stored layout and the canvas
 * a snapshot needs. The tests start a tween and then call AdjustedSetter themselves, so the
 * expected positions do not depend on frames passing. The sizes set up by the fixture, a 100 by 50
 * panel in a 400 by 200 parent, are the source of the expected numbers.
 */
#include "ui/panels/one_shot_rect_transform_tween.h"

#include <gtest/gtest.h>

#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/ui_test_scene.h"

namespace Core::Gui::Animation {
namespace {

using engine::Vector2;
using engine::Vector3;
using testing_support::UiBuilder;

class OneShotRectTransformTweenTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto& canvas = UiBuilder::Canvas();
    parent_ = &UiBuilder::Rect("Parent", canvas.Owner(), {0, 0}, {400, 200});
    rect_ = &UiBuilder::Rect("Panel", parent_->Owner(), {0, 0}, {100, 50});
  }
  // The tweens started by the tests are not played to their end, so they are dropped before the
  // base class tears the scene down.
  void TearDown() override {
    engine::Tweens::Reset();
    UiTest::TearDown();
  }
  // Keeps the anchors at the centre, so that tests vary only pivot, size and position.
  std::shared_ptr<RectTransformData> Target(Vector2 pivot, Vector2 size, Vector3 position) {
    return RectTransformData::Create({0.5f, 0.5f}, {0.5f, 0.5f}, pivot, size, position,
                                     engine::Quaternion(1, 0, 0, 0));
  }
  engine::ui::RectTransform* parent_ = nullptr;
  engine::ui::RectTransform* rect_ = nullptr;
};

TEST_F(OneShotRectTransformTweenTest, CoefficientsVanishWithoutAPivotChange) {
  auto* tween = rect_->Owner().AddComponent<OneShotRectTransformTween>();
  // The size grows by 200 and 100, but a pivot delta of 0 makes both products exactly 0, which
  // allows the exact comparison.
  tween->StartTween(Target({0.5f, 0.5f}, {300, 150}, {50, 20, 0}), 1.0f, Easing::Linear);
  EXPECT_EQ(tween->xDeltaPolynomialCoefficient, 0.0f);
  EXPECT_EQ(tween->yDeltaPolynomialCoefficient, 0.0f);
}

TEST_F(OneShotRectTransformTweenTest, PivotAndSizeTogetherGiveTheirProductOverTheParent) {
  auto* tween = rect_->Owner().AddComponent<OneShotRectTransformTween>();
  tween->StartTween(Target({0, 1}, {300, 150}, {50, 20, 0}), 1.0f, MaterialEasing::Standard);
  // delta pivot x (-0.5) times delta size x (200) over the parent width (400).
  EXPECT_NEAR(tween->xDeltaPolynomialCoefficient, -0.25f, 1e-5f);
  EXPECT_NEAR(tween->yDeltaPolynomialCoefficient, 0.5f * 100 / 200, 1e-5f);

  // Halfway the correction subtracts (p - p^2) x coefficient x parent size.
  tween->AdjustedSetter({25, 10, 0});
  // At x 25 of 50 the progress p is 0.5 and p - p^2 is 0.25. The negative coefficient turns the
  // subtraction into an addition of 25, giving 50.
  EXPECT_NEAR(rect_->anchoredPosition().x, 25 + 0.25f * 0.25f * 400, 1e-3f);
  // The positive y coefficient pulls the other way: 10 - 12.5 = -2.5.
  EXPECT_NEAR(rect_->anchoredPosition().y, 10 - 0.25f * 0.25f * 200, 1e-3f);
  // Overshoot is limited to the end of the path: no correction there.
  tween->AdjustedSetter({60, 20, 0});
  // Unlimited, a progress of 60 / 50 = 1.2 would give p - p^2 = -0.24 and move x to 36.
  EXPECT_NEAR(rect_->anchoredPosition().x, 60, 1e-3f);
}

TEST_F(OneShotRectTransformTweenTest, VerticalMoveIsNeverCorrected) {
  auto* tween = rect_->Owner().AddComponent<OneShotRectTransformTween>();
  tween->StartTween(Target({0, 1}, {300, 150}, {0, 80, 0}), 1.0f, Easing::Linear);
  // The y coefficient is 0.25 here too, so a correction at the halfway point would have given 40 -
  // 12.5 = 27.5.
  tween->AdjustedSetter({0, 40, 0});
  EXPECT_NEAR(rect_->anchoredPosition().y, 40, 1e-3f);
}

TEST_F(OneShotRectTransformTweenTest, ApplyWithoutAnchorsKeepsThemAndWritesTheRest) {
  auto data = Target({0, 0}, {10, 20}, {1, 2, 3});
  // These anchors differ from those of the panel, so the test would notice if they were written.
  data->anchorMin = {0, 0};
  data->anchorMax = {1, 1};
  data->SetScale({2, 2, 2});
  RectTransformData::Apply(*data, *rect_, false);
  EXPECT_EQ(rect_->anchorMin(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(rect_->anchorMax(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(rect_->sizeDelta(), Vector2(10, 20));
  EXPECT_EQ(rect_->anchoredPosition3D(), Vector3(1, 2, 3));
  EXPECT_EQ(rect_->GetTransform().localScale(), Vector3(2, 2, 2));
}

TEST_F(OneShotRectTransformTweenTest, SnapshotNeedsACanvas) {
  // Created outside the canvas hierarchy that the fixture builds.
  engine::ui::RectTransform& loose = *engine::ui::RectTransform::Create("Loose");
  EXPECT_EQ(RectTransformData::Create(loose), nullptr);
  EXPECT_TRUE(log.Contains("Can't find Canvas!"));
}

}  // namespace
}  // namespace Core::Gui::Animation
