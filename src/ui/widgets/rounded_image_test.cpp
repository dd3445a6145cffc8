#include "ui/widgets/rounded_image.h"

#include <gtest/gtest.h>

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
    image.mesh();
    EXPECT_EQ(image.CornerVerts()[0], c.count) << c.radius;
  }
}

TEST_F(RoundedImageTest, ARadiusMakesRoomOnItsEdgesAndIsCappedByTheSmallerSide) {
  RoundedImage& image = Make({50, 100});
  image.DoSecondaryAdjustments({{RoundedImage::Corner::TopRight, 30}});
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
  EXPECT_EQ(vertices[image.GetCornerVertexIndex(2)].position, engine::Vector3(50, -20, 0));
  EXPECT_EQ(vertices[0].uv0, engine::Vector2(0, 1));
}

TEST(GuiUtilsTest, AQuadRunsBottomLeftClockwiseWithTheDefaultUvs) {
  engine::ui::VertexHelper vh;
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
