#pragma once

#include <memory>
#include <vector>

#include "engine/core/math_types.h"

namespace engine {

// A triangle mesh as data: positions, texture coordinates, vertex colours, triangles (three
// indices each), normals and bounds. Nothing is drawn; tests read what was built.
class Mesh {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<int> triangles;
  std::vector<Vector3> normals;
  Vector3 boundsMin{0, 0, 0};
  Vector3 boundsMax{0, 0, 0};

  // Empties every list and the bounds.
  void Clear();
  // Per vertex: the normalised sum of the faces' normals it belongs to; a triangle whose indices
  // leave the vertex list is skipped.
  void RecalculateNormals();
  void RecalculateBounds();
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
