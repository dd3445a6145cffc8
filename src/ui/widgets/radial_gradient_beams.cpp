/*
 * Builds one wedge per beam from the base class's ring layout, with all wedges meeting in a single
 * centre vertex. Each ring gives a beam two vertices, one on either edge, and consecutive pairs
 * are joined into a strip. Beams share nothing but the centre, so unlike the disc there is no
 * closing step from the last beam to the first.
 */
#include "ui/widgets/radial_gradient_beams.h"

#include <algorithm>
#include <numbers>

#include "engine/core/type_registry.h"
#include "ui/widgets/gui_utils.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<RadialGradientBeams>("Core.Gui.RadialGradientBeams")
      .BaseType<RadialGradientBase>()
      .Field("beamCount", &RadialGradientBeams::beamCount)
      .Field("beamWidth", &RadialGradientBeams::beamWidth);
  return true;
}();

}  // namespace

void RadialGradientBeams::OnPopulateMesh(engine::ui::VertexHelper& vh) {
  vh.Clear();
  const RadialRings layout = Layout();
  const int rings = static_cast<int>(layout.rings.size());  // C - 1
  const int beams = std::max(0, beamCount);
  const std::size_t vertexCount = static_cast<std::size_t>(2 * rings * beams + 1);
  const std::size_t indexCount = static_cast<std::size_t>(beams * (2 * rings - 1) * 3);
  Resize(vertexCount, indexCount);

  vertices_[0] = GuiUtils::CreateVertex(layout.square.center(), layout.centre, {0.5f, 0.5f});
  // The lower bound of 1 avoids dividing by zero when there are no beams; the mesh is then the
  // centre vertex alone.
  const float slot = 2 * std::numbers::pi_v<float> / static_cast<float>(std::max(1, beams));
  // Ten beams of width 0.5 have slots of 36 degrees and reach 9 degrees to either side of their
  // axis.
  const float half = beamWidth * slot * 0.5f;
  std::size_t at = 0;
  for (int b = 0; b < beams; ++b) {
    const float a = std::numbers::pi_v<float> / 2 - static_cast<float>(b) * slot;
    const int fb = 1 + b * 2 * rings;
    for (int j = 0; j < rings; ++j) {
      const engine::Vector2 pa = layout.At(a + half, layout.rings[j].position);
      const engine::Vector2 pb = layout.At(a - half, layout.rings[j].position);
      vertices_[fb + 2 * j] = GuiUtils::CreateVertex(
          pa, layout.rings[j].color, GuiUtils::NormalizedPosition(layout.square, pa));
      vertices_[fb + 2 * j + 1] = GuiUtils::CreateVertex(
          pb, layout.rings[j].color, GuiUtils::NormalizedPosition(layout.square, pb));
    }
    for (int v : {0, fb, fb + 1}) indices_[at++] = v;
    for (int j = 0; j + 1 < rings; ++j) {
      // The a edge is counterclockwise of the axis and the b edge clockwise; an and bn are the
      // same edges one ring further out.
      const int aj = fb + 2 * j, bj = aj + 1, an = aj + 2, bn = aj + 3;
      for (int v : {aj, an, bn, aj, bn, bj}) indices_[at++] = v;
    }
  }
  vh.AddUIVertexStream(vertices_, indices_);
}

}  // namespace Core::Gui
