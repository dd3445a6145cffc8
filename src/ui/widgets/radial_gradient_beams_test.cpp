/*
 * Checks the beam mesh by reading vertex positions back as angles and distances around the origin,
 * and by comparing the index order. One test covers the default single-ring beams, the other a
 * gradient with a middle stop, which adds a second ring.
 */
#include "ui/widgets/radial_gradient_beams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/support/ui_test_scene.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

class RadialGradientBeamsTest : public testing_support::UiTest {
 protected:
  RadialGradientBeams& Make(engine::Vector2 size) {
    engine::ui::RectTransform& rect =
        UiBuilder::Rect("Beams", UiBuilder::Canvas().Owner(), {0, 0}, size);
    return *rect.Owner().AddComponent<RadialGradientBeams>();
  }
  static float AngleOf(const engine::ui::UIVertex& v) {
    return std::atan2(v.position.y, v.position.x) * 180 / std::numbers::pi_v<float>;
  }
};

TEST_F(RadialGradientBeamsTest, TenHalfWidthBeamsCoverHalfTheDiscInSeparateWedges) {
  RadialGradientBeams& beams = Make({100, 100});
  const engine::ui::UiMesh& mesh = beams.mesh();
  // Ten beams with one ring need 2 * 10 vertices plus the centre, and one triangle each.
  ASSERT_EQ(mesh.vertices.size(), 21u);
  ASSERT_EQ(mesh.indices.size(), 30u);
  float covered = 0;
  for (int b = 0; b < 10; ++b) {
    SCOPED_TRACE(b);
    const auto& a = mesh.vertices[1 + 2 * b];
    const auto& c = mesh.vertices[2 + 2 * b];
    float wedge = AngleOf(a) - AngleOf(c);
    // atan2 jumps from 180 to -180 degrees, so a wedge across that line would come out negative
    // without the added turn.
    if (wedge < 0) wedge += 360;
    EXPECT_NEAR(wedge, 18, 1e-3f);
    covered += wedge;
    // Beam b's axis turns clockwise from the top.
    float axis = AngleOf(a) - 9;
    float expected = 90 - 36 * static_cast<float>(b);
    // Angles are compared modulo a full turn: beam 9 is expected at -234 degrees, while atan2
    // reports the same direction as 126.
    EXPECT_NEAR(std::remainder(axis - expected, 360.0f), 0, 1e-3f);
    EXPECT_NEAR(std::hypot(a.position.x, a.position.y), 50, 1e-3f);
    EXPECT_EQ(mesh.indices[3 * b], 0);
    EXPECT_EQ(mesh.indices[3 * b + 1], 1 + 2 * b);
    EXPECT_EQ(mesh.indices[3 * b + 2], 2 + 2 * b);
  }
  EXPECT_NEAR(covered, 180, 1e-2f);
}

TEST_F(RadialGradientBeamsTest, EachRingAddsAPairPerBeamJoinedByTwoTriangles) {
  RadialGradientBeams& beams = Make({100, 100});
  beams.beamCount = 2;
  beams.gradient = engine::Gradient({{engine::Color::White(), 0}, {engine::Color::White(), 1}},
                                    {{1, 0}, {0.5f, 0.5f}, {0, 1}});
  const engine::ui::UiMesh& mesh = beams.mesh();
  // Two beams with two rings give 2 * 2 * 2 + 1 vertices.
  ASSERT_EQ(mesh.vertices.size(), 9u);
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 1, 3, 4, 1, 4, 2,  //
                                            0, 5, 6, 5, 7, 8, 5, 8, 6}));
  // Vertex 1 lies on the inner ring, at half of the radius of 50.
  EXPECT_NEAR(std::hypot(mesh.vertices[1].position.x, mesh.vertices[1].position.y), 25, 1e-3f);
}

}  // namespace
}  // namespace Core::Gui
