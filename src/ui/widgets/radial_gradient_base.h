#pragma once

#include <optional>
#include <vector>

#include "engine/math/gradient.h"
#include "engine/ui/image.h"
#include "engine/ui/vertex_helper.h"
#include "ui/widgets/alpha_color.h"

namespace Core::Gui {

// What the two radial gradient graphics draw from: the square they fill, the centre's colour
// and the rings from the centre outwards.
struct RadialRings {
  struct Ring {
    float position = 0;  // share of the radius, 0..1
    engine::Color color;
  };
  engine::Rect square;
  float radius = 0;
  engine::Color centre;
  std::vector<Ring> rings;

  // `overflow` takes the larger side for the diameter (spilling over the short sides), else the
  // smaller; `reverse` puts the gradient's end at the centre.
  static RadialRings Of(const engine::Rect& rect, bool overflow, bool reverse,
                        const AlphaColor::Table& stops);
  engine::Vector2 At(float angle, float position) const;
};

// The settings and arrays the disc and the beams share.
class RadialGradientBase : public engine::ui::Image {
 public:
  enum class FillMode { Clamp = 0, Overflow = 1 };

  // Scene settings. Without a gradient, the default one is made and kept at the next rebuild.
  std::optional<engine::Gradient> gradient;
  bool reverseGradient = false;
  FillMode fillMode = FillMode::Clamp;
  bool useOverrideColor = false;
  engine::Color overrideColor = engine::Color(1, 0, 1, 1);

  // An opaque white centre fading to a clear rim.
  static engine::Gradient GetDefaultGradient();

  const std::vector<engine::ui::UIVertex>& Vertices() const { return vertices_; }

 protected:
  // The rings of the current settings in the pixel-adjusted rectangle.
  RadialRings Layout();
  // The arrays are kept between rebuilds and replaced only when their lengths change.
  void Resize(std::size_t vertexCount, std::size_t indexCount);

  std::vector<engine::ui::UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace Core::Gui
