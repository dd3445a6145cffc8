#pragma once

#include <memory>

#include "engine/core/math_types.h"
#include "engine/core/sprite.h"

namespace engine {
class Texture2D;
}

namespace Core {

// One cursor image: the sprite a drawn cursor shows, the picture and hot spot the system cursor
// takes, a tint and a size. Callers make them and the cursor stacks keep them by reference. An
// image may lack the sprite (it is then for the system cursor only) or the picture.
class CursorData {
 public:
  using TexturePtr = std::shared_ptr<const engine::Texture2D>;

  CursorData(engine::SpritePtr sprite, TexturePtr cursorTexture, engine::Vector2 textureHotspot,
             engine::Color color, engine::Vector2 size);
  // The sprite in white at its own size in pixels; no system picture. Without a sprite it logs an
  // error and is an empty image of size zero.
  explicit CursorData(engine::SpritePtr sprite);
  // Null for a null sprite.
  static std::shared_ptr<CursorData> FromSprite(engine::SpritePtr sprite);

  const engine::SpritePtr& Sprite() const { return sprite_; }
  const engine::Color& Color() const { return color_; }
  void SetColor(const engine::Color& color) { color_ = color; }
  engine::Vector2 Size() const { return size_; }
  const TexturePtr& CursorTexture() const { return cursorTexture_; }
  engine::Vector2 CursorHotspot() const { return cursorTextureHotspot_; }
  // The sprite's pivot as a fraction of its rectangle; (0, 0) without a sprite.
  engine::Vector2 Pivot() const;

 private:
  engine::SpritePtr sprite_;
  TexturePtr cursorTexture_;
  engine::Vector2 cursorTextureHotspot_{0, 0};
  engine::Color color_ = engine::Color::White();
  engine::Vector2 size_{0, 0};
};

using CursorDataPtr = std::shared_ptr<CursorData>;

}  // namespace Core
