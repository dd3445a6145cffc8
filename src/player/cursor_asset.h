#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/math_types.h"
#include "engine/core/sprite.h"
#include "player/cursor_data.h"

namespace Core {

// An authored cursor image, kept with the project's resources as a small JSON resource of kind
// "CursorAsset" (engine::Assets); the cursor stacks take a copy of it as a CursorData.
//
//   { "kind": "CursorAsset", "sprite": { "name": "arrow", "width": 32, "height": 32,
//     "pivot": [0, 1] }, "texture": { "name": "arrow", "width": 32, "height": 32 },
//     "hotspot": [0, 0], "color": [1, 1, 1, 1], "size": [32, 32] }
class CursorAsset {
 public:
  std::string name;  // the resource's name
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

  // An asset from its JSON body; fields left out keep their defaults. Throws the JSON library's
  // error for a field of the wrong type.
  static std::shared_ptr<CursorAsset> FromJson(const nlohmann::json& body, const std::string& name);
};

}  // namespace Core
