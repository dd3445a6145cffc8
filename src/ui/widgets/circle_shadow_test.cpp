/*
 * Checks the circle shadow's meshes against hand-worked vertex and index tables, and the limits on
 * its settings. Each test makes a shadow, changes its settings and then asks for mesh(), which
 * brings the mesh up to date. The mode and a clamped blur are results of that rebuild, so they are
 * read after the call.
 */
#include "ui/widgets/circle_shadow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/ui_test_scene.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

class CircleShadowTest : public testing_support::UiTest {
 protected:
  // No offset and full opacity keep the expected numbers simple: positions are relative to the
  // element's centre and opaque vertices have alpha 255.
  CircleShadow& Make(engine::Vector2 size) {
    engine::ui::RectTransform& rect =
        UiBuilder::Rect("Shadow", UiBuilder::Canvas().Owner(), {0, 0}, size);
    CircleShadow& shadow = *rect.Owner().AddComponent<CircleShadow>();
    shadow.SetOffset({0, 0});
    shadow.SetColor(engine::Color(0, 0, 0, 1));
    return shadow;
  }
  // The trace adds the vertex number to a failure, since many calls share these lines.
  static void ExpectAt(const engine::ui::UiMesh& mesh, int i, engine::Vector2 p,
                       std::uint8_t alpha) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(mesh.vertices.at(i).position.x, p.x, 1e-4f);
    EXPECT_NEAR(mesh.vertices.at(i).position.y, p.y, 1e-4f);
    EXPECT_EQ(mesh.vertices.at(i).color.a, alpha);
  }
};

TEST_F(CircleShadowTest, ModesByBlurAndFill) {
  struct Case {
    float blur;
    bool fill;
    CircleShadow::Mode mode;
    std::size_t vertices, indices;
  };
  // The counts are for the default 20 segments: 2n + 1 vertices and 9n indices when filled and
  // blurred, 2n and 6n for the ring, n + 1 and 3n for the simple disc. The last row asks for no
  // fill, yet full blur decides the mode.
  const Case cases[] = {
      {5, true, CircleShadow::Mode::FillWithBlur, 41, 180},
      {5, false, CircleShadow::Mode::NoFillWithBlur, 40, 120},
      {0, true, CircleShadow::Mode::FillNoBlur, 21, 60},
      {20, false, CircleShadow::Mode::MaxBlur, 21, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blur);
    CircleShadow& shadow = Make({40, 40});
    shadow.SetBlur(c.blur);
    shadow.SetFillCenter(c.fill);
    const engine::ui::UiMesh& mesh = shadow.mesh();
    EXPECT_EQ(shadow.mode(), c.mode);
    EXPECT_EQ(mesh.vertices.size(), c.vertices);
    EXPECT_EQ(mesh.indices.size(), c.indices);
    // The shadow goes with its owner, so every check on it has to come before this.
    engine::Engine::DestroyImmediate(&shadow.Owner());
  }
}

TEST_F(CircleShadowTest, NoBlurAndNoFillDrawsNothingAFlatDiscWithFill) {
  CircleShadow& shadow = Make({40, 40});
  shadow.SetBlur(0);
  shadow.SetFillCenter(false);
  EXPECT_TRUE(shadow.mesh().vertices.empty());
  shadow.SetFillCenter(true);
  const engine::ui::UiMesh& mesh = shadow.mesh();
  ASSERT_EQ(mesh.vertices.size(), 21u);
  // Without blur the rim is as opaque as the centre, unlike the full-blur disc that has the same
  // vertex count.
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(mesh.vertices[i].color.a, 255);
}

