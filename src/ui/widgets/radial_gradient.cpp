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
      .BaseType<engine::ui::Image>()
      .Field("sliceCount", &RadialGradient::sliceCount)
      .Field("reverseGradient", &RadialGradient::reverseGradient)
      .Field("fillMode",
             [](RadialGradient& g, const nlohmann::json& j) {
               g.fillMode = static_cast<RadialGradient::FillMode>(j.get<int>());
             })
      .Field("useOverrideColor", &RadialGradient::useOverrideColor);
  return true;
}();

}  // namespace

RadialRings RadialRings::Of(const engine::Rect& rect, bool overflow, bool reverse,
                            const AlphaColor::Table& stops) {
  RadialRings out;
  const float diameter =
      overflow ? std::max(rect.width, rect.height) : std::min(rect.width, rect.height);
  out.radius = diameter * 0.5f;
  const engine::Vector2 c = rect.center();
  out.square = engine::Rect(c.x - out.radius, c.y - out.radius, diameter, diameter);
  const int centreKey = reverse ? 100 : 0;
  out.centre = stops.at(centreKey)->GetColor();
  auto add = [&](int key, const AlphaColor& stop) {
    if (key == centreKey) return;
    const float position = static_cast<float>(reverse ? 100 - key : key) * 0.01f;
    out.rings.push_back({position, stop.GetColor()});
  };
  if (reverse) {
    for (auto it = stops.rbegin(); it != stops.rend(); ++it) add(it->first, *it->second);
  } else {
    for (const auto& [key, stop] : stops) add(key, *stop);
  }
  return out;
}

engine::Vector2 RadialRings::At(float angle, float position) const {
  return square.center() + engine::Vector2(std::cos(angle), std::sin(angle)) * radius * position;
}

engine::Gradient RadialGradient::GetDefaultGradient() {
  return engine::Gradient({{engine::Color::White(), 0}, {engine::Color::White(), 1}},
                          {{1, 0}, {0, 1}});
}

void RadialGradient::OnPopulateMesh(engine::ui::VertexHelper& vh) {
  vh.Clear();
  if (!gradient) gradient = GetDefaultGradient();
  const RadialRings layout =
      RadialRings::Of(GetPixelAdjustedRect(), fillMode == FillMode::Overflow, reverseGradient,
                      AlphaColor::CreateDictionaryFromGradient(
                          *gradient, useOverrideColor ? std::optional<engine::Color>(overrideColor)
                                                      : std::nullopt));
  const int rings = static_cast<int>(layout.rings.size());  // C - 1
  const int slices = std::max(0, sliceCount);
  const std::size_t vertexCount = static_cast<std::size_t>(slices * rings + 1);
  const std::size_t indexCount = static_cast<std::size_t>(slices * (2 * rings - 1) * 3);
  if (vertices_.size() != vertexCount) vertices_.resize(vertexCount);
  if (indices_.size() != indexCount) indices_.resize(indexCount);

  vertices_[0] = GuiUtils::CreateVertex(layout.square.center(), layout.centre, {0.5f, 0.5f});
  const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(std::max(1, slices));
  std::size_t at = 0;
  for (int s = 0; s < slices; ++s) {
    // The first slice points up, the others follow clockwise.
    const float a = std::numbers::pi_v<float> / 2 - static_cast<float>(s) * step;
    const int fs = 1 + s * rings;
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
