#pragma once

#include <vector>

#include "engine/ui/mesh_graphic.h"
#include "engine/ui/vertex_helper.h"
#include "ui/widgets/shadow_geometry.h"

namespace Core::Gui {

// What the box and circle shadows share: the element's rectangle offset, grown by the spread and
// softened by the blur, full colour inside and clear at the rim, in vertex colours alone. The
// setters redraw only on a change.
class SoftShadow : public engine::ui::MeshGraphic {
 public:
  // Scene settings.
  engine::Vector2 offset{2, 5};  // +x right, +y down
  float blur = 5;                // clamped and written back on every rebuild
  float spread = 0;
  bool fillCenter = true;

  engine::Vector2 Offset() const { return offset; }
  void SetOffset(const engine::Vector2& value) { Change(offset, value); }
  float Blur() const { return blur; }
  void SetBlur(float value) { Change(blur, value); }
  float Spread() const { return spread; }
  void SetSpread(float value) { Change(spread, value); }
  bool FillCenter() const { return fillCenter; }
  void SetFillCenter(bool value) { Change(fillCenter, value); }
  const engine::Color& Color() const { return color(); }
  // Always redraws, also for the colour it has.
  void SetColor(const engine::Color& value);

  // Marks the mesh dirty while the application runs.
  void ForceUpdate();

  const std::vector<engine::ui::UIVertex>& Vertices() const { return vertices_; }
  const std::vector<int>& Indices() const { return indices_; }

 protected:
  template <class T>
  void Change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    ForceUpdate();
  }
  // Clamps the blur (stored) and derives the outlines from the pixel-adjusted rectangle.
  ShadowGeometry Geometry() {
    return ShadowGeometry::Of(GetPixelAdjustedRect(), offset, blur, spread);
  }
  // The arrays are kept between rebuilds and replaced only when their lengths change.
  void Resize(std::size_t vertexCount, std::size_t indexCount);

  std::vector<engine::ui::UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace Core::Gui
