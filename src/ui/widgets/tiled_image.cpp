/*
 * Builds a mesh of textured quads, row by row from the lower left corner, that repeats the
 * sprite's texture across the rectangle. OnPopulateMesh derives the tile size and first tile
 * counts from the tiling, then asks CalculateSize for each tile's length and texture range. That
 * call may raise the count it is given, so the loops can grow while they run. A changed tiling or
 * offset marks the vertices dirty.
 */
#include "ui/widgets/tiled_image.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "ui/widgets/gui_utils.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TiledImage>("Core.Gui.TiledImage")
      .BaseType<engine::ui::Image>()
      .Field("tiling",
             [](TiledImage& t, const nlohmann::json& j) {
               t.SetTiling({j.at(0).get<float>(), j.at(1).get<float>()});
             })
      .Field("offset", [](TiledImage& t, const nlohmann::json& j) {
        t.SetOffset({j.at(0).get<float>(), j.at(1).get<float>()});
      });
  return true;
}();

// Keeps the divisions by the tiling finite: a tiling of 0 becomes one very large tile of which
// only a small part is shown.
constexpr float kMinTiling = 0.0001f;

}  // namespace

void TiledImage::SetTiling(const engine::Vector2& value) {
  tiling_ = value;
  SetVerticesDirty();
}

void TiledImage::SetOffset(const engine::Vector2& value) {
  offset_ = value;
  SetVerticesDirty();
}

float TiledImage::CalculateSize(float imageSize, float imageEdge, float defaultSize,
                                float offsetMod, int& count, float currentPosition, int index,
                                float& uvMod1, float& uvMod2) {
  if (std::fabs(offsetMod) > 0.0001f && index == 0) {
    // The first tile of a shifted pattern shows the tail of the texture.
    float e = (offsetMod > 0 ? offsetMod : offsetMod + 1) * defaultSize;
    uvMod1 = 1 - e / defaultSize;
    uvMod2 = 1;
    // A single tile cut short by the shift leaves a gap, so a second one is added to fill it.
    if (imageSize > e && count <= 1) ++count;
    if (imageSize < e && count <= 1) {
      e = imageSize;
      uvMod2 = uvMod1 + imageSize / defaultSize;
    }
    return e;
  }
  if (count == index + 1) {
    // The last tile takes what is left: at length 100 and tiling 2.5, tiles are 40 long and the
    // third is 20, showing 0 to 0.5. If more than a full tile is left, one more is added and this
    // one stays full.
    float e = imageEdge - currentPosition;
    if (e > defaultSize) {
      ++count;
      e = defaultSize;
    }
    uvMod1 = 0;
    uvMod2 = e / defaultSize;
    return e;
  }
  uvMod1 = 0;
  uvMod2 = 1;
  return defaultSize;
}

void TiledImage::OnPopulateMesh(engine::ui::VertexHelper& vh) {
  const engine::Rect r = GetPixelAdjustedRect();
  constexpr float kLargest = std::numeric_limits<float>::max();
  const engine::Vector2 t(std::clamp(std::fabs(tiling_.x), kMinTiling, kLargest),
                          std::clamp(std::fabs(tiling_.y), kMinTiling, kLargest));
  vh.Clear();
  isTilingTooFine_ = false;
  // A mesh beyond the toolkit's limit draws nothing rather than allocating without bound; the
  // tiles a shifted pattern adds are counted as they are made.
  if (std::ceil(static_cast<double>(t.x)) * std::ceil(static_cast<double>(t.y)) * 4 >
      kMaxVertices) {
    isTilingTooFine_ = true;
    engine::Debug::LogWarning("TiledImage '" + Owner().Name() +
                                  "': the tiling is too fine to draw within the vertex limit",
                              this);
    return;
  }
  int columns = static_cast<int>(std::ceil(t.x));
  int rows = static_cast<int>(std::ceil(t.y));
  // The remainder keeps its sign, so -1.25 becomes -0.25; CalculateSize turns negative shifts into
  // positive ones.
  const float offsetX = std::fmod(offset_.x, 1.0f), offsetY = std::fmod(offset_.y, 1.0f);
  const float tileWidth = r.width / t.x, tileHeight = r.height / t.y;
  const engine::Color colour = color();
  const int maxQuads = static_cast<int>(kMaxVertices / 4);
  int quads = 0;
  engine::Vector2 p(r.xMin(), r.yMin());
  for (int row = 0; row < rows; ++row) {
    float vA = 0, vB = 1;
    const float height =
        CalculateSize(r.height, r.yMax(), tileHeight, offsetY, rows, p.y, row, vA, vB);
    // The column count outlives the row, so a column added in the first row is already counted in
    // the next.
    for (int column = 0; column < columns; ++column) {
      float uA = 0, uB = 1;
      const float width =
          CalculateSize(r.width, r.xMax(), tileWidth, offsetX, columns, p.x, column, uA, uB);
      if (++quads > maxQuads) {
        // Past the limit through added tiles, or the cursor stalled (steps too small for
        // floating point to move it): give up cleanly.
        vh.Clear();
        isTilingTooFine_ = true;
        return;
      }
      const std::array<engine::Vector2, 4> uvs{engine::Vector2(uA, vA), engine::Vector2(uA, vB),
                                               engine::Vector2(uB, vB), engine::Vector2(uB, vA)};
      vh.AddUIVertexQuad(GuiUtils::CreateUIVertexQuad(
          {p, {p.x, p.y + height}, {p.x + width, p.y + height}, {p.x + width, p.y}}, colour, &uvs));
      // Compared after CalculateSize may have raised the count, so the cursor returns to the left
      // edge only after the true last column.
      if (column + 1 == columns) {
        p = {r.xMin(), p.y + height};
      } else {
        p.x += width;
      }
    }
  }
}

}  // namespace Core::Gui
