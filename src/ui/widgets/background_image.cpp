/*
 * Builds the mesh that shows one texture in a rectangle under the chosen sizing rule. Setters
 * store their value and mark the graphic dirty; the geometry is made on the next rebuild, when
 * OnPopulateMesh measures the texture, works out positions and texture coordinates and passes them
 * to AddQuad. The corner helpers share one corner order, so entry i of the positions belongs to
 * entry i of the coordinates.
 */
#include "ui/widgets/background_image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/render/material.h"
#include "foundation/argument_exception.h"
#include "ui/widgets/gui_utils.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<BackgroundImage>("Core.Gui.BackgroundImage")
      .BaseType<engine::ui::MeshGraphic>()
      .Field("sizing", [](BackgroundImage& b, const nlohmann::json& j) {
        b.SetSizing(static_cast<BackgroundImage::SizingType>(j.get<int>()));
      });
  return true;
}();

// The lower and upper texture coordinate that show the middle share `fraction` of a texture.
std::pair<float, float> CentredRange(float fraction) {
  // A share above 1 would otherwise give coordinates outside 0 to 1.
  if (fraction >= 1) return {0.0f, 1.0f};
  // The hidden part is split evenly between both sides: a share of 0.5 gives 0.25 to 0.75.
  const float low = (1 - fraction) * 0.5f;
  return {low, 1 - low};
}

}  // namespace

std::string BackgroundImage::mainTextureName() const {
  if (texture_) return texture_->Name();
  // A name that finds no material, or a material without a main texture, falls through to the base
  // class.
  if (const engine::MaterialPtr material = engine::Materials::Find(materialName);
      material && !material->mainTexture().empty())
    return material->mainTexture();
  return MeshGraphic::mainTextureName();
}

engine::Vector2 BackgroundImage::mainTextureSize() const {
  if (texture_)
    return {static_cast<float>(texture_->Width()), static_cast<float>(texture_->Height())};
  return MeshGraphic::mainTextureSize();
}

void BackgroundImage::SetTexture(engine::Texture2DPtr value) {
  // Compares the objects, not their content: another texture with the same name and size still
  // redraws.
  if (value == texture_) return;
  texture_ = std::move(value);
  SetAllDirty();
}

void BackgroundImage::SetOverrideSprite(engine::SpritePtr value) {
  overrideSprite_ = std::move(value);
  // The texture made from an earlier sprite stays in use after the sprite is cleared.
  if (!overrideSprite_) return;
  // Headless sprites name their picture and give its size; the texture stands for that picture.
  auto texture =
      std::make_shared<engine::Texture2D>(static_cast<int>(overrideSprite_->rect.width),
                                          static_cast<int>(overrideSprite_->rect.height));
  texture->SetName(overrideSprite_->textureName.empty() ? overrideSprite_->name
                                                        : overrideSprite_->textureName);
  // The texture is new on each call, so setting the same sprite again also redraws.
  SetTexture(std::move(texture));
}

// Takes any value, even one outside the enum; that one throws when the mesh is rebuilt.
void BackgroundImage::SetSizing(SizingType value) {
  sizing_ = value;
  SetAllDirty();
}

// The first pair is the lower corner and the second the upper one: (1, 2, 3, 4) gives (1, 2), (1,
// 4), (3, 4), (3, 2).
std::array<engine::Vector2, 4> BackgroundImage::GetUVs(float uvX, float uvY, float uvZ, float uvW) {
  return {engine::Vector2(uvX, uvY), engine::Vector2(uvX, uvW), engine::Vector2(uvZ, uvW),
          engine::Vector2(uvZ, uvY)};
}

std::array<engine::Vector2, 4> BackgroundImage::GetRectVertices(const engine::Rect& rect) {
  return {engine::Vector2(rect.xMin(), rect.yMin()), engine::Vector2(rect.xMin(), rect.yMax()),
          engine::Vector2(rect.xMax(), rect.yMax()), engine::Vector2(rect.xMax(), rect.yMin())};
}

std::array<engine::Vector2, 4> BackgroundImage::GetCenteredVertexPositions(
    const engine::Vector2& center, const engine::Vector2& size) {
  return GetRectVertices(
      engine::Rect(center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y));
}

std::array<engine::Vector2, 4> BackgroundImage::GetCenteredUVs(float widthMod, float heightMod) {
  const auto [u0, u1] = CentredRange(widthMod);
  const auto [v0, v1] = CentredRange(heightMod);
  return GetUVs(u0, v0, u1, v1);
}

