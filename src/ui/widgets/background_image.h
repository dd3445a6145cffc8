#pragma once

#include <array>
#include <memory>

#include "engine/core/sprite.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/mesh_graphic.h"
#include "engine/ui/vertex_helper.h"

namespace Core::Gui {

// One picture in its rectangle (screen backgrounds, logos, slideshow pictures), sized by one
// rule: centred at its own pixel size, stretched, fitted inside, fitted to cover and cropped, or
// tiled at its own pixel size.
class BackgroundImage : public engine::ui::MeshGraphic {
 public:
  enum class SizingType {
    Center = 0,
    Stretch = 1,
    BestFitNoClipping = 2,
    BestFitClipping = 3,
    Tile = 4
  };
  // The toolkit's vertex limit of one mesh: a tiling needing more draws nothing.
  static constexpr double kMaxTileVertices = 65000;

  // The texture when set, else the material's main texture, else the plain white texture.
  std::string mainTextureName() const override;
  // The size of the texture when set; a material's texture is known by name only, so it and the
  // plain white texture measure as the toolkit's white texture.
  engine::Vector2 mainTextureSize() const override;

  const engine::Texture2DPtr& Texture() const { return texture_; }
  // The same texture object changes nothing; another one redraws everything.
  void SetTexture(engine::Texture2DPtr value);
  const engine::SpritePtr& OverrideSprite() const { return overrideSprite_; }
  // A sprite also becomes the texture; null keeps the current texture.
  void SetOverrideSprite(engine::SpritePtr value);
  SizingType Sizing() const { return sizing_; }
  void SetSizing(SizingType value);
  // Set by the last Tile rebuild when it gave up.
  bool IsTextureTooSmallForTiling() const { return isTextureTooSmallForTiling_; }

  // Quad corners in the order bottom-left, top-left, top-right, bottom-right.
  static std::array<engine::Vector2, 4> GetUVs(float uvX, float uvY, float uvZ, float uvW);
  static std::array<engine::Vector2, 4> GetRectVertices(const engine::Rect& rect);
  static std::array<engine::Vector2, 4> GetCenteredVertexPositions(const engine::Vector2& center,
                                                                   const engine::Vector2& size);
  // The middle of the texture when a scale is below 1 (the share that shows), else all of
  // it.
  static std::array<engine::Vector2, 4> GetCenteredUVs(float widthMod, float heightMod);

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

 private:
  void AddQuad(engine::ui::VertexHelper& vh, const std::array<engine::Vector2, 4>& positions,
               const std::array<engine::Vector2, 4>& uvs) const;
  void Tile(engine::ui::VertexHelper& vh, const engine::Rect& r, float tw, float th);

  engine::Texture2DPtr texture_;
  engine::SpritePtr overrideSprite_;
  SizingType sizing_ = SizingType::BestFitClipping;
  bool isTextureTooSmallForTiling_ = false;
};

}  // namespace Core::Gui
