#include "engine/render/mesh.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace engine {

void Mesh::Clear() {
  vertices.clear();
  uv.clear();
  colors.clear();
  triangles.clear();
  normals.clear();
  boundsMin = boundsMax = {0, 0, 0};
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3{0, 0, 0});
  const int count = static_cast<int>(vertices.size());
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    const Vector3 face =
        glm::cross(vertices[static_cast<std::size_t>(b)] - vertices[static_cast<std::size_t>(a)],
                   vertices[static_cast<std::size_t>(c)] - vertices[static_cast<std::size_t>(a)]);
    for (int index : {a, b, c}) normals[static_cast<std::size_t>(index)] += face;
  }
  for (Vector3& n : normals) {
    const float length = glm::length(n);
    n = length > 0 ? n / length : Vector3{0, 0, 0};
  }
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = {0, 0, 0};
    return;
  }
  boundsMin = boundsMax = vertices.front();
  for (const Vector3& v : vertices) {
    boundsMin = glm::min(boundsMin, v);
    boundsMax = glm::max(boundsMax, v);
  }
}

}  // namespace engine
