/*
 * Checks the callout band by running whole frames and reading back its vertices, mesh and rebuild
 * count. Pin() builds the panel and the callout, so it comes first in each test; settings are then
 * changed and Frames() lets LateUpdate react. Screen-mode vertices are projected back to pixels,
 * which allows expected values to be written as screen points. The remaining tests cover hiding,
 * fading, disabling, a missing camera or canvas, and pins out of view.
 */
#include "ui/widgets/map_pin.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/ui_test_scene.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

// On an 800 x 600 screen, a camera at the origin looking along +z and an overlay canvas, so the
// panel's screen rectangle is its world rectangle.
class MapPinTest : public testing_support::UiTest {
 protected:
  // The pin sits straight ahead of the camera, so it projects to the screen's middle, (400, 300),
  // until a test moves it.
  void SetUp() override {
    UiTest::SetUp();
    camera = engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>();
    canvas = &UiBuilder::Canvas();
    pin = engine::SceneObject::Create("Pin");
    pin->GetTransform().SetPosition({0, 0, 10});
  }
  // A panel of that size centred at that screen point.
  MapPin& Pin(engine::Vector2 centre, engine::Vector2 size) {
    // Positions on the canvas count from its centre, hence the subtraction of half the screen
    // size.
    panel = &UiBuilder::Rect("Panel", canvas->Owner(), centre - engine::Vector2{400, 300}, size);
    engine::SceneObject* object = engine::SceneObject::Create("Callout");
    // The callout is an object of its own beside the canvas, with the filter and renderer the pin
    // looks up on its owner.
    object->AddComponent<engine::MeshFilter>();
    renderer = object->AddComponent<engine::MeshRenderer>();
    mapPin = object->AddComponent<MapPin>();
    mapPin->_cameraRef = camera;
    mapPin->_rectTarget = panel;
    mapPin->_pinPoint = pin;
    return *mapPin;
  }
  // The band's vertices back on screen.
  engine::Vector2 OnScreen(int index) const {
    // Undoes the ScreenToWorldPoint step of the screen band; of use only after a frame has built
    // the vertices.
    const engine::Vector3 p =
        camera->WorldToScreenPoint(mapPin->Vertices()[static_cast<std::size_t>(index)]);
    return {p.x, p.y};
  }
  void ExpectOnScreen(int index, engine::Vector2 expected) const {
    const engine::Vector2 p = OnScreen(index);
    // The way to world space and back costs some float precision, hence a tolerance of a hundredth
    // of a pixel.
    EXPECT_NEAR(p.x, expected.x, 1e-2) << "vertex " << index;
    EXPECT_NEAR(p.y, expected.y, 1e-2) << "vertex " << index;
  }
  engine::Camera* camera = nullptr;
  engine::ui::Canvas* canvas = nullptr;
  engine::SceneObject* pin = nullptr;
  engine::ui::RectTransform* panel = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  MapPin* mapPin = nullptr;
};

TEST_F(MapPinTest, APinBelowAndLeftOfAWidePanelMeetsItsBottomEdgeOrTheForcedSide) {
  // Panel from (200, 270) to (600, 330); the pin at screen point (160, 180).
  Pin({400, 300}, {400, 60});
  mapPin->SetIsWorldSpacePinPoint(false);
  // Fractions of the screen: 0.2 x 800 = 160 and 0.3 x 600 = 180. The default end width of 1 puts
  // the pin's vertices half a pixel to either side.
  mapPin->SetPinPointScreenPos({0.2f, 0.3f});
  Frames(1);
  ExpectOnScreen(0, {159.5f, 180});
  ExpectOnScreen(1, {160.5f, 180});
  ExpectOnScreen(2, {599, 271});  // inset bottom right
  ExpectOnScreen(3, {201, 271});  // inset bottom left
  EXPECT_NEAR(mapPin->TargetScreenPoint().z, camera->nearClipPlane(), 1e-4);

  // Forcing the vertical edge also swaps vertices 0 and 1, since the near corner is the bottom
  // left one.
  mapPin->_forcedSide = MapPin::ForcedSide::LeftOrRight;
  Frames(1);
  ExpectOnScreen(0, {160.5f, 180});
  ExpectOnScreen(1, {159.5f, 180});
  ExpectOnScreen(2, {200, 329});  // top left (its x is not moved in)
  ExpectOnScreen(3, {201, 271});
}

