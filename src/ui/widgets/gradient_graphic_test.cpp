/*
 * Checks the vertices, colours and indices that a gradient graphic puts into its mesh, and the
 * loading of gradients from scene data. Most tests build one graphic on a canvas, set its fields
 * and read the mesh back; the last builds a scene from JSON, where a valid gradient must arrive
 * complete and a malformed one must be reported and left unset.
 */
#include "ui/widgets/gradient_graphic.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "foundation/argument_exception.h"
#include "tests/support/ui_test_scene.h"
#include "ui/widgets/radial_gradient.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

class GradientGraphicTest : public testing_support::UiTest {
 protected:
  // The rectangle is 100 by 40 around its own origin, so vertices lie at x -50 or 50 and, at the
  // ends of a vertical gradient, at y -20 or 20.
  GradientGraphic& Make() {
    engine::ui::RectTransform& rect =
        UiBuilder::Rect("Gradient", UiBuilder::Canvas().Owner(), {0, 0}, {100, 40});
    return *rect.Owner().AddComponent<GradientGraphic>();
  }
};

TEST_F(GradientGraphicTest, RowsOrColumnsPerStopByOrientationAndFlip) {
  struct Vertex {
    engine::Vector2 position, uv;
    // The default gradient runs from white to black, so one channel is enough to tell which stop
    // coloured a vertex.
    std::uint8_t red;
  };
  struct Case {
    GradientGraphic::Orientation orientation;
    bool flip;
    std::vector<Vertex> vertices;
  };
  // The default gradient: white at 0 to black at 1.
  const Case cases[] = {
      {GradientGraphic::Orientation::Vertical,
       false,
       {{{-50, 20}, {0, 0}, 255},
        {{50, 20}, {1, 0}, 255},
        {{-50, -20}, {0, 1}, 0},
        {{50, -20}, {1, 1}, 0}}},
      {GradientGraphic::Orientation::Vertical,
       true,
       {{{-50, -20}, {0, 0}, 255},
        {{50, -20}, {1, 0}, 255},
        {{-50, 20}, {0, 1}, 0},
        {{50, 20}, {1, 1}, 0}}},
      {GradientGraphic::Orientation::Horizontal,
       false,
       {{{-50, -20}, {0, 0}, 255},
        {{-50, 20}, {0, 1}, 255},
        {{50, -20}, {1, 0}, 0},
        {{50, 20}, {1, 1}, 0}}},
      {GradientGraphic::Orientation::Horizontal,
       true,
       {{{50, -20}, {0, 0}, 255},
        {{50, 20}, {0, 1}, 255},
        {{-50, -20}, {1, 0}, 0},
        {{-50, 20}, {1, 1}, 0}}},
  };
  GradientGraphic& graphic = Make();
  for (const Case& c : cases) {
    // Numbers the cases 0 to 3; the flipped horizontal one is 1 * 2 + 1 = 3.
    SCOPED_TRACE(static_cast<int>(c.orientation) * 2 + c.flip);
    graphic.orientation = c.orientation;
    graphic.flipDirection = c.flip;
    // The same graphic serves all cases and its fields are plain, so without this call the mesh of
    // the previous case could remain.
    graphic.SetVerticesDirty();
    const engine::ui::UiMesh& mesh = graphic.mesh();
    ASSERT_EQ(mesh.vertices.size(), c.vertices.size());
    for (std::size_t i = 0; i < c.vertices.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(engine::Vector2(mesh.vertices[i].position), c.vertices[i].position);
      EXPECT_EQ(mesh.vertices[i].uv0, c.vertices[i].uv);
      EXPECT_EQ(mesh.vertices[i].color.r, c.vertices[i].red);
    }
    // Flipping and turning move the vertices but not their order in the strip, so the indices are
    // the same in each case.
    EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 1, 2, 3}));
  }
  ASSERT_TRUE(graphic.gradient.has_value());  // the default was kept
}

