#pragma once

#include <string>

#include "backend/content/versioned_resource.h"
#include "engine/core/sprite.h"
#include "engine/render/texture_2d.h"

namespace Core::Utilities {

// A sprite over the whole of a versioned picture; null when the picture cannot be had.
class VersionedSprite : public VersionedResource<engine::SpritePtr> {
 public:
  using VersionedResource::VersionedResource;

  // Turns each picture answer into a new sprite for the caller.
  class VersionedTextureConverter {
   public:
    explicit VersionedTextureConverter(Callback callback) : spriteCallback(std::move(callback)) {}

    void ConvertTexture(const engine::Texture2DPtr& texture) const;

    Callback spriteCallback;
  };

  // Asks for the picture `name`; the callback hears every answer as a sprite.
  static void Get(const std::string& name, Callback callback);
  // A sprite over the whole picture with its pivot at the centre.
  static engine::SpritePtr FromTexture(const engine::Texture2D& texture);
};

}  // namespace Core::Utilities
