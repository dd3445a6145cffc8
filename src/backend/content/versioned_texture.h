#pragma once

#include <string>

#include "backend/content/versioned_resource.h"
#include "engine/render/texture_2d.h"

namespace Core::Utilities {

// A picture by name; null when it cannot be had.
class VersionedTexture : public VersionedResource<engine::Texture2DPtr> {
 public:
  using VersionedResource::VersionedResource;

  static void Get(const std::string& name, Callback callback);

  static std::string DefaultPath(const std::string& name);
  // The built-in picture of that name.
  static std::string ResourcePath(const std::string& moduleName, const std::string& name);
  // The picture read from PNG or JPEG bytes, named after the file name of `path` without its
  // extension; null when the bytes are neither.
  static engine::Texture2DPtr Decode(const std::string& path, std::span<const std::uint8_t> bytes);
};

}  // namespace Core::Utilities
