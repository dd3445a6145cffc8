#include "ui/widgets/box_shadow.h"

#include <gtest/gtest.h>

#include "tests/support/ui_test_scene.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

class BoxShadowTest : public testing_support::UiTest {
 protected:
  // A centred element, so its local rectangle runs from -size/2 to size/2.
  BoxShadow& Make(engine::Vector2 size) {
    engine::ui::RectTransform& rect =
        UiBuilder::Rect("Shadow", UiBuilder::Canvas().Owner(), {0, 0}, size);
    BoxShadow& shadow = *rect.Owner().AddComponent<BoxShadow>();
    shadow.SetColor(engine::Color(0, 0, 0, 0.5f));
    return shadow;
  }
  static engine::Vector2 At(const engine::ui::UiMesh& mesh, int i) {
    return {mesh.vertices.at(i).position.x, mesh.vertices.at(i).position.y};
  }
};

void ExpectNear(engine::Vector2 actual, engine::Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST_F(BoxShadowTest, TheBlurredMeshMatchesItsVertexTable) {
  BoxShadow& shadow = Make({100, 40});
  shadow.SetOffset({0, 0});
  const engine::ui::UiMesh& mesh = shadow.mesh();
  ASSERT_EQ(mesh.vertices.size(), 24u);
  ASSERT_EQ(mesh.indices.size(), 72u + 6u);
  // Inner rectangle (-45, -15)..(45, 15); outer (-55, -25)..(55, 25); arcs of radius 10 around
  // the inner corners, each turning clockwise through its quarter.
  struct Row {
    int index;
    engine::Vector2 position;
    std::uint8_t alpha;
  };
  const Row rows[] = {
      {0, {-45, 15}, 128}, {1, {-55, 15}, 0},     {5, {-45, 25}, 0},    {6, {45, 15}, 128},
      {7, {45, 25}, 0},    {11, {55, 15}, 0},     {12, {45, -15}, 128}, {13, {55, -15}, 0},
      {17, {45, -25}, 0},  {18, {-45, -15}, 128}, {19, {-45, -25}, 0},  {23, {-55, -15}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    ExpectNear(At(mesh, row.index), row.position);
    EXPECT_EQ(mesh.vertices[row.index].color.a, row.alpha);
  }
  // Inner vertices are placed in the outer rectangle's texture space; the rim has none.
  EXPECT_NEAR(mesh.vertices[0].uv0.x, 10.0f / 110.0f, 1e-5f);
  EXPECT_NEAR(mesh.vertices[0].uv0.y, 0.8f, 1e-5f);
  EXPECT_EQ(mesh.vertices[3].uv0, engine::Vector2(0, 0));

  // The first corner's fan and strip, the last corner's wrap to the first, then the centre.
  const std::vector<int> firstCorner(mesh.indices.begin(), mesh.indices.begin() + 18);
  EXPECT_EQ(firstCorner, (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 7, 0, 7, 6}));
  const std::vector<int> tail(mesh.indices.begin() + 66, mesh.indices.end());
  EXPECT_EQ(tail, (std::vector<int>{18, 23, 1, 18, 1, 0, 0, 6, 18, 18, 6, 12}));

  shadow.SetFillCenter(false);
  EXPECT_EQ(shadow.mesh().indices.size(), 72u);
}

TEST_F(BoxShadowTest, WithoutBlurOneQuadOfTheSpreadOutlineIsDrawnWhateverTheFill) {
  for (bool fill : {true, false}) {
    SCOPED_TRACE(fill);
    BoxShadow& shadow = Make({100, 40});
    shadow.SetBlur(0);
    shadow.SetSpread(2);
    shadow.SetOffset({0, 3});  // three units lower
    shadow.SetFillCenter(fill);
    const engine::ui::UiMesh& mesh = shadow.mesh();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    ExpectNear(At(mesh, 0), {52, 19});    // top-right
    ExpectNear(At(mesh, 1), {52, -25});   // bottom-right
    ExpectNear(At(mesh, 2), {-52, -25});  // bottom-left
    ExpectNear(At(mesh, 3), {-52, 19});   // top-left
    EXPECT_EQ(mesh.vertices[0].uv0, engine::Vector2(1, 1));
    EXPECT_EQ(mesh.vertices[2].uv0, engine::Vector2(0, 0));
    EXPECT_EQ(mesh.vertices[0].color.a, 128);
    engine::Engine::DestroyImmediate(&shadow.Owner());
  }
}

TEST_F(BoxShadowTest, SquareCornersWithoutRoundingAndTheBlurIsClampedToHalfTheSize) {
  BoxShadow& shadow = Make({40, 60});
  shadow.SetOffset({0, 0});
  shadow.SetCornerRounding(2);
  EXPECT_FLOAT_EQ(shadow.CornerRounding(), 1);
  shadow.SetCornerRounding(0);
  shadow.SetBlur(50);
  const engine::ui::UiMesh& mesh = shadow.mesh();
  EXPECT_FLOAT_EQ(shadow.Blur(), 20);  // written back by the rebuild
  // Outer rectangle: the element grown by the blur; every arc sits on its corner.
  for (int j = 1; j <= 5; ++j) ExpectNear(At(mesh, j), {-40, 50});
  for (int j = 13; j <= 17; ++j) ExpectNear(At(mesh, j), {40, -50});
}

TEST_F(BoxShadowTest, SettersRedrawOnlyOnAChange) {
  BoxShadow& shadow = Make({100, 40});
  shadow.mesh();
  const int built = shadow.rebuildCount();
  shadow.SetOffset(shadow.Offset());
  shadow.SetBlur(shadow.Blur());
  shadow.SetSpread(shadow.Spread());
  shadow.SetFillCenter(shadow.FillCenter());
  shadow.SetCornerRounding(shadow.CornerRounding());
  shadow.mesh();
  EXPECT_EQ(shadow.rebuildCount(), built);
  shadow.SetSpread(4);
  shadow.mesh();
  EXPECT_EQ(shadow.rebuildCount(), built + 1);
  // The colour always redraws.
  shadow.SetColor(shadow.Color());
  shadow.mesh();
  EXPECT_EQ(shadow.rebuildCount(), built + 2);
}

}  // namespace
}  // namespace Core::Gui
