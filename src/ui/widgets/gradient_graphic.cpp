/*
 * Draws a gradient as a strip with one pair of vertices per stop. OnPopulateMesh turns the
 * gradient into a table of stops keyed by percent and passes it to the draw method for the
 * orientation; both draw methods walk the table in order and end in AddStrip, which adds the
 * triangles from CreateIndicesList. The override setters mark the vertices dirty themselves,
 * whereas gradient, orientation and flipDirection are plain fields, so code that changes them must
 * call SetVerticesDirty.
 */
#include "ui/widgets/gradient_graphic.h"

#include "engine/core/type_registry.h"
#include "foundation/argument_exception.h"
#include "ui/widgets/gui_utils.h"
#include "ui/widgets/scene_field_readers.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<GradientGraphic>("Core.Gui.GradientGraphic")
      .BaseType<engine::ui::MeshGraphic>()
      .Field("gradient", GradientField<GradientGraphic>())
      .Field("orientation",
             [](GradientGraphic& g, const nlohmann::json& j) {
               // The number is not checked here; one outside the enum shows up as the exception in
               // OnPopulateMesh.
               g.orientation = static_cast<GradientGraphic::Orientation>(j.get<int>());
             })
      .Field("flipDirection", &GradientGraphic::flipDirection)
      .Field("useOverrideColor", [](GradientGraphic& g, const nlohmann::json& j) {
        g.SetUseOverrideColor(j.get<bool>());
      });
  return true;
}();

void AddStrip(const std::vector<engine::ui::UIVertex>& vertices, int stops,
              engine::ui::VertexHelper& vh) {
  vh.AddUIVertexStream(vertices, GradientGraphic::CreateIndicesList(stops));
}

}  // namespace

void GradientGraphic::SetUseOverrideColor(bool value) {
  useOverrideColor_ = value;
  SetVerticesDirty();
}

void GradientGraphic::SetOverrideColor(const engine::Color& value) {
  overrideColor_ = value;
  SetVerticesDirty();
}

engine::Gradient GradientGraphic::GetDefaultGradient() {
  return engine::Gradient({{engine::Color::White(), 0}, {engine::Color(0, 0, 0, 1), 1}},
                          {{1, 0}, {1, 1}});
}

// A count of 2 means four vertices and gives 0, 1, 2, 1, 2, 3. With a count of 1 or 0 the upper
// bound is negative and the list stays empty.
std::vector<int> GradientGraphic::CreateIndicesList(int alphaColorCount) {
  std::vector<int> indices;
  for (int i = 0; i <= 2 * alphaColorCount - 3; ++i) {
    indices.push_back(i);
    indices.push_back(i + 1);
    indices.push_back(i + 2);
  }
  return indices;
}

void GradientGraphic::DrawVerticalGradent(const engine::Rect& rect, const engine::Vector4& frame,
                                          const AlphaColor::Table& alphaColorDictionary,
                                          engine::ui::VertexHelper& vh) const {
  std::vector<engine::ui::UIVertex> vertices;
  for (const auto& [key, stop] : alphaColorDictionary) {
    const float d = static_cast<float>(key) * 0.01f;
    // Only the position is flipped; the uv keeps d. For a rectangle from y -20 to 20, key 25 lies
    // at 10 unflipped and at -10 flipped.
    const float y = flipDirection ? frame.y + d * rect.height : frame.w - d * rect.height;
    const engine::Color c = stop->GetColor();
    // Left before right in each row: the strip indices rely on consecutive pairs running the same
    // way.
    vertices.push_back(GuiUtils::CreateVertex({frame.x, y}, c, {0, d}));
    vertices.push_back(GuiUtils::CreateVertex({frame.z, y}, c, {1, d}));
  }
  AddStrip(vertices, static_cast<int>(alphaColorDictionary.size()), vh);
}

void GradientGraphic::DrawHorizontalGradent(const engine::Rect& rect, const engine::Vector4& frame,
                                            const AlphaColor::Table& alphaColorDictionary,
                                            engine::ui::VertexHelper& vh) const {
  std::vector<engine::ui::UIVertex> vertices;
  for (const auto& [key, stop] : alphaColorDictionary) {
    const float d = static_cast<float>(key) * 0.01f;
    // For a rectangle from x -50 to 50, key 25 lies at -25 unflipped and at 25 flipped.
    const float x = flipDirection ? frame.z - d * rect.width : frame.x + d * rect.width;
    const engine::Color c = stop->GetColor();
    vertices.push_back(GuiUtils::CreateVertex({x, frame.y}, c, {d, 0}));
    vertices.push_back(GuiUtils::CreateVertex({x, frame.w}, c, {d, 1}));
  }
  AddStrip(vertices, static_cast<int>(alphaColorDictionary.size()), vh);
}

void GradientGraphic::OnPopulateMesh(engine::ui::VertexHelper& vh) {
  vh.Clear();
  const engine::Rect r = GetPixelAdjustedRect();
  // The draw methods read x and y as the minimum corner and z and w as the maximum corner.
  const engine::Vector4 frame(r.xMin(), r.yMin(), r.xMax(), r.yMax());
  if (!gradient) gradient = GetDefaultGradient();
  // The override replaces the colour of the stops, while their alpha still comes from the
  // gradient.
  const AlphaColor::Table stops = AlphaColor::CreateDictionaryFromGradient(
      *gradient, useOverrideColor_ ? std::optional<engine::Color>(overrideColor_) : std::nullopt);
  switch (orientation) {
    case Orientation::Vertical:
      DrawVerticalGradent(r, frame, stops, vh);
      return;
    case Orientation::Horizontal:
      DrawHorizontalGradent(r, frame, stops, vh);
      return;
  }
  // Both cases return, so only a value outside the enum gets here, with the mesh already cleared.
  throw ArgumentOutOfRangeException("orientation", "Unknown gradient orientation");
}

}  // namespace Core::Gui
