/*
 * Takes the texture's name and size from the component itself once SetTexture has named one, and
 * from MeshGraphic while the name is empty.
 */
#include "engine/ui/raw_image.h"

namespace engine::ui {

void RawImage::SetTexture(std::string name) {
  texture_ = std::move(name);
  SetAllDirty();
}

std::string RawImage::mainTextureName() const {
  return texture_.empty() ? MeshGraphic::mainTextureName() : texture_;
}

Vector2 RawImage::mainTextureSize() const {
  return texture_.empty() ? MeshGraphic::mainTextureSize() : textureSize;
}

}  // namespace engine::ui
