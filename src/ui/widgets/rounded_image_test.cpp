/*
 * Builds rounded images in a UI test scene and checks their meshes, radii and fit, then checks the
 * quad helper on its own. The image tests get their image from Make, change radii or public
 * fields, and read mesh() to see the result. Fields such as fillCenter and preserveAspectMode are
 * written directly, so SetVerticesDirty has to come between such a change and the next look at the
 * mesh. Expected positions are local to a rectangle whose pivot decides where zero lies.
 */
#include "ui/widgets/rounded_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "tests/support/ui_test_scene.h"
#include "ui/widgets/gui_utils.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

class RoundedImageTest : public testing_support::UiTest {
 protected:
  RoundedImage& Make(engine::Vector2 size) {
    engine::ui::RectTransform& rect =
        UiBuilder::Rect("Rounded", UiBuilder::Canvas().Owner(), {0, 0}, size);
    return *rect.Owner().AddComponent<RoundedImage>();
  }
};

TEST_F(RoundedImageTest, TheMeshHasAFanPerCornerAndStripsBetween) {
  RoundedImage& image = Make({100, 40});
  const engine::ui::UiMesh& filled = image.mesh();
  // 32 is four corners of 8 vertices, one more than the 7 that CornerVerts starts with.
  // GetIndexCount gives 3 * 32 = 96 indices, plus 6 for the centre quad.
  EXPECT_EQ(filled.vertices.size(), 32u);
  EXPECT_EQ(filled.indices.size(), 96u + 6u);
  image.fillCenter = false;
  image.SetVerticesDirty();
  EXPECT_EQ(image.mesh().indices.size(), 96u);
  // Every triangle refers to vertices of the mesh.
  for (int index : image.mesh().indices) EXPECT_LT(index, 32);
  // The vertices carry the graphic's colour and the tangent the utilities give.
  EXPECT_EQ(image.mesh().vertices[5].tangent, GuiUtils::s_defaultTangent);
}

TEST_F(RoundedImageTest, ArcCountsGrowWithTheRadiusRoundingHalvesToEven) {
  struct Case {
    float radius;
    int count;
  } cases[] = {{6, 7}, {74, 7}, {75, 8}, {85, 8}, {95, 10}};
  RoundedImage& image = Make({400, 400});
  for (const Case& c : cases) {
    image.DoSecondaryAdjustments({{RoundedImage::Corner::TopLeft, c.radius}});
    image.SetVerticesDirty();
    // Called for its effect: the rebuild brings the corner counts in line with the new radius
    // before they are read.
    image.mesh();
    EXPECT_EQ(image.CornerVerts()[0], c.count) << c.radius;
  }
}

TEST_F(RoundedImageTest, ARadiusMakesRoomOnItsEdgesAndIsCappedByTheSmallerSide) {
  RoundedImage& image = Make({50, 100});
  image.DoSecondaryAdjustments({{RoundedImage::Corner::TopRight, 30}});
  // The top edge is 50 wide, so a left radius of 30 leaves 50 - 30 = 20 for the right one.
  image.SetTopLeftRounding(30);
  EXPECT_FLOAT_EQ(image.TopLeftRounding(), 30);
  EXPECT_FLOAT_EQ(image.TopRightRounding(), 20);
  image.SetBottomRightRounding(500);
  EXPECT_FLOAT_EQ(image.BottomRightRounding(), 50);

  image.DoSecondaryAdjustments({{RoundedImage::Corner::BottomLeft, 10}});
  image.SetUniformRounding(10);  // bottom-left already 10: nothing changes
  EXPECT_FLOAT_EQ(image.TopLeftRounding(), 30);
}

TEST_F(RoundedImageTest, ZeroRadiiPutTheCornersOnTheRectangle) {
  RoundedImage& image = Make({100, 40});
  image.SetUniformRounding(0);
  const auto& vertices = image.mesh().vertices;
  EXPECT_EQ(vertices[0].position, engine::Vector3(-50, 20, 0));
  // Index 2 is BottomRight in the Corner order, hence half the width to the right and half the
  // height down.
  EXPECT_EQ(vertices[image.GetCornerVertexIndex(2)].position, engine::Vector3(50, -20, 0));
  EXPECT_EQ(vertices[0].uv0, engine::Vector2(0, 1));
}

TEST_F(RoundedImageTest, AFittedTextureShrinksTheGeometryOrIsCroppedToCoverIt) {
  RoundedImage& image = Make({100, 100});
  auto wide = std::make_shared<engine::Sprite>();
  wide->rect = engine::Rect(0, 0, 200, 100);
  image.SetSprite(wide);
  image.SetUniformRounding(0);
  auto bounds = [&] {
    image.SetVerticesDirty();
    // The limits start inverted, so the first vertex replaces them all.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    float uvMin = 1, uvMax = 0;
    for (const auto& v : image.mesh().vertices) {
      x0 = std::min(x0, v.position.x);
      y0 = std::min(y0, v.position.y);
      x1 = std::max(x1, v.position.x);
      y1 = std::max(y1, v.position.y);
      uvMin = std::min({uvMin, v.uv0.x, v.uv0.y});
      uvMax = std::max({uvMax, v.uv0.x, v.uv0.y});
    }
    const engine::Rect r = engine::Rect::MinMax(x0, y0, x1, y1);
    return std::make_tuple(r, uvMin, uvMax);
  };
  image.preserveAspectMode = RoundedImage::PreserveAspectMode::NoClipping;
  image.rectTransform().SetPivot({0, 0});
  auto [bottom, lo, hi] = bounds();
  // The 200 by 100 texture is halved to fit a width of 100, giving a height of 50. Centring it
  // below leaves (100 - 50) / 2 = 25 underneath.
  EXPECT_EQ(bottom, engine::Rect(0, 0, 100, 50));  // at the bottom, by the pivot
  image.usePivotOffset = false;
  EXPECT_EQ(std::get<0>(bounds()), engine::Rect(0, 25, 100, 50));  // centred
  EXPECT_FLOAT_EQ(image.MaxRounding(), 50);

  image.preserveAspectMode = RoundedImage::PreserveAspectMode::Clipping;
  auto [whole, uvLow, uvHigh] = bounds();
  EXPECT_EQ(whole, engine::Rect(0, 0, 100, 100));
  EXPECT_GE(uvLow, 0);
  EXPECT_LE(uvHigh, 1);
  (void)lo;
  (void)hi;
}

TEST(GuiUtilsTest, AQuadRunsBottomLeftClockwiseWithTheDefaultUvs) {
  engine::ui::VertexHelper vh;
  // The arguments run left, top, right, bottom. Both triangles share the diagonal from vertex 0 to
  // vertex 2.
  GuiUtils::DrawQuad(-1, 2, 3, -4, vh, engine::Color::Red());
  ASSERT_EQ(vh.currentVertCount(), 4);
  EXPECT_EQ(vh.vertices()[0].position, engine::Vector3(-1, -4, 0));
  EXPECT_EQ(vh.vertices()[2].position, engine::Vector3(3, 2, 0));
  EXPECT_EQ(vh.vertices()[1].uv0, engine::Vector2(0, 1));
  EXPECT_EQ(vh.indices(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(vh.vertices()[3].color, (engine::Color32{255, 0, 0, 255}));
}

}  // namespace
}  // namespace Core::Gui