TEST_F(MapPinTest, HalfTheWidthShiftedFullyEndsFlushWithTheRightInsetCorner) {
  // A 200-pixel inset bottom edge from x 300 to 500.
  Pin({400, 300}, {202, 60});
  mapPin->SetIsWorldSpacePinPoint(false);
  mapPin->SetPinPointScreenPos({0.2f, 0.1f});
  // Half of 200 leaves 100 free, 50 at each end, so the centred band would span 350 to 450; the
  // full offset adds 50.
  mapPin->_widthPercentage = 50;
  mapPin->_offset = 100;
  Frames(1);
  ExpectOnScreen(2, {500, 271});
  ExpectOnScreen(3, {400, 271});
}

TEST_F(MapPinTest, TheMeshIsRebuiltOnlyWhenAnInputChanged) {
  Pin({400, 300}, {400, 60});
  Frames(1);
  // The first frame builds without comparing, as no earlier snapshot exists.
  ASSERT_EQ(mapPin->Rebuilds(), 1);
  Frames(3);
  EXPECT_EQ(mapPin->Rebuilds(), 1) << "an idle callout is not rebuilt";
  // A colour, the pin's position and the field of view are changed one at a time, each costing
  // exactly one rebuild.
  mapPin->_startColor = engine::Color(0, 1, 0, 1);
  Frames(1);
  EXPECT_EQ(mapPin->Rebuilds(), 2);
  pin->GetTransform().SetPosition({1, 0, 10});
  Frames(1);
  EXPECT_EQ(mapPin->Rebuilds(), 3);
  camera->SetFieldOfView(50);
  Frames(1);
  EXPECT_EQ(mapPin->Rebuilds(), 4);

  auto* filter = mapPin->Owner().GetComponent<engine::MeshFilter>();
  ASSERT_TRUE(filter->sharedMesh);
  const engine::Mesh& mesh = *filter->sharedMesh;
  // Guards the agreement between triangle order, colours and vertex order: index 0 is at the pin,
  // index 3 on the panel.
  EXPECT_EQ(mesh.triangles, (std::vector<int>{3, 2, 0, 0, 1, 2}));
  ASSERT_EQ(mesh.colors.size(), 4u);
  EXPECT_EQ(mesh.colors[0], mapPin->_endColor);
  EXPECT_EQ(mesh.colors[3], mapPin->_startColor);
  EXPECT_EQ(mesh.uv.size(), 4u);
}

// The callout is not a child of the panel, so hiding the panel reaches the renderer only through
// LateUpdate.
TEST_F(MapPinTest, HidingTheTargetDisablesTheRendererInTheSameFrame) {
  Pin({400, 300}, {400, 60});
  Frames(1);
  EXPECT_TRUE(renderer->enabled());
  panel->Owner().SetActive(false);
  Frames(1);
  EXPECT_FALSE(renderer->enabled());
  panel->Owner().SetActive(true);
  Frames(1);
  EXPECT_TRUE(renderer->enabled());
}

TEST_F(MapPinTest, FadingTheTargetScalesBothColoursAlpha) {
  Pin({400, 300}, {400, 60});
  auto* group = panel->Owner().AddComponent<engine::ui::CanvasGroup>();
  Frames(1);
  const int before = mapPin->Rebuilds();
  // No value in the input snapshot changes here; the one extra rebuild comes from the separate
  // alpha comparison.
  group->alpha = 0.5f;
  Frames(1);
  EXPECT_EQ(mapPin->Rebuilds(), before + 1);
  const engine::Mesh& mesh = *mapPin->Owner().GetComponent<engine::MeshFilter>()->sharedMesh;
  // Both colours start with alpha 1, so 1 x 0.5 is expected at the pin's end and at the panel's
  // end.
  EXPECT_FLOAT_EQ(mesh.colors[0].a, 0.5f);
  EXPECT_FLOAT_EQ(mesh.colors[2].a, 0.5f);
}

TEST_F(MapPinTest, InWorldSpaceTheBandIsATriangleToTheMiddleOfTheChosenSide) {
  Pin({400, 300}, {400, 60});
  mapPin->_guiMode = MapPin::GUIMode::WorldSpace;
  mapPin->_worldSpaceSideSelection = MapPin::WorldSpaceSideSelection::Left;
  // The left side runs from y 270 to 330 at x 200. Half of its 60 units, centred on 300, spans 285
  // to 315.
  mapPin->_widthPercentage = 50;
  Frames(1);
  const auto& v = mapPin->Vertices();
  EXPECT_EQ(v[0], pin->GetTransform().position());
  EXPECT_EQ(v[1], pin->GetTransform().position());
  EXPECT_NEAR(v[2].x, 200, 1e-3);
  EXPECT_NEAR(v[2].y, 285, 1e-3);
  EXPECT_NEAR(v[3].x, 200, 1e-3);
  EXPECT_NEAR(v[3].y, 315, 1e-3);
}

