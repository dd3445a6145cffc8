/*
 * Checks graphics by reading back the vertices, indices and rebuild counts they produce, and text
 * by its measured size and wrapped lines. Each test builds its objects under the fixture's canvas,
 * changes them through setters or plain fields, and then reads the mesh directly or steps frames
 * with Frames(). Expected positions are relative to a centred pivot, so a 200 wide bar spans -100
 * to 100.
 */
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/mesh_graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/text_metrics.h"
#include "tests/support/ui_test_scene.h"

namespace {

using namespace engine;
using namespace engine::ui;
using testing_support::UiBuilder;

// A triangle fan with a settable number of segments.
class Fan : public MeshGraphic {
 public:
  int segments = 3;
  void SetSegments(int n) {
    segments = n;
    SetVerticesDirty();
  }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    vh.Clear();
    Rect r = GetPixelAdjustedRect();
    // One centre vertex plus segments + 1 points along the top edge, since n segments need n + 1
    // end points.
    std::vector<UIVertex> verts(segments + 2);
    std::vector<int> indices;
    verts[0].position = Vector3(r.center(), 0);
    for (int i = 0; i <= segments; ++i) {
      // With 3 segments on a width of 60 the points fall at x = -30, -10, 10 and 30.
      verts[i + 1].position = {r.xMin() + r.width * i / segments, r.yMax(), 0};
      verts[i + 1].color = ToColor32(color());
      if (i > 0) indices.insert(indices.end(), {0, i, i + 1});
    }
    vh.AddUIVertexStream(verts, indices);
  }
};

class GraphicTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = &UiBuilder::Canvas();
  }
  Canvas* canvas = nullptr;
};

TEST_F(GraphicTest, CustomMeshIsRebuiltOnlyWhenDirtyOrResized) {
  RectTransform& r = UiBuilder::Rect("Fan", canvas->Owner(), {0, 0}, {60, 40});
  auto* fan = r.Owner().AddComponent<Fan>();
  fan->SetColor({1, 0, 0, 1});
  const UiMesh& mesh = fan->mesh();
  EXPECT_EQ(mesh.vertices.size(), 5u);
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
  // Vertex 4 is the last edge point, the top right corner of the 60 by 40 rectangle.
  EXPECT_EQ(mesh.vertices[4].position, Vector3(30, 20, 0));
  EXPECT_EQ(mesh.vertices[1].color, (Color32{255, 0, 0, 255}));
  // Later checks compare against this count, so they do not depend on how many builds setup
  // needed.
  int builds = fan->rebuildCount();
  Frames(2);
  EXPECT_EQ(fan->rebuildCount(), builds);
  fan->SetSegments(4);
  Frames(1);
  // Read before mesh() is called again, so the frame itself must have done the rebuild.
  EXPECT_EQ(fan->rebuildCount(), builds + 1);
  EXPECT_EQ(fan->mesh().indices.size(), 12u);
  r.SetSizeDelta({80, 40});
  // With 4 segments the last edge point is vertex 5, at half of the new width 80.
  EXPECT_EQ(fan->mesh().vertices[5].position, Vector3(40, 20, 0));
  EXPECT_EQ(fan->rebuildCount(), builds + 2);
}

