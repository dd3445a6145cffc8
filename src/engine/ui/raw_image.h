#pragma once

#include <string>

#include "engine/ui/mesh_graphic.h"

namespace engine::ui {

// A texture on a rectangle, by name, with a region of the texture.
class RawImage : public MeshGraphic {
 public:
  const std::string& texture() const { return texture_; }
  void SetTexture(std::string name);
  Vector2 textureSize{0, 0};
  Rect uvRect{0, 0, 1, 1};

  std::string mainTextureName() const override;
  Vector2 mainTextureSize() const override;

 private:
  std::string texture_;
};

}  // namespace engine::ui
