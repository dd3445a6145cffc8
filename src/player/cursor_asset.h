#pragma once

#include <memory>

#include "engine/core/math_types.h"
#include "engine/core/sprite.h"
#include "player/cursor_data.h"

namespace Core {

// An authored cursor image, kept with the project's resources; the cursor stacks take a copy of
// it as a CursorData.
class CursorAsset {
 public:
  CursorData::TexturePtr cursorTexture;
  engine::Vector2 cursorHotspot{0, 0};
  engine::SpritePtr sprite;
  engine::Color color = engine::Color::White();
  engine::Vector2 size{48, 48};
  bool setSizeToNative = false;  // kept for authoring; the running system does not read it

  // A fresh image with copies of the asset's values, so later edits of the asset do not reach
  // it; null for a null asset.
  static CursorDataPtr ToCursorData(const CursorAsset* asset);
  // The size becomes the sprite's own size in pixels; nothing without a sprite.
  void SetSizeToNative();
};

}  // namespace Core
