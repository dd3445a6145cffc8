#pragma once

#include <numbers>

#include "ui/widgets/soft_shadow.h"

namespace Core::Gui {

// A soft drop shadow of a rectangular element, drawn as its own mesh: an opaque inner rectangle
// fading to clear over a band of twice the blur, with rounded outer corners. The softness is in
// the vertex colours alone.
class BoxShadow : public SoftShadow {
 public:
  static constexpr int c_cornerVerts = 5;
  static constexpr int c_vertexCount = 24;
  static constexpr int c_triangleCount = 24;
  static constexpr float c_angleStep = std::numbers::pi_v<float> / 8;
  static constexpr float c_startAngle = std::numbers::pi_v<float>;
  static constexpr float c_quarter = std::numbers::pi_v<float> / 2;

  // Scene setting: 0..1 rounding of the outer corners as a share of the fade band.
  float cornerRounding = 1;

  float CornerRounding() const { return cornerRounding; }
  void SetCornerRounding(float value);  // clamped to 0..1

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override;
};

}  // namespace Core::Gui
