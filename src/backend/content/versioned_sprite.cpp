/*
 * Answers a request for a sprite by asking for the picture of the same name and wrapping each
 * answer in a new sprite. The sprite covers the whole picture and refers to it by name.
 */
#include "backend/content/versioned_sprite.h"

#include <memory>

#include "backend/content/versioned_texture.h"

namespace Core::Utilities {

void VersionedSprite::VersionedTextureConverter::ConvertTexture(
    const engine::Texture2DPtr& texture) const {
  if (!spriteCallback) return;
  // A null picture is passed on as a null sprite, so the caller still hears that nothing was
  // found.
  spriteCallback(texture ? FromTexture(*texture) : nullptr);
}

void VersionedSprite::Get(const std::string& name, Callback callback) {
  // The picture request keeps the converter alive for as long as it may answer.
  auto converter = std::make_shared<const VersionedTextureConverter>(std::move(callback));
  VersionedTexture::Get(name, [converter](const engine::Texture2DPtr& texture) {
    converter->ConvertTexture(texture);
  });
}

engine::SpritePtr VersionedSprite::FromTexture(const engine::Texture2D& texture) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = texture.Name();
  sprite->rect =
      engine::Rect(0, 0, static_cast<float>(texture.Width()), static_cast<float>(texture.Height()));
  sprite->pivot = engine::Vector2{0.5f, 0.5f};
  sprite->textureName = texture.Name();
  return sprite;
}

}  // namespace Core::Utilities
