/*
 * Builds cursor assets from JSON resource bodies and turns them into the cursor images that the
 * stacks hold. Registering the kind hands FromJson to the resource system as its loader.
 */
#include "player/cursor_asset.h"

#include "engine/render/texture_2d.h"
#include "engine/resources/assets.h"

namespace Core {
namespace {

// Anything but an array of at least two elements gives the fallback, and elements after the second
// are ignored.
engine::Vector2 Vec2(const nlohmann::json& j, engine::Vector2 fallback) {
  if (!j.is_array() || j.size() < 2) return fallback;
  return {j[0].get<float>(), j[1].get<float>()};
}

const bool kRegistered = [] {
  engine::Assets::RegisterKind<CursorAsset>("CursorAsset", &CursorAsset::FromJson);
  return true;
}();

}  // namespace

std::shared_ptr<CursorAsset> CursorAsset::FromJson(const nlohmann::json& body,
                                                   const std::string& name) {
  auto asset = std::make_shared<CursorAsset>();
  asset->name = name;
  if (auto s = body.find("sprite"); s != body.end() && s->is_object()) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = s->value("name", name);
    sprite->rect = engine::Rect(0, 0, s->value("width", 0.0f), s->value("height", 0.0f));
    sprite->pivot = Vec2(s->value("pivot", nlohmann::json()), sprite->pivot);
    // The names fall back in a chain: the texture name to the sprite's name, and that to the
    // asset's.
    sprite->textureName = s->value("texture", sprite->name);
    asset->sprite = sprite;
  }
  if (auto t = body.find("texture"); t != body.end() && t->is_object()) {
    auto texture = std::make_shared<engine::Texture2D>(t->value("width", 1), t->value("height", 1));
    texture->SetName(t->value("name", name));
    asset->cursorTexture = texture;
  }
  // A missing field comes back as a JSON null, which is not an array, so Vec2 returns the value
  // the asset already has.
  asset->cursorHotspot = Vec2(body.value("hotspot", nlohmann::json()), asset->cursorHotspot);
  asset->size = Vec2(body.value("size", nlohmann::json()), asset->size);
  // Three numbers give an opaque color: [1, 0, 0] gets an alpha of 1. With fewer than three the
  // default color stays.
  if (auto c = body.find("color"); c != body.end() && c->is_array() && c->size() >= 3)
    asset->color = {(*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(),
                    c->size() > 3 ? (*c)[3].get<float>() : 1.0f};
  asset->setSizeToNative = body.value("setSizeToNative", false);
  return asset;
}

CursorDataPtr CursorAsset::ToCursorData(const CursorAsset* asset) {
  if (!asset) return nullptr;
  // The image shares the sprite and the texture with the asset through their pointers; the hot
  // spot, color and size are its own.
  return std::make_shared<CursorData>(asset->sprite, asset->cursorTexture, asset->cursorHotspot,
                                      asset->color, asset->size);
}

void CursorAsset::SetSizeToNative() {
  if (sprite) size = {sprite->rect.width, sprite->rect.height};
}

}  // namespace Core