TEST_F(CircleShadowTest, AnOversizedBlurIsStoredClampedAndFadesTheWholeDisc) {
  CircleShadow& shadow = Make({40, 60});
  // Half the shorter side is the limit, so 50 becomes 20 during the rebuild.
  shadow.SetBlur(50);
  const engine::ui::UiMesh& mesh = shadow.mesh();
  EXPECT_FLOAT_EQ(shadow.Blur(), 20);
  EXPECT_EQ(shadow.mode(), CircleShadow::Mode::MaxBlur);
  ExpectAt(mesh, 0, {0, 0}, 255);
  ExpectAt(mesh, 1, {0, 20}, 0);  // the first rim point at the top
  // Clockwise: a quarter of the way round is at the right.
  ExpectAt(mesh, 6, {20, 0}, 0);
  // The fan closes on the first rim vertex.
  const std::vector<int> last(mesh.indices.end() - 3, mesh.indices.end());
  EXPECT_EQ(last, (std::vector<int>{0, 20, 1}));
}

TEST_F(CircleShadowTest, BlurredRingsMatchTheirVertexAndIndexTables) {
  CircleShadow& shadow = Make({40, 40});
  // Four segments put the points exactly at the top, right, bottom and left, so the coordinates
  // can be worked out by hand.
  shadow.SetSegments(4);
  shadow.SetBlur(5);
  const engine::ui::UiMesh& filled = shadow.mesh();
  // Inner radius 15, outer 25; pairs of inner (opaque) and outer (clear) points per direction.
  ExpectAt(filled, 0, {0, 0}, 255);
  ExpectAt(filled, 1, {0, 15}, 255);
  ExpectAt(filled, 2, {0, 25}, 0);
  ExpectAt(filled, 3, {15, 0}, 255);
  ExpectAt(filled, 8, {-25, 0}, 0);
  // 12 fan indices and 24 ring indices. The fan runs over the odd, inner vertices, and both parts
  // close on the first pair, 1 and 2.
  EXPECT_EQ(filled.indices, (std::vector<int>{0, 1, 3, 0, 3, 5, 0, 5, 7, 0, 7, 1,  // inner fan
                                              1, 2, 4, 1, 4, 3, 3, 4, 6, 3, 6, 5,  // ring
                                              5, 6, 8, 5, 8, 7, 7, 8, 2, 7, 2, 1}));

  shadow.SetFillCenter(false);
  const engine::ui::UiMesh& hollow = shadow.mesh();
  ASSERT_EQ(hollow.vertices.size(), 8u);
  ExpectAt(hollow, 0, {0, 15}, 255);
  ExpectAt(hollow, 1, {0, 25}, 0);
  // Without the centre vertex each ring index is one lower than in the filled mesh: 1 2 4 becomes
  // 0 1 3.
  EXPECT_EQ(hollow.indices, (std::vector<int>{0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4,
                                              4, 5, 7, 4, 7, 6, 6, 7, 1, 6, 1, 0}));
}

TEST_F(CircleShadowTest, SegmentsAreClampedAndArraysReusedWhileTheirSizeStays) {
  CircleShadow& shadow = Make({40, 40});
  shadow.SetSegments(1);
  EXPECT_EQ(shadow.Segments(), 3);
  shadow.SetSegments(400);
  EXPECT_EQ(shadow.Segments(), 359);
  shadow.SetSegments(20);
  shadow.mesh();
  const engine::ui::UIVertex* kept = shadow.Vertices().data();
  // A new blur moves the vertices but keeps the mode and the segment count, so the arrays need no
  // new storage.
  shadow.SetBlur(6);
  shadow.mesh();
  EXPECT_EQ(shadow.Vertices().data(), kept);
  // Spread grows the diameter by twice its value; the offset moves it (+y down).
  shadow.SetSpread(5);
  shadow.SetOffset({0, 3});
  shadow.SetBlur(0);
  const engine::ui::UiMesh& mesh = shadow.mesh();
  ExpectAt(mesh, 0, {0, -3}, 255);
  // The radius is 20 + 5 = 25 and the centre lies at y = -3, which puts the top at 22.
  ExpectAt(mesh, 1, {0, 22}, 255);
}

}  // namespace
}  // namespace Core::Gui
