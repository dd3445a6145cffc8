#include "player/cursor_data.h"

#include <utility>

#include "engine/core/debug.h"

namespace Core {

CursorData::CursorData(engine::SpritePtr sprite, TexturePtr cursorTexture,
                       engine::Vector2 textureHotspot, engine::Color color, engine::Vector2 size)
    : sprite_(std::move(sprite)),
      cursorTexture_(std::move(cursorTexture)),
      cursorTextureHotspot_(textureHotspot),
      color_(color),
      size_(size) {}

CursorData::CursorData(engine::SpritePtr sprite) : sprite_(std::move(sprite)) {
  if (!sprite_) {
    // A slip of the caller, not worth stopping the frame for: an image of nothing, size zero.
    engine::Debug::LogError("CursorData made without a sprite");
    return;
  }
  size_ = {sprite_->rect.width, sprite_->rect.height};
}

std::shared_ptr<CursorData> CursorData::FromSprite(engine::SpritePtr sprite) {
  return sprite ? std::make_shared<CursorData>(std::move(sprite)) : nullptr;
}

engine::Vector2 CursorData::Pivot() const {
  // The platform's sprites keep their pivot as a fraction of their rectangle already.
  return sprite_ ? sprite_->pivot : engine::Vector2(0, 0);
}

}  // namespace Core