TEST_F(MapPinTest, WithoutACameraNothingIsBuiltAndAnErrorIsLoggedEveryFrame) {
  Pin({400, 300}, {400, 60});
  mapPin->_cameraRef = nullptr;
  // Two frames give two errors, as the message is not limited to once; the early return leaves the
  // count at 0.
  Frames(2);
  EXPECT_EQ(mapPin->Rebuilds(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Cannot render without referencer"), 2);
}

TEST_F(MapPinTest, DisablingDropsTheMeshAndEnablingBuildsANewOne) {
  Pin({400, 300}, {400, 60});
  Frames(1);
  auto* filter = mapPin->Owner().GetComponent<engine::MeshFilter>();
  // Holding this reference keeps the first mesh alive, so the new one cannot reuse its address and
  // the inequality below means something.
  const engine::MeshPtr first = filter->sharedMesh;
  mapPin->SetEnabled(false);
  // Checked without running a frame: the mesh is dropped within the disabling call itself.
  EXPECT_FALSE(filter->sharedMesh);
  mapPin->SetEnabled(true);
  Frames(1);
  ASSERT_TRUE(filter->sharedMesh);
  EXPECT_NE(filter->sharedMesh, first);
  EXPECT_EQ(filter->sharedMesh->vertices.size(), 4u);
}

TEST_F(MapPinTest, ClampFitScalesTowardsTheOriginUntilTheVectorFits) {
  struct Case {
    engine::Vector3 in, out;
  };
  const engine::Rect box(-100, -100, 200, 200);
  // In the third case y needs the factor 1/3, which x shares. In the last, x needs 0.25 and y 0.5;
  // the smaller wins and gives (100, 50).
  for (const Case& c :
       {Case{{50, 20, 3}, {50, 20, 3}}, Case{{200, 50, 1}, {100, 25, 1}},
        Case{{-50, -300, 0}, {-50.0f / 3, -100, 0}}, Case{{400, 200, 0}, {100, 50, 0}}}) {
    const engine::Vector3 fit = MapPin::ClampFit(c.in, box);
    EXPECT_NEAR(fit.x, c.out.x, 1e-3);
    EXPECT_NEAR(fit.y, c.out.y, 1e-3);
    EXPECT_EQ(fit.z, c.out.z);
  }
}

TEST_F(MapPinTest, ATargetWithoutACanvasHasAnEmptyScreenRectangle) {
  Pin({400, 300}, {400, 60});
  // Created without a parent, so the search for a canvas finds none.
  engine::ui::RectTransform* loose = engine::ui::RectTransform::Create("Loose");
  EXPECT_EQ(mapPin->GetScreenRect(*loose), engine::Rect());
  EXPECT_TRUE(log.Contains("No Canvas found for Loose"));
}

TEST_F(MapPinTest, InFirstPersonAPinOutOfViewIsPlacedOnTheScreenEdgeTowardsIt) {
  struct Case {
    const char* name;
    engine::Vector3 pin;
    engine::Vector2 screen;
  };
  Pin({400, 300}, {400, 60});
  mapPin->_guiMode = MapPin::GUIMode::CameraFPS;
  // Straight behind, there is no sideways offset, so the blend is 0 and the bottom edge results.
  // The far left pin projects well past the side, the blend reaches 1 and its height stays 300.
  for (const Case& c : {Case{"StraightBehindGoesToTheBottomMiddle", {0, 0, -10}, {400, 0}},
                        Case{"FarLeftGoesToTheLeftEdge", {-10, 0, -1}, {0, 300}},
                        Case{"InViewStaysWhereItIs", {0, 0, 10}, {400, 300}}}) {
    SCOPED_TRACE(c.name);
    // Moving the pin is itself an input change, so each case is rebuilt in its frame.
    pin->GetTransform().SetPosition(c.pin);
    Frames(1);
    EXPECT_NEAR(mapPin->TargetScreenPoint().x, c.screen.x, 0.5f);
    EXPECT_NEAR(mapPin->TargetScreenPoint().y, c.screen.y, 0.5f);
    EXPECT_NEAR(mapPin->TargetScreenPoint().z, camera->nearClipPlane(), 1e-4);
  }
}

}  // namespace
}  // namespace Core::Gui
