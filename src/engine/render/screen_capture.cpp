/*
 * Rasterises the UI into a picture on the CPU. CaptureScreen brings the canvases up to date, then
 * passes each graphic in draw order to Draw, which projects and tints the vertices and hands the
 * triangles to FillTriangle. Later graphics blend over earlier ones, so the order decides the
 * result. The texture variant goes through Texture2D::ReadPixels, which calls back into
 * CaptureScreen.
 */
#include "engine/render/screen_capture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {
namespace {

struct ScreenVertex {
  Vector2 p;
  Color c;
};

// Twice the signed area of the triangle a, b, p: positive when p lies left of the line from a to b
// with y up, zero on the line. For a (0, 0), b (4, 0) and p (1, 2) it is 4 * 2 - 0 * 1 = 8.
float Edge(const Vector2& a, const Vector2& b, const Vector2& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// A pixel centre on an edge belongs to the triangle only for its top and left edges, so the two
// triangles of a quad do not both draw their shared diagonal. Counter-clockwise with y up: left
// edges run downwards, a top edge runs to the left.
bool TopLeft(const Vector2& from, const Vector2& to) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  return dy < 0 || (dy == 0 && dx < 0);
}

bool Covers(float weight, bool topLeft) { return weight > 0 || (weight == 0 && topLeft); }

// Fills the pixels whose centres lie in the triangle, colours interpolated.
void FillTriangle(Picture& picture, const ScreenVertex& a, const ScreenVertex& first,
                  const ScreenVertex& second) {
  // Counter-clockwise order, whichever way the mesh winds.
  const bool ccw = Edge(a.p, first.p, second.p) > 0;
  const ScreenVertex& b = ccw ? first : second;
  const ScreenVertex& c = ccw ? second : first;
  const float area = Edge(a.p, b.p, c.p);
  // Degenerate triangles are dropped here, which also keeps the divisions by area below away from
  // zero.
  if (area < 1e-6f) return;
  const bool edgeBC = TopLeft(b.p, c.p), edgeCA = TopLeft(c.p, a.p), edgeAB = TopLeft(a.p, b.p);
  // The bounding box is cut to the picture, so the loops do not address a pixel outside it; a
  // triangle wholly off screen leaves them empty.
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.p.x, b.p.x, c.p.x}))));
  const int x1 =
      std::min(picture.Width() - 1, static_cast<int>(std::ceil(std::max({a.p.x, b.p.x, c.p.x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.p.y, b.p.y, c.p.y}))));
  const int y1 =
      std::min(picture.Height() - 1, static_cast<int>(std::ceil(std::max({a.p.y, b.p.y, c.p.y}))));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const Vector2 p(x + 0.5f, y + 0.5f);
      const float ea = Edge(b.p, c.p, p), eb = Edge(c.p, a.p, p), ec = Edge(a.p, b.p, p);
      if (!Covers(ea, edgeBC) || !Covers(eb, edgeCA) || !Covers(ec, edgeAB)) continue;
      // The three edge values add up to area, so the weights sum to 1, and each is the share of
      // the corner opposite its edge.
      const float wa = ea / area, wb = eb / area, wc = ec / area;
      const Color col(a.c.r * wa + b.c.r * wb + c.c.r * wc, a.c.g * wa + b.c.g * wb + c.c.g * wc,
                      a.c.b * wa + b.c.b * wb + c.c.b * wc, a.c.a * wa + b.c.a * wb + c.c.a * wc);
      picture.BlendPixel(x, y, col);
    }
  }
}

void Draw(Picture& picture, ui::Graphic& graphic) {
  ui::Canvas* canvas = graphic.canvas();
  if (!canvas) return;
  // Overlay canvases are projected with a null camera; the other modes need a real one and draw
  // nothing without it.
  const ui::CanvasCamera* camera =
      canvas->renderMode == ui::RenderMode::ScreenSpaceOverlay ? nullptr : canvas->eventCamera();
  if (canvas->renderMode != ui::RenderMode::ScreenSpaceOverlay && !camera) return;
  const ui::UiMesh& mesh = graphic.mesh();
  const Transform& transform = graphic.GetTransform();
  const Color tint = graphic.canvasRendererColor();
  const float groupAlpha = ui::CanvasGroup::EffectiveAlpha(graphic.Owner());
  std::vector<ScreenVertex> vertices;
  vertices.reserve(mesh.vertices.size());
  for (const ui::UIVertex& v : mesh.vertices) {
    const Vector3 world = transform.TransformPoint(v.position);
    const Color c = ui::ToColor(v.color);
    vertices.push_back(
        {ui::RectTransformUtility::WorldToScreenPoint(camera, world),
         Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * groupAlpha)});
  }
  const auto count = static_cast<int>(vertices.size());
  // Testing i + 2 < size instead of i < size - 2 avoids unsigned wrap-around on an empty mesh; an
  // incomplete last triple is ignored.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const int ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
    if (ia < 0 || ib < 0 || ic < 0 || ia >= count || ib >= count || ic >= count) continue;
    FillTriangle(picture, vertices[ia], vertices[ib], vertices[ic]);
  }
}

}  // namespace

Picture ScreenCapture::CaptureScreen() {
  Picture picture(Screen::width(), Screen::height());
  ui::Canvas::ForceUpdateCanvases();
  for (ui::Graphic* graphic : ui::Canvas::GraphicsInDrawOrder()) Draw(picture, *graphic);
  return picture;
}

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
  auto texture =
      std::make_shared<Texture2D>(Screen::width(), Screen::height(), TextureFormat::RGB24);
  texture->ReadPixels(
      Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())), 0, 0);
  return texture;
}

}  // namespace engine