TEST_F(GradientGraphicTest, EachStopIsARowAndTheOverrideColourKeepsTheAlphas) {
  GradientGraphic& graphic = Make();
  // The colour keys at 0 and 1 and the alpha keys at 0, 0.5 and 1 merge into three stops: 0, 50
  // and 100. That makes 6 vertices and 4 triangles, hence 12 indices.
  graphic.gradient =
      engine::Gradient({{engine::Color(1, 0, 0, 1), 0}, {engine::Color(0, 0, 1, 1), 1}},
                       {{1, 0}, {0.5f, 0.5f}, {0, 1}});
  graphic.SetOverrideColor(engine::Color(0, 1, 0, 1));
  graphic.SetUseOverrideColor(true);
  const engine::ui::UiMesh& mesh = graphic.mesh();
  ASSERT_EQ(mesh.vertices.size(), 6u);
  EXPECT_EQ(mesh.vertices[2].position.y, 0);  // stop 50 halfway down
  // Vertices 2 and 3 belong to the middle stop. Its alpha of 0.5 becomes 127.5 of 255, rounded to
  // 128, although the override colour itself is opaque.
  EXPECT_EQ(mesh.vertices[2].color, (engine::Color32{0, 255, 0, 128}));
  EXPECT_EQ(mesh.vertices[4].color.a, 0);
  EXPECT_EQ(mesh.indices.size(), 12u);
  EXPECT_EQ(GradientGraphic::CreateIndicesList(3),
            (std::vector<int>{0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5}));
}

TEST_F(GradientGraphicTest, AnUnknownOrientationIsAnError) {
  GradientGraphic& graphic = Make();
  graphic.orientation = static_cast<GradientGraphic::Orientation>(7);
  // The exception comes from filling the mesh, so the vertices must be dirty for Rebuild to reach
  // it.
  graphic.SetVerticesDirty();
  EXPECT_THROW(graphic.Rebuild(), ArgumentOutOfRangeException);
}

TEST_F(GradientGraphicTest, ScenesSetTheGradientAndABadOneIsLoggedNotApplied) {
  // The first colour has three components and the second four, so both forms are read. The bad
  // gradient has a number where a list of keys belongs.
  auto doc = nlohmann::json::parse(R"({"objects": [
    {"name": "Good", "components": [{"type": "Engine.UI.RectTransform"},
      {"type": "Core.Gui.GradientGraphic", "fields": {"orientation": 1, "gradient": {
        "colorKeys": [{"color": [1, 0, 0], "time": 0}, {"color": [0, 0, 1, 1], "time": 1}],
        "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0.5, "time": 0.5}, {"alpha": 0, "time": 1}]
      }}}]},
    {"name": "Bad", "components": [{"type": "Engine.UI.RectTransform"},
      {"type": "Core.Gui.RadialGradient", "fields": {"gradient": {"colorKeys": 3}}}]}]})");
  // The capture has to exist before the scene is built, because the warning is logged during the
  // build.
  testsupport::LogCapture log;
  // The build succeeds even though one field is malformed: only that field is skipped.
  ASSERT_TRUE(engine::SceneFile::Build(engine::Scenes::CreateScene("Gradients"), doc, "g.json"));
  auto* good = engine::Scenes::Find("Good")->GetComponent<GradientGraphic>();
  ASSERT_TRUE(good->gradient.has_value());
  EXPECT_EQ(good->orientation, GradientGraphic::Orientation::Horizontal);
  const AlphaColor::Table stops = AlphaColor::CreateDictionaryFromGradient(*good->gradient);
  ASSERT_EQ(stops.size(), 3u);
  // Key 50 comes from the alpha key at time 0.5; no colour key lies there.
  EXPECT_FLOAT_EQ(stops.at(50)->GetColor().a, 0.5f);
  auto* bad = engine::Scenes::Find("Bad")->GetComponent<RadialGradient>();
  EXPECT_FALSE(bad->gradient.has_value());
  EXPECT_GE(log.Count(engine::LogLevel::Warning, "gradient"), 1);
}

}  // namespace
}  // namespace Core::Gui
