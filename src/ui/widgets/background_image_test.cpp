/*
 * Checks the geometry and texture coordinates that each sizing rule produces, the limits of tiling
 * and what does or does not cause a rebuild. Tests make an image of known rectangle and texture
 * size, set a rule, and read the mesh back, which brings it up to date first. Single-quad rules
 * are compared by their bounds, tiling by the index of single vertices.
 */
#include "ui/widgets/background_image.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/argument_exception.h"
#include "tests/support/ui_test_scene.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;
using Sizing = BackgroundImage::SizingType;

class BackgroundImageTest : public testing_support::UiTest {
 protected:
  BackgroundImage& Make(engine::Vector2 size, int tw, int th) {
    engine::ui::RectTransform& rect =
        UiBuilder::Rect("Background", UiBuilder::Canvas().Owner(), {0, 0}, size);
    rect.SetPivot({0, 0});  // local rectangle from (0, 0)
    BackgroundImage& image = *rect.Owner().AddComponent<BackgroundImage>();
    auto texture = std::make_shared<engine::Texture2D>(tw, th);
    texture->SetName("picture");
    image.SetTexture(texture);
    return image;
  }
  struct Bounds {
    engine::Rect geometry;
    float uMin, uMax, vMin, vMax;
  };
  static Bounds Of(const engine::ui::UiMesh& mesh) {
    // Starts from reversed extremes so that the first vertex replaces them all; a mesh without
    // vertices would keep them.
    Bounds b{{}, 1e9f, -1e9f, 1e9f, -1e9f};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& v : mesh.vertices) {
      x0 = std::min(x0, v.position.x);
      y0 = std::min(y0, v.position.y);
      x1 = std::max(x1, v.position.x);
      y1 = std::max(y1, v.position.y);
      b.uMin = std::min(b.uMin, v.uv0.x);
      b.uMax = std::max(b.uMax, v.uv0.x);
      b.vMin = std::min(b.vMin, v.uv0.y);
      b.vMax = std::max(b.vMax, v.uv0.y);
    }
    b.geometry = engine::Rect::MinMax(x0, y0, x1, y1);
    return b;
  }
};

TEST_F(BackgroundImageTest, AWidePictureInASquareBySizingRule) {
  struct Case {
    Sizing sizing;
    engine::Rect geometry;
    float uMin, uMax, vMin, vMax;
  };
  // The picture is twice as wide as the square, so the scales are 0.5 across and 1 down. Covering
  // therefore uses scale 1, the picture's own size, which is why Center and BestFitClipping expect
  // the same result here.
  const Case cases[] = {
      {Sizing::Center, {0, 0, 100, 100}, 0.25f, 0.75f, 0, 1},
      {Sizing::Stretch, {0, 0, 100, 100}, 0, 1, 0, 1},
      {Sizing::BestFitNoClipping, {0, 25, 100, 50}, 0, 1, 0, 1},
      {Sizing::BestFitClipping, {0, 0, 100, 100}, 0.25f, 0.75f, 0, 1},
  };
  BackgroundImage& image = Make({100, 100}, 200, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.sizing));
    image.SetSizing(c.sizing);
    const engine::ui::UiMesh& mesh = image.mesh();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    const Bounds b = Of(mesh);
    EXPECT_EQ(b.geometry, c.geometry);
    EXPECT_FLOAT_EQ(b.uMin, c.uMin);
    EXPECT_FLOAT_EQ(b.uMax, c.uMax);
    EXPECT_FLOAT_EQ(b.vMin, c.vMin);
    EXPECT_FLOAT_EQ(b.vMax, c.vMax);
    EXPECT_FALSE(image.IsTextureTooSmallForTiling());
  }
  // Corners run bottom-left, top-left, top-right, bottom-right.
  EXPECT_EQ(BackgroundImage::GetUVs(1, 2, 3, 4)[1], engine::Vector2(1, 4));
  EXPECT_EQ(BackgroundImage::GetRectVertices({0, 0, 2, 3})[3], engine::Vector2(2, 0));
}

