/*
 * Turns a gradient and a rectangle into the centre colour and ordered rings that both radial
 * meshes are built from. Layout() reads the current settings and passes the gradient's stop table
 * to RadialRings::Of; a mesh builder then places vertices with At() and sizes the shared arrays
 * with Resize().
 */
#include "ui/widgets/radial_gradient_base.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"
#include "ui/widgets/scene_field_readers.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<RadialGradientBase>("Core.Gui.RadialGradientBase")
      .BaseType<engine::ui::Image>()
      .Field("gradient", GradientField<RadialGradientBase>())
      .Field("reverseGradient", &RadialGradientBase::reverseGradient)
      .Field("fillMode",
             [](RadialGradientBase& g, const nlohmann::json& j) {
               g.fillMode = static_cast<RadialGradientBase::FillMode>(j.get<int>());
             })
      .Field("useOverrideColor", &RadialGradientBase::useOverrideColor);
  return true;
}();

}  // namespace

RadialRings RadialRings::Of(const engine::Rect& rect, bool overflow, bool reverse,
                            const AlphaColor::Table& stops) {
  RadialRings out;
  // A 100 by 50 rectangle gives a diameter of 50 when clamped and 100 when overflowing.
  const float diameter =
      overflow ? std::max(rect.width, rect.height) : std::min(rect.width, rect.height);
  out.radius = diameter * 0.5f;
  const engine::Vector2 c = rect.center();
  out.square = engine::Rect(c.x - out.radius, c.y - out.radius, diameter, diameter);
  const int centreKey = reverse ? 100 : 0;
  out.centre = stops.at(centreKey)->GetColor();
  auto add = [&](int key, const AlphaColor& stop) {
    // The centre stop is already the centre vertex's colour; as a ring it would have radius zero
    // and add only empty triangles.
    if (key == centreKey) return;
    // Keys are hundredths of the radius: key 25 lies at 0.25, or at 0.75 when reversed.
    const float position = static_cast<float>(reverse ? 100 - key : key) * 0.01f;
    out.rings.push_back({position, stop.GetColor()});
  };
  if (reverse) {
    // Walking backwards keeps the positions rising from the centre, which the strips between
    // neighbouring rings rely on.
    for (auto it = stops.rbegin(); it != stops.rend(); ++it) add(it->first, *it->second);
  } else {
    for (const auto& [key, stop] : stops) add(key, *stop);
  }
  return out;
}

engine::Vector2 RadialRings::At(float angle, float position) const {
  return square.center() + engine::Vector2(std::cos(angle), std::sin(angle)) * radius * position;
}

engine::Gradient RadialGradientBase::GetDefaultGradient() {
  return engine::Gradient({{engine::Color::White(), 0}, {engine::Color::White(), 1}},
                          {{1, 0}, {0, 1}});
}

RadialRings RadialGradientBase::Layout() {
  if (!gradient) gradient = GetDefaultGradient();
  return RadialRings::Of(
      GetPixelAdjustedRect(), fillMode == FillMode::Overflow, reverseGradient,
      AlphaColor::CreateDictionaryFromGradient(
          *gradient,
          useOverrideColor ? std::optional<engine::Color>(overrideColor) : std::nullopt));
}

void RadialGradientBase::Resize(std::size_t vertexCount, std::size_t indexCount) {
  // Old contents survive when the length stays the same, so callers must overwrite each element.
  if (vertices_.size() != vertexCount) vertices_.resize(vertexCount);
  if (indices_.size() != indexCount) indices_.resize(indexCount);
}

}  // namespace Core::Gui
