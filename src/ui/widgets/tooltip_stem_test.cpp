/*
 * Checks which side of the bubble the stem attaches to and where its vertices fall. The stem's
 * origin lies at (300, 200) from the bubble's centre, so expected corners are the bubble's own
 * minus that offset. Tests change public settings directly and read fresh vertex positions through
 * Positions().
 */
#include "ui/widgets/tooltip_stem.h"

#include <gtest/gtest.h>

#include "tests/support/ui_test_scene.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

// A 200 x 100 bubble at the screen centre with a stem whose origin is above and to the right.
class TooltipStemTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = &UiBuilder::Canvas();
    bubble = &UiBuilder::Image("Bubble", canvas->Owner(), {0, 0}, {200, 100});
    // A distinct blue lets the colour check tell the bubble's colour from the stem's.
    bubble->SetColor(engine::Color(0, 0, 1, 1));
    engine::ui::RectTransform& stemRect =
        UiBuilder::Rect("Stem", bubble->Owner(), {300, 200}, {20, 20});
    stem = stemRect.Owner().AddComponent<TooltipStem>();
    stem->SetStemSource(&bubble->rectTransform());
  }
  std::vector<engine::Vector3> Positions() {
    // Assigning a public setting does not mark the mesh, so it is marked here to make each call
    // reflect the current settings.
    stem->SetVerticesDirty();
    std::vector<engine::Vector3> out;
    for (const auto& v : stem->mesh().vertices) out.push_back(v.position);
    return out;
  }
  engine::ui::Canvas* canvas = nullptr;
  engine::ui::Image* bubble = nullptr;
  TooltipStem* stem = nullptr;
};

TEST_F(TooltipStemTest, AFixedSideMakesATriangleToTheStemsOrigin) {
  stem->sourceSideSelection = TooltipStem::RectSide::Top;
  const auto p = Positions();
  ASSERT_EQ(p.size(), 4u);
  // The bubble's top corners in the stem's space: (-100, 50) and (100, 50) less (300, 200).
  EXPECT_NEAR(p[0].x, -400, 1e-3);
  EXPECT_NEAR(p[0].y, -150, 1e-3);
  EXPECT_NEAR(p[1].x, -200, 1e-3);
  EXPECT_EQ(p[2], engine::Vector3(0, 0, 0));
  EXPECT_EQ(p[3], engine::Vector3(0, 0, 0));
  // Vertex 0 is a base point, and the base colour by default comes from the source's graphic.
  EXPECT_EQ(stem->mesh().vertices[0].color, engine::ui::ToColor32(bubble->color()));
}

TEST_F(TooltipStemTest, TheNearestSideIsTheOneSeenUnderTheWiderAngle) {
  const auto p = Positions();
  ASSERT_EQ(p.size(), 4u);
  // From (300, 200) the top side subtends a wider angle than the right side.
  EXPECT_NEAR(p[0].y, p[1].y, 1e-3);
  EXPECT_NEAR(p[0].y, -150, 1e-3);
  stem->sourceSideSelection = TooltipStem::RectSide::AutoNearestSecond;
  const auto q = Positions();
  // Equal x values mean a vertical side; the bubble's right edge lies at 100 - 300 = -200.
  EXPECT_NEAR(q[0].x, q[1].x, 1e-3);  // the right side
  // The right side is 100 high, so half of it leaves base points 50 apart.
  stem->sourceWidth = 0.5f;
  const auto half = Positions();
  EXPECT_NEAR(std::abs(half[0].y - half[1].y), 50, 1e-3);
}

TEST_F(TooltipStemTest, NoSourceNoStemAndWorldCanvasesDrawNoSecondSide) {
  stem->SetStemSource(nullptr);
  EXPECT_TRUE(Positions().empty());
  stem->SetStemSource(&bubble->rectTransform());
  canvas->renderMode = engine::ui::RenderMode::WorldSpace;
  stem->sourceSideSelection = TooltipStem::RectSide::AutoNearestSecond;
  // The world path returns no positions for this side, and the mesh builder fills in four vertices
  // at the origin, which cover no area.
  for (const auto& v : Positions()) EXPECT_EQ(v, engine::Vector3(0, 0, 0));
}

}  // namespace
}  // namespace Core::Gui
