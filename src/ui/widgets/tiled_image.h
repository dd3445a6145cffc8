#pragma once

#include "engine/ui/image.h"
#include "engine/ui/vertex_helper.h"

namespace Core::Gui {

// Repeats its sprite's texture a given number of times across its rectangle, with a fractional
// shift of the pattern.
class TiledImage : public engine::ui::Image {
 public:
  // The toolkit's vertex limit of one mesh: a tiling needing more draws nothing.
  static constexpr double kMaxVertices = 65000;

  engine::Vector2 Tiling() const { return tiling_; }
  void SetTiling(const engine::Vector2& value);
  engine::Vector2 Offset() const { return offset_; }
  void SetOffset(const engine::Vector2& value);
  // Set by the last rebuild when the tiling was too fine to draw.
  bool IsTilingTooFine() const { return isTilingTooFine_; }

  // The length of one tile along an axis and its texture range (uvMod1..uvMod2); may add a tile
  // to `count` when the pattern is shifted or the last tile would be longer than a full one.
  static float CalculateSize(float imageSize, float imageEdge, float defaultSize, float offsetMod,
                             int& count, float currentPosition, int index, float& uvMod1,
                             float& uvMod2);

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

 private:
  engine::Vector2 tiling_{1, 1};
  engine::Vector2 offset_{0, 0};
  bool isTilingTooFine_ = false;
};

}  // namespace Core::Gui
