/*
 * Checks the mesh that TiledImage builds for a 100 x 100 rectangle, and the sizing arithmetic
 * behind it. The first two tests set a tiling or offset and read back mesh(), reduced to column
 * widths and u ranges or to a vertex count; the last calls CalculateSize directly. Expected values
 * are in rectangle units and in fractions of a tile.
 */
#include "ui/widgets/tiled_image.h"

#include <gtest/gtest.h>

#include "tests/support/ui_test_scene.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

class TiledImageTest : public testing_support::UiTest {
 protected:
  TiledImage& Make() {
    // The pivot at (0, 0) puts local zero at the rectangle's lower left corner, so the first row
    // starts at y 0, which FirstRow depends on.
    engine::ui::RectTransform& rect =
        UiBuilder::Rect("Tiled", UiBuilder::Canvas().Owner(), {0, 0}, {100, 100});
    rect.SetPivot({0, 0});
    return *rect.Owner().AddComponent<TiledImage>();
  }
  struct Column {
    float width, uA, uB;
  };
  // The first row's tiles, left to right.
  static std::vector<Column> FirstRow(const engine::ui::UiMesh& mesh) {
    std::vector<Column> out;
    // Each tile is four vertices, with q and q + 2 at opposite corners. Adding 3 on the left
    // avoids unsigned wrap-around on an empty mesh.
    for (std::size_t q = 0; q + 3 < mesh.vertices.size(); q += 4) {
      if (mesh.vertices[q].position.y != 0) break;
      out.push_back({mesh.vertices[q + 2].position.x - mesh.vertices[q].position.x,
                     mesh.vertices[q].uv0.x, mesh.vertices[q + 2].uv0.x});
    }
    return out;
  }
};

TEST_F(TiledImageTest, ColumnsByTilingAndOffset) {
  struct Case {
    const char* name;
    engine::Vector2 tiling, offset;
    std::vector<Column> columns;
  };
  // A tiling of 2.5 makes tiles 100 / 2.5 = 40 wide, leaving 20 for half a tile. With tiling 2 and
  // offset 0.25 the row opens with the last quarter of a 50 wide tile (12.5, u from 0.75), then
  // one whole tile, then 37.5.
  const Case cases[] = {
      {"a half tile at the end", {2.5f, 1}, {0, 0}, {{40, 0, 1}, {40, 0, 1}, {20, 0, 0.5f}}},
      {"a shifted pattern adds a column",
       {2, 1},
       {0.25f, 0},
       {{12.5f, 0.75f, 1}, {50, 0, 1}, {37.5f, 0, 0.75f}}},
      {"only the fraction of the offset counts",
       {2, 1},
       {1.25f, 0},
       {{12.5f, 0.75f, 1}, {50, 0, 1}, {37.5f, 0, 0.75f}}},
      {"a negative tiling is its absolute value", {-2, 1}, {0, 0}, {{50, 0, 1}, {50, 0, 1}}},
      {"a zero tiling shows a sliver", {0, 1}, {0, 0}, {{100, 0, 0.0001f}}},
  };
  TiledImage& image = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image.SetTiling(c.tiling);
    image.SetOffset(c.offset);
    const std::vector<Column> columns = FirstRow(image.mesh());
    ASSERT_EQ(columns.size(), c.columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(columns[i].width, c.columns[i].width, 1e-3f);
      EXPECT_NEAR(columns[i].uA, c.columns[i].uA, 1e-5f);
      EXPECT_NEAR(columns[i].uB, c.columns[i].uB, 1e-5f);
    }
  }
}

TEST_F(TiledImageTest, ATilingBeyondTheVertexLimitDrawsNothing) {
  TiledImage& image = Make();
  // 100 x 100 tiles at four vertices each make 40,000 vertices, which still draw; 200 x 100 would
  // make 80,000. The larger tilings exceed what an integer tile count can hold.
  image.SetTiling({100, 100});
  EXPECT_EQ(image.mesh().vertices.size(), 100u * 100u * 4u);
  EXPECT_FALSE(image.IsTilingTooFine());
  for (engine::Vector2 tiling :
       {engine::Vector2(200, 100), engine::Vector2(1e9f, 1e9f), engine::Vector2(3.4e38f, 2)}) {
    SCOPED_TRACE(tiling.x);
    image.SetTiling(tiling);
    EXPECT_TRUE(image.mesh().vertices.empty());
    EXPECT_TRUE(image.IsTilingTooFine());
  }
}

TEST_F(TiledImageTest, AShiftedPatternOnAShortAxisStillFitsTheRectangle) {
  float uvA = 0, uvB = 0;
  // The count is passed in and read back. Here the u range starts at 1 - 0.75 = 0.25 and spans 10
  // / 100 of a tile, ending at 0.35.
  int count = 1;
  // A quarter shift of a tile longer than the image: one tile, the image's length.
  const float length = TiledImage::CalculateSize(10, 10, 100, 0.75f, count, 0, 0, uvA, uvB);
  EXPECT_FLOAT_EQ(length, 10);
  EXPECT_EQ(count, 1);
  EXPECT_FLOAT_EQ(uvA, 0.25f);
  EXPECT_FLOAT_EQ(uvB, 0.35f);
  // A negative shift counts from the other end.
  count = 1;
  // Of a 50 long tile, 0.75 remains: 37.5. The count goes in as 1 and comes back as 2.
  EXPECT_FLOAT_EQ(TiledImage::CalculateSize(100, 100, 50, -0.25f, count, 0, 0, uvA, uvB), 37.5f);
  EXPECT_EQ(count, 2);
}

}  // namespace
}  // namespace Core::Gui
