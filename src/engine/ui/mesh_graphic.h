#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace engine::ui {

// Base of graphics that build their own mesh (images, texts and the
// procedural shapes): override OnPopulateMesh, call SetVerticesDirty when an
// input of the mesh changes. Maskable by the toolkit's masks.
class MeshGraphic : public Graphic {
 public:
  bool maskable = true;
  // The texture the mesh is drawn with; "white" when there is none.
  virtual std::string mainTextureName() const { return "white"; }
  // Size of that texture in pixels (the plain white texture is 4 x 4).
  virtual Vector2 mainTextureSize() const { return {4, 4}; }

  using Graphic::OnPopulateMesh;
};

}  // namespace engine::ui
