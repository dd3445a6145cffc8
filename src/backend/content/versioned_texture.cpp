/*
 * Passes requests for a picture on to the version handler, builds the paths under which a picture
 * is looked up, and decodes picture bytes.
 */
#include "backend/content/versioned_texture.h"

#include <filesystem>

#include "backend/content/content_layout.h"
#include "backend/content/version_handler.h"

namespace Core::Utilities {

void VersionedTexture::Get(const std::string& name, Callback callback) {
  VersionHandler::Instance().GetTexture(name, std::move(callback));
}

std::string VersionedTexture::DefaultPath(const std::string& name) {
  return "Images/" + name + ".png";
}

std::string VersionedTexture::ResourcePath(const std::string& moduleName, const std::string& name) {
  return ContentLayout::RemoveAll(moduleName + "/Images/" + name, {".png", ".jpg"});
}

engine::Texture2DPtr VersionedTexture::Decode(const std::string& path,
                                              std::span<const std::uint8_t> bytes) {
  // Only the last part of the path without its extension becomes the name, so "Images/logo.png"
  // gives "logo".
  return engine::Texture2D::Decode(std::filesystem::path(path).stem().string(), bytes);
}

}  // namespace Core::Utilities
