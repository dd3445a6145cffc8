/*
 * Checks the disc mesh through its vertex positions, colours and exact index lists, for the
 * default gradient, a gradient with a middle stop, both fill modes and the reversed direction. The
 * last test watches the address of the vertex array to show that a rebuild with equal counts keeps
 * its storage. Settings changed after a first mesh() call are followed by SetVerticesDirty() so
 * that the next call rebuilds.
 */
#include "ui/widgets/radial_gradient.h"

#include <gtest/gtest.h>

#include "tests/support/ui_test_scene.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

class RadialGradientTest : public testing_support::UiTest {
 protected:
  RadialGradient& Make(engine::Vector2 size) {
    engine::ui::RectTransform& rect =
        UiBuilder::Rect("Radial", UiBuilder::Canvas().Owner(), {0, 0}, size);
    return *rect.Owner().AddComponent<RadialGradient>();
  }
  static void ExpectAt(const engine::ui::UiMesh& mesh, int i, engine::Vector2 p) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(mesh.vertices.at(i).position.x, p.x, 1e-3f);
    EXPECT_NEAR(mesh.vertices.at(i).position.y, p.y, 1e-3f);
  }
};

TEST_F(RadialGradientTest, TheDefaultDiscFadesFromAWhiteCentreToAClearRim) {
  RadialGradient& disc = Make({100, 100});
  const engine::ui::UiMesh& mesh = disc.mesh();
  // The default gradient leaves one ring after the centre, so 40 slices give 40 + 1 vertices and
  // 40 triangles.
  ASSERT_EQ(mesh.vertices.size(), 41u);
  EXPECT_EQ(mesh.indices.size(), 120u);
  EXPECT_EQ(mesh.vertices[0].color, (engine::Color32{255, 255, 255, 255}));
  EXPECT_EQ(mesh.vertices[0].uv0, engine::Vector2(0.5f, 0.5f));
  for (int i = 1; i <= 40; ++i)
    EXPECT_EQ(mesh.vertices[i].color, (engine::Color32{255, 255, 255, 0}));
  ExpectAt(mesh, 1, {0, 50});   // the first slice points up
  // Vertex 11 belongs to slice 10, and 10 * 9 degrees is a quarter turn.
  ExpectAt(mesh, 11, {50, 0});  // a quarter of the way round, clockwise
  EXPECT_NEAR(mesh.vertices[11].uv0.x, 1, 1e-5f);
  // The last slice closes on the first.
  const std::vector<int> last(mesh.indices.end() - 3, mesh.indices.end());
  EXPECT_EQ(last, (std::vector<int>{0, 40, 1}));
}

TEST_F(RadialGradientTest, RingsAndTheirStripsFollowTheIndexTable) {
  RadialGradient& disc = Make({100, 100});
  disc.sliceCount = 4;
  disc.gradient = engine::Gradient({{engine::Color::White(), 0}, {engine::Color::White(), 1}},
                                   {{1, 0}, {0.5f, 0.5f}, {0, 1}});
  const engine::ui::UiMesh& mesh = disc.mesh();
  ASSERT_EQ(mesh.vertices.size(), 9u);
  ExpectAt(mesh, 1, {0, 25});  // the stop at 50 halfway out
  ExpectAt(mesh, 2, {0, 50});
  ExpectAt(mesh, 3, {25, 0});
  // Half of 255 is 127.5, which ends up as 128.
  EXPECT_EQ(mesh.vertices[1].color.a, 128);
  // Each row is one slice: its centre triangle, then the two triangles between the rings. Slice 1
  // starts at vertex 3 and ends on slice 2's run at 5; the last row returns to vertices 1 and 2.
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 3, 1, 2, 4, 1, 4, 3,  //
                                            0, 3, 5, 3, 4, 6, 3, 6, 5,  //
                                            0, 5, 7, 5, 6, 8, 5, 8, 7,  //
                                            0, 7, 1, 7, 8, 2, 7, 2, 1}));
}

TEST_F(RadialGradientTest, FillModeSizesTheDiscAndReverseSwapsCentreAndRim) {
  RadialGradient& disc = Make({100, 50});
  // Clamped to the short side of 50, the radius is 25.
  ExpectAt(disc.mesh(), 1, {0, 25});
  disc.fillMode = RadialGradient::FillMode::Overflow;
  disc.reverseGradient = true;
  disc.SetVerticesDirty();
  const engine::ui::UiMesh& mesh = disc.mesh();
  ExpectAt(mesh, 1, {0, 50});  // spills over the short sides
  EXPECT_EQ(mesh.vertices[0].color.a, 0);
  EXPECT_EQ(mesh.vertices[1].color.a, 255);
}

TEST_F(RadialGradientTest, ArraysAreReusedWhileTheCountsStay) {
  RadialGradient& disc = Make({100, 100});
  disc.mesh();
  const engine::ui::UIVertex* kept = disc.Vertices().data();
  // A new colour leaves the counts at 41 vertices and 120 indices, so Resize() has nothing to do.
  disc.SetColor(engine::Color(1, 0, 0, 1));
  disc.mesh();
  EXPECT_EQ(disc.Vertices().data(), kept);
  disc.sliceCount = 8;
  disc.SetVerticesDirty();
  // Eight slices with one ring need 8 + 1 vertices, so this time the array is resized.
  EXPECT_EQ(disc.mesh().vertices.size(), 9u);
}

}  // namespace
}  // namespace Core::Gui
