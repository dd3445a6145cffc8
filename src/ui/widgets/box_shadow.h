#pragma once

#include <numbers>
#include <vector>

#include "engine/ui/mesh_graphic.h"
#include "engine/ui/vertex_helper.h"

namespace Core::Gui {

// A soft drop shadow of a rectangular element, drawn as its own mesh: an opaque inner rectangle
// fading to clear over a band of twice the blur, with rounded outer corners. The softness is in
// the vertex colours alone.
class BoxShadow : public engine::ui::MeshGraphic {
 public:
  static constexpr int c_cornerVerts = 5;
  static constexpr int c_vertexCount = 24;
  static constexpr int c_triangleCount = 24;
  static constexpr float c_angleStep = std::numbers::pi_v<float> / 8;
  static constexpr float c_startAngle = std::numbers::pi_v<float>;
  static constexpr float c_quarter = std::numbers::pi_v<float> / 2;

  // Scene settings; the setters below redraw only on a change.
  engine::Vector2 offset{2, 5};  // +x right, +y down
  float blur = 5;                // clamped and written back on every rebuild
  float spread = 0;
  float cornerRounding = 1;  // 0..1 of the fade band
  bool fillCenter = true;

  engine::Vector2 Offset() const { return offset; }
  void SetOffset(const engine::Vector2& value);
  float Blur() const { return blur; }
  void SetBlur(float value);
  float Spread() const { return spread; }
  void SetSpread(float value);
  bool FillCenter() const { return fillCenter; }
  void SetFillCenter(bool value);
  float CornerRounding() const { return cornerRounding; }
  void SetCornerRounding(float value);  // clamped to 0..1
  const engine::Color& Color() const { return color(); }
  // Always redraws, also for the colour it has.
  void SetColor(const engine::Color& value);

  void ForceUpdate();

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

 private:
  template <class T>
  void Change(T& field, const T& value);

  std::vector<engine::ui::UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace Core::Gui
