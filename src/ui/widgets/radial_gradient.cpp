/*
 * Builds a disc mesh from the base class's ring layout: one centre vertex shared by the slices,
 * then a run of ring vertices for each slice. A rebuild takes the layout, sizes the kept arrays,
 * fills them and passes them to the vertex helper. A slice spans its own run and the next one's.
 */
#include "ui/widgets/radial_gradient.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/type_registry.h"
#include "ui/widgets/gui_utils.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<RadialGradient>("Core.Gui.RadialGradient")
      .BaseType<RadialGradientBase>()
      .Field("sliceCount", &RadialGradient::sliceCount);
  return true;
}();

}  // namespace

void RadialGradient::OnPopulateMesh(engine::ui::VertexHelper& vh) {
  vh.Clear();
  const RadialRings layout = Layout();
  const int rings = static_cast<int>(layout.rings.size());  // C - 1
  const int slices = std::max(0, sliceCount);
  const std::size_t vertexCount = static_cast<std::size_t>(slices * rings + 1);
  // A slice has one triangle at the centre and two per gap between rings, so 1 + 2 * (rings - 1).
  const std::size_t indexCount = static_cast<std::size_t>(slices * (2 * rings - 1) * 3);
  Resize(vertexCount, indexCount);

  vertices_[0] = GuiUtils::CreateVertex(layout.square.center(), layout.centre, {0.5f, 0.5f});
  const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(std::max(1, slices));
  std::size_t at = 0;
  for (int s = 0; s < slices; ++s) {
    // The first slice points up, the others follow clockwise.
    const float a = std::numbers::pi_v<float> / 2 - static_cast<float>(s) * step;
    const int fs = 1 + s * rings;
    // The last slice closes on the first run instead of adding seam vertices: with 4 slices of 2
    // rings, slice 3 has fs = 7 and ft = 1.
    const int ft = s + 1 == slices ? 1 : fs + rings;
    for (int j = 0; j < rings; ++j) {
      const engine::Vector2 p = layout.At(a, layout.rings[j].position);
      vertices_[fs + j] = GuiUtils::CreateVertex(p, layout.rings[j].color,
                                                 GuiUtils::NormalizedPosition(layout.square, p));
    }
    for (int v : {0, fs, ft}) indices_[at++] = v;
    for (int j = 0; j + 1 < rings; ++j) {
      for (int v : {fs + j, fs + j + 1, ft + j + 1, fs + j, ft + j + 1, ft + j}) indices_[at++] = v;
    }
  }
  vh.AddUIVertexStream(vertices_, indices_);
}

}  // namespace Core::Gui