TEST_F(GraphicTest, VertexHelperQuadsAndStreams) {
  VertexHelper vh;
  std::array<UIVertex, 4> quad;
  vh.AddUIVertexQuad(quad);
  vh.AddUIVertexQuad(quad);
  // The second quad's indices are shifted by the 4 vertices already present.
  EXPECT_EQ(vh.indices(), (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
  vh.AddUIVertexStream(std::vector<UIVertex>(3), {0, 2, 1});
  EXPECT_EQ(vh.currentVertCount(), 11);
  // The stream's last index 1 is shifted by the 8 quad vertices to 9.
  EXPECT_EQ(vh.indices().back(), 9);
  vh.Clear();
  EXPECT_EQ(vh.currentIndexCount(), 0);
  // 0.5 * 255 = 127.5 rounds up to 128, and 2 is held at 255.
  EXPECT_EQ(ToColor32({1, 0.5f, 0, 2}), (Color32{255, 128, 0, 255}));
}

TEST_F(GraphicTest, FilledImageShrinksItsQuadWithTheAmount) {
  Image& image = UiBuilder::Image("Bar", canvas->Owner(), {0, 0}, {200, 20});
  image.SetType(Image::Type::Filled);
  image.SetFillMethod(Image::FillMethod::Horizontal);
  image.SetFillAmount(0.25f);
  // Fetches the mesh on each call, so pending changes are built before the extent is measured.
  auto xs = [&] {
    float lo = 1e9f, hi = -1e9f;
    for (auto& v : image.mesh().vertices)
      lo = std::min(lo, v.position.x), hi = std::max(hi, v.position.x);
    return std::pair(lo, hi);
  };
  // A quarter of 200 is 50, measured from the left edge at -100.
  EXPECT_EQ(xs(), std::pair(-100.0f, -50.0f));
  image.fillOrigin = 1;
  // fillOrigin is a plain field without a setter, so the mesh must be marked dirty by hand.
  image.SetVerticesDirty();
  EXPECT_EQ(xs(), std::pair(50.0f, 100.0f));
  image.SetFillAmount(3);
  EXPECT_FLOAT_EQ(image.fillAmount(), 1);
  image.SetFillAmount(0);
  EXPECT_TRUE(image.mesh().vertices.empty());
  image.SetFillMethod(Image::FillMethod::Radial360);
  image.SetFillAmount(0.5f);
  // Half a turn takes many segments; more than 3 indices shows a fan and not a single triangle.
  EXPECT_GT(image.mesh().indices.size(), 3u);
}

TEST_F(GraphicTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
  Image& image = UiBuilder::Image("Logo", canvas->Owner(), {0, 0}, {100, 100});
  Sprite s;
  s.name = "Wide";
  s.rect = {0, 0, 200, 100};
  image.SetSprite(std::make_shared<const Sprite>(s));
  image.SetPreserveAspect(true);
  float lo = 1e9f, hi = -1e9f;
  for (auto& v : image.mesh().vertices)
    lo = std::min(lo, v.position.y), hi = std::max(hi, v.position.y);
  // The sprite is twice as wide as high, so a width of 100 leaves a height of 50, centred.
  EXPECT_FLOAT_EQ(lo, -25);
  EXPECT_FLOAT_EQ(hi, 25);
  EXPECT_FLOAT_EQ(image.preferredWidth(), 200);
  image.SetNativeSize();
  EXPECT_EQ(image.rectTransform().rect().size(), Vector2(200, 100));
}

TEST_F(GraphicTest, TextMeasuresWithTheMonospaceMetric) {
  Text& t = UiBuilder::Label("T", canvas->Owner(), "<b>Hello</b> <color=#ff0000>crew</color>",
                             {0, 0}, {60, 100});
  EXPECT_EQ(t.displayText(), "Hello crew");
  // The tags take no width: 10 characters remain, counting the space.
  EXPECT_FLOAT_EQ(t.preferredWidth(), 10 * TextMetrics::CharWidth(14));
  // 60 px holds 8 characters: "Hello" and "crew" on two lines.
  EXPECT_FLOAT_EQ(t.preferredHeight(), 2 * TextMetrics::LineHeight(14));
  t.SetSupportRichText(false);
  EXPECT_EQ(t.displayText(), t.text());
  // A word longer than the line is cut at the width, here four characters a line.
  EXPECT_EQ(TextMetrics::Wrap("abcdefghij", 10, 20),
            (std::vector<std::string>{"abcd", "efgh", "ij"}));
  // Wrapping breaks at the space and drops it, while the newline forces a break of its own.
  EXPECT_EQ(TextMetrics::Wrap("one two\nthree", 10, 30),
            (std::vector<std::string>{"one", "two", "three"}));
  // Only known tags are stripped; the unknown one stays as text.
  EXPECT_EQ(TextMetrics::StripRichText("a <size=33>b</size> <x>"), "a b <x>");
  // The two bytes C3 A6 encode one character, so six bytes count as five.
  EXPECT_EQ(TextMetrics::Length("f\xC3\xA6rge"), 5);
  EXPECT_EQ(Utf8DropLast("b\xC3\xA6"), "b");
  EXPECT_EQ(Utf8Truncate("\xC3\xA6\xC3\xB8\xC3\xA5", 2), "\xC3\xA6\xC3\xB8");
}

TEST_F(GraphicTest, CrossFadeTintsOverTimeWithoutChangingTheColour) {
  Image& image = UiBuilder::Image("I", canvas->Owner());
  image.CrossFadeColor({0, 0, 0, 0}, 1.0f, true, true);
  Frames(1, 0.5f);
  Color halfway = image.canvasRendererColor();
  EXPECT_NEAR(halfway.r, 0.5f, 0.02f);
  EXPECT_NEAR(halfway.a, 0.5f, 0.02f);
  Frames(2, 0.5f);
  // 1.5 seconds have passed, beyond the end of the fade, so the target is returned as stored and
  // exact comparison works.
  EXPECT_EQ(image.canvasRendererColor(), Color(0, 0, 0, 0));
  EXPECT_EQ(image.color(), Color::White());
  EXPECT_FALSE(image.IsVisible());  // faded out entirely
}

}  // namespace