void BackgroundImage::AddQuad(engine::ui::VertexHelper& vh,
                              const std::array<engine::Vector2, 4>& positions,
                              const std::array<engine::Vector2, 4>& uvs) const {
  vh.AddUIVertexQuad(GuiUtils::CreateUIVertexQuad(
      std::vector<engine::Vector2>(positions.begin(), positions.end()), color(), &uvs));
}

void BackgroundImage::OnPopulateMesh(engine::ui::VertexHelper& vh) {
  // Reset on every rebuild, so that a refused tiling does not leave the flag set once another rule
  // is chosen.
  isTextureTooSmallForTiling_ = false;
  const engine::Rect r = GetPixelAdjustedRect();
  vh.Clear();
  const engine::Vector2 t = mainTextureSize();
  const float tw = t.x, th = t.y;
  const std::array<engine::Vector2, 4> whole = GetUVs(0, 0, 1, 1);
  switch (sizing_) {
    case SizingType::Center: {
      // The texture at its own size, cut down to the rectangle (never below a sliver).
      const engine::Vector2 size(std::max(0.0002f, std::min(tw, r.width)),
                                 std::max(0.0002f, std::min(th, r.height)));
      // A 200 x 100 texture in a 100 x 100 rectangle gives a 100 x 100 quad showing shares 0.5 and
      // 1, the middle half of the width.
      AddQuad(vh, GetCenteredVertexPositions(r.center(), size),
              GetCenteredUVs(size.x / tw, size.y / th));
      return;
    }
    case SizingType::Stretch:
      AddQuad(vh, GetRectVertices(r), whole);
      return;
    case SizingType::BestFitNoClipping: {
      // The smaller scale keeps both sides inside: 200 x 100 in 100 x 100 takes min(0.5, 1) and
      // draws 100 x 50, centred.
      const float s = std::min(r.width / tw, r.height / th);
      AddQuad(vh, GetCenteredVertexPositions(r.center(), {s * tw, s * th}), whole);
      return;
    }
    case SizingType::BestFitClipping: {
      // The larger scale covers both sides: for the same sizes max(0.5, 1) = 1, so the quad fills
      // the rectangle and shows 100 / 200 of the width.
      const float s = std::max(r.width / tw, r.height / th);
      AddQuad(vh, GetRectVertices(r), GetCenteredUVs(r.width / (s * tw), r.height / (s * th)));
      return;
    }
    case SizingType::Tile:
      Tile(vh, r, tw, th);
      return;
  }
  // Each case returns, so only a value outside the enum gets here.
  throw ArgumentOutOfRangeException("sizing", "Unknown background sizing");
}

void BackgroundImage::Tile(engine::ui::VertexHelper& vh, const engine::Rect& r, float tw,
                           float th) {
  // Counted in double precision and refused when not finite: a tiny or empty texture on a large
  // rectangle would otherwise overflow the count and pass the limit, then loop without bound.
  const double columns = std::ceil(static_cast<double>(r.width) / tw);
  const double rows = std::ceil(static_cast<double>(r.height) / th);
  // Written as !(tw > 0) so that NaN is refused too. Each tile costs four vertices: 100 x 70 tiles
  // need 28000 and pass, 200 x 100 need 80000 and do not.
  if (!(tw > 0) || !(th > 0) || !std::isfinite(columns) || !std::isfinite(rows) ||
      columns * rows * 4 > kMaxTileVertices) {
    // The mesh was cleared before this call, so giving up here draws nothing.
    isTextureTooSmallForTiling_ = true;
    return;
  }
  const int columnCount = static_cast<int>(columns), rowCount = static_cast<int>(rows);
  float y = r.yMin();
  for (int row = 0; row < rowCount; ++row) {
    // The last row takes the height that is left: 100 units with 30-unit tiles give rows of 30,
    // 30, 30 and 10.
    const float height = row + 1 == rowCount ? r.yMax() - y : th;
    float x = r.xMin();
    for (int column = 0; column < columnCount; ++column) {
      const float width = column + 1 == columnCount ? r.xMax() - x : tw;
      // A cut tile shows only its share of the texture instead of squeezing all of it in: 10 of 30
      // units end at coordinate 1/3.
      AddQuad(vh, GetRectVertices(engine::Rect(x, y, width, height)),
              GetUVs(0, 0, width / tw, height / th));
      x += tw;
    }
    y += th;
  }
}

}  // namespace Core::Gui