TEST_F(BackgroundImageTest, TilingLaysRowsUpwardsAndCutsTheLastColumnAndRow) {
  BackgroundImage& image = Make({100, 100}, 30, 30);
  image.SetSizing(Sizing::Tile);
  const engine::ui::UiMesh& mesh = image.mesh();
  // 100 / 30 rounds up to 4 columns and 4 rows, with four vertices for each tile.
  ASSERT_EQ(mesh.vertices.size(), 16u * 4u);
  // The first tile at the bottom-left, full size; the fourth ends the row 10 units wide.
  EXPECT_EQ(engine::Vector2(mesh.vertices[0].position), engine::Vector2(0, 0));
  EXPECT_EQ(engine::Vector2(mesh.vertices[2].position), engine::Vector2(30, 30));
  // Vertex 3 * 4 + 2 is the top-right corner of the fourth tile, as tiles are stored row by row
  // with four corners each.
  EXPECT_EQ(engine::Vector2(mesh.vertices[3 * 4 + 2].position), engine::Vector2(100, 30));
  EXPECT_NEAR(mesh.vertices[3 * 4 + 2].uv0.x, 1.0f / 3, 1e-5f);
  EXPECT_EQ(mesh.vertices[3 * 4 + 2].uv0.y, 1);
  // The second row starts at the left, one tile higher; the top row is 10 high.
  EXPECT_EQ(engine::Vector2(mesh.vertices[4 * 4].position), engine::Vector2(0, 30));
  // Tile 15 is the last one, cut both ways, so its texture also ends at 10 / 30 of the height.
  EXPECT_NEAR(mesh.vertices[15 * 4 + 2].uv0.y, 1.0f / 3, 1e-5f);
  EXPECT_EQ(engine::Vector2(mesh.vertices[15 * 4 + 2].position), engine::Vector2(100, 100));
}

TEST_F(BackgroundImageTest, TilingGivesUpBeyondTheVertexLimitWithoutAllocating) {
  struct Case {
    engine::Vector2 rect;
    int tw, th;
    bool drawn;
    std::size_t vertices;
  };
  // The first case needs 100 x 70 x 4 = 28000 vertices and is drawn; the second needs 200 x 100 x
  // 4 = 80000, above the limit of 65000.
  const Case cases[] = {
      {{1000, 700}, 10, 10, true, 28000},
      {{2000, 1000}, 10, 10, false, 0},
      // Tile counts whose product no longer fits an int (times four it wraps to 0 in 32 bits),
      // and empty textures.
      {{32768, 32768}, 1, 1, false, 0},
      {{100000, 100000}, 1, 1, false, 0},
      {{2000, 1000}, 0, 10, false, 0},
      {{2000, 1000}, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect.x + c.tw + c.th);
    BackgroundImage& image = Make(c.rect, c.tw, c.th);
    image.SetSizing(Sizing::Tile);
    EXPECT_EQ(image.mesh().vertices.size(), c.vertices);
    EXPECT_EQ(image.IsTextureTooSmallForTiling(), !c.drawn);
    // Another rule clears the flag again.
    image.SetSizing(Sizing::Stretch);
    // The flag changes only while the mesh is rebuilt, so the mesh has to be read before the
    // check.
    image.mesh();
    EXPECT_FALSE(image.IsTextureTooSmallForTiling());
    // Removes this background before the next case makes its own.
    engine::Engine::DestroyImmediate(&image.Owner());
  }
}

TEST_F(BackgroundImageTest, TheSameTextureOrANullSpriteChangesNothing) {
  BackgroundImage& image = Make({100, 100}, 200, 100);
  image.mesh();
  // Taken after the first build, so the later counts show only what the calls below cause.
  const int built = image.rebuildCount();
  image.SetTexture(image.Texture());
  image.mesh();
  EXPECT_EQ(image.rebuildCount(), built);
  const engine::Texture2DPtr kept = image.Texture();
  image.SetOverrideSprite(nullptr);
  // The sprite is null, but the texture set by the fixture must stay.
  EXPECT_EQ(image.Texture(), kept);

  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "logo";
  sprite->rect = engine::Rect(0, 0, 64, 32);
  image.SetOverrideSprite(sprite);
  // The sprite has no texture name, so its own name stands in, and its rectangle gives the size.
  EXPECT_EQ(image.mainTextureName(), "logo");
  EXPECT_EQ(image.mainTextureSize(), engine::Vector2(64, 32));
  image.mesh();
  // Neither the same texture nor the null sprite added a rebuild; the logo accounts for the single
  // one.
  EXPECT_EQ(image.rebuildCount(), built + 1);

  image.SetTexture(nullptr);
  // With the texture gone and no material naming another, the name comes from the base class.
  EXPECT_EQ(image.mainTextureName(), "white");
}

TEST_F(BackgroundImageTest, AnUnknownSizingIsAnError) {
  BackgroundImage& image = Make({100, 100}, 10, 10);
  // The rules run from 0 to 4. The setter accepts 9 without complaint, and the error comes from
  // the rebuild.
  image.SetSizing(static_cast<Sizing>(9));
  EXPECT_THROW(image.Rebuild(), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace Core::Gui
