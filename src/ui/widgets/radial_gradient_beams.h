#pragma once

#include <optional>
#include <vector>

#include "engine/math/gradient.h"
#include "engine/ui/image.h"
#include "engine/ui/vertex_helper.h"

namespace Core::Gui {

// The radial gradient along separate wedge-shaped beams, like rays; the gaps stay empty.
class RadialGradientBeams : public engine::ui::Image {
 public:
  enum class FillMode { Clamp = 0, Overflow = 1 };

  // Scene settings. Without a gradient, the default one is made and kept at the next rebuild.
  std::optional<engine::Gradient> gradient;
  int beamCount = 10;
  float beamWidth = 0.5f;  // share of each beam's angular slot that the beam covers
  bool reverseGradient = false;
  FillMode fillMode = FillMode::Clamp;
  bool useOverrideColor = false;
  engine::Color overrideColor = engine::Color(1, 0, 1, 1);

  static engine::Gradient GetDefaultGradient();

  const std::vector<engine::ui::UIVertex>& Vertices() const { return vertices_; }

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

 private:
  std::vector<engine::ui::UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace Core::Gui
