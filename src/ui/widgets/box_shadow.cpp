/*
 * Builds the mesh of a rectangular shadow on each rebuild. The base class supplies the inner and
 * outer rectangles and the vertex and index arrays; OnPopulateMesh fills the arrays corner by
 * corner and hands them to the vertex helper. A blur of practically zero takes a separate path
 * that draws one plain quad and leaves the arrays alone.
 */
#include "ui/widgets/box_shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"
#include "ui/widgets/gui_utils.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<BoxShadow>("Core.Gui.BoxShadow")
      .BaseType<SoftShadow>()
      .Field("cornerRounding", [](BoxShadow& s, const nlohmann::json& j) {
        // Loading writes the field directly and bypasses the setter, so the clamp is repeated
        // here.
        s.cornerRounding = std::clamp(j.get<float>(), 0.0f, 1.0f);
      });
  return true;
}();

}  // namespace

void BoxShadow::SetCornerRounding(float value) {
  Change(cornerRounding, std::clamp(value, 0.0f, 1.0f));
}

void BoxShadow::OnPopulateMesh(engine::ui::VertexHelper& vh) {
  vh.Clear();
  // Blur is read only after this call, because a rebuild can lower an oversized value: 50 on a 40
  // x 60 element becomes 20.
  const ShadowGeometry g = Geometry();
  const engine::Rect& in = g.inner;
  const engine::Rect& out = g.outer;
  const engine::Color opaque = color();
  const engine::Vector2 corners[4] = {{in.xMin(), in.yMax()},
                                      {in.xMax(), in.yMax()},
                                      {in.xMax(), in.yMin()},
                                      {in.xMin(), in.yMin()}};
  if (std::fabs(blur) < 0.001f) {
    // A hard shadow: the inner rectangle alone, whatever fillCenter says.
    const std::array<engine::Vector2, 4> uvs{engine::Vector2(1, 1), engine::Vector2(1, 0),
                                             engine::Vector2(0, 0), engine::Vector2(0, 1)};
    vh.AddUIVertexQuad(GuiUtils::CreateUIVertexQuad(
        {corners[1], corners[2], corners[3], corners[0]}, opaque, &uvs));
    return;
  }
  Resize(c_vertexCount, c_triangleCount * 3);

  const engine::Color clear = ShadowGeometry::ClearOf(opaque);
  // With rounding 1 the radius is the whole fade band and the arc centres fall on the inner
  // corners. With 0 all five arc points collapse onto the outer corner, so the vertex and index
  // counts stay the same.
  const float r = 2 * blur * cornerRounding;
  const engine::Vector2 arcCentres[4] = {{out.xMin() + r, out.yMax() - r},
                                         {out.xMax() - r, out.yMax() - r},
                                         {out.xMax() - r, out.yMin() + r},
                                         {out.xMin() + r, out.yMin() + r}};
  for (int k = 0; k < 4; ++k) {
    // Each corner owns six vertices: the opaque inner one at s and the clear arc at s + 1 to s +
    // 5.
    const int s = 6 * k;
    vertices_[s] =
        GuiUtils::CreateVertex(corners[k], opaque, GuiUtils::NormalizedPosition(out, corners[k]));
    for (int j = 0; j < c_cornerVerts; ++j) {
      // Each arc turns clockwise through its quarter, starting a quarter further than the last.
      const float a = c_startAngle - j * c_angleStep - k * c_quarter;
      const engine::Vector2 p = arcCentres[k] + r * engine::Vector2(std::cos(a), std::sin(a));
      vertices_[s + 1 + j] = GuiUtils::CreateVertex(p, clear, {0, 0});
    }
  }
  int at = 0;
  for (int k = 0; k < 4; ++k) {
    const int s = 6 * k;
    for (int j = 0; j < 4; ++j) {
      indices_[at++] = s;
      indices_[at++] = s + j + 1;
      indices_[at++] = s + j + 2;
    }
    // The side strip joins this corner's last arc point to the next corner's first, w, whose inner
    // vertex is w - 1. Corner 0 gives 0, 5, 7 and 0, 7, 6; the last corner wraps round with 18,
    // 23, 1 and 18, 1, 0.
    const int w = k == 3 ? 1 : s + 7;
    indices_[at++] = s;
    indices_[at++] = s + 5;
    indices_[at++] = w;
    indices_[at++] = s;
    indices_[at++] = w;
    indices_[at++] = w - 1;
  }
  vh.AddUIVertexStream(vertices_, indices_);
  // The centre reuses the four inner vertices, so it must follow the stream that adds them. Its
  // triangles go straight to the helper because indices_ holds just the 72 entries of the band.
  if (fillCenter) {
    vh.AddTriangle(0, 6, 18);
    vh.AddTriangle(18, 6, 12);
  }
}

}  // namespace Core::Gui
