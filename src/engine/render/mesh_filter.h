#pragma once

#include "engine/core/component.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

// Holds the mesh that the mesh renderer on the same object shows.
class MeshFilter : public Component {
 public:
  MeshPtr sharedMesh;
};

// Shows the mesh filter's mesh with its materials (vertex colours included). Data only.
class MeshRenderer : public Renderer {};

}  // namespace engine
