#pragma once

#include <optional>
#include <vector>

#include "engine/math/gradient.h"
#include "engine/ui/mesh_graphic.h"
#include "engine/ui/vertex_helper.h"
#include "ui/widgets/alpha_color.h"

namespace Core::Gui {

// A linear colour gradient across its rectangle, vertical or horizontal: one row (or column) of
// two vertices per stop, coloured by the stop.
class GradientGraphic : public engine::ui::MeshGraphic {
 public:
  enum class Orientation { Vertical = 0, Horizontal = 1 };

  // Scene settings. Without a gradient, the default one is made and kept at the next rebuild.
  std::optional<engine::Gradient> gradient;
  Orientation orientation = Orientation::Vertical;
  bool flipDirection = false;

  bool UseOverrideColor() const { return useOverrideColor_; }
  void SetUseOverrideColor(bool value);
  const engine::Color& OverrideColor() const { return overrideColor_; }
  void SetOverrideColor(const engine::Color& value);

  // White at 0 to black at 1, opaque throughout.
  static engine::Gradient GetDefaultGradient();
  // Unflipped, key 0 is at the top.
  void DrawVerticalGradent(const engine::Rect& rect, const engine::Vector4& frame,
                           const AlphaColor::Table& alphaColorDictionary,
                           engine::ui::VertexHelper& vh) const;
  // Unflipped, key 0 is at the left.
  void DrawHorizontalGradent(const engine::Rect& rect, const engine::Vector4& frame,
                             const AlphaColor::Table& alphaColorDictionary,
                             engine::ui::VertexHelper& vh) const;
  // A strip: the triangles (i, i + 1, i + 2) for i = 0 .. 2 x count - 3.
  static std::vector<int> CreateIndicesList(int alphaColorCount);

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

 private:
  bool useOverrideColor_ = false;
  engine::Color overrideColor_ = engine::Color(0, 0, 0, 1);
};

}  // namespace Core::Gui
