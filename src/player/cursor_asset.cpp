#include "player/cursor_asset.h"

namespace Core {

CursorDataPtr CursorAsset::ToCursorData(const CursorAsset* asset) {
  if (!asset) return nullptr;
  return std::make_shared<CursorData>(asset->sprite, asset->cursorTexture, asset->cursorHotspot,
                                      asset->color, asset->size);
}

void CursorAsset::SetSizeToNative() {
  if (sprite) size = {sprite->rect.width, sprite->rect.height};
}

}  // namespace Core
