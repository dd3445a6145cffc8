/*
 * Collects vertices and triangle indices for a graphic and copies them into a mesh. The methods
 * that add several vertices note the current count first, so their indices point at the new
 * vertices.
 */
#include "engine/ui/vertex_helper.h"

#include <cmath>

namespace engine::ui {
namespace {
unsigned char Channel(float v) {
  // Rounds instead of truncating, so 0.5 becomes 128, not 127; values outside 0 to 1 are clamped
  // before the narrowing cast.
  return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Color32 ToColor32(const Color& c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}
Color ToColor(const Color32& c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

void VertexHelper::Clear() {
  vertices_.clear();
  indices_.clear();
}

void VertexHelper::AddVert(const Vector3& position, const Color32& color, const Vector2& uv0) {
  UIVertex v;
  v.position = position;
  v.color = color;
  v.uv0 = uv0;
  vertices_.push_back(v);
}

void VertexHelper::AddTriangle(int idx0, int idx1, int idx2) {
  indices_.insert(indices_.end(), {idx0, idx1, idx2});
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
  int start = currentVertCount();
  for (auto& v : quad) vertices_.push_back(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& vertices,
                                     const std::vector<int>& indices) {
  int start = currentVertCount();
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  // With 4 vertices already present, incoming index 2 is stored as 6.
  for (int i : indices) indices_.push_back(start + i);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& vertices) {
  int start = currentVertCount();
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  // One or two left-over vertices are appended but get no triangle: 7 vertices give 2 triangles.
  for (int i = 0; i + 2 < static_cast<int>(vertices.size()); i += 3)
    AddTriangle(start + i, start + i + 1, start + i + 2);
}

void VertexHelper::FillMesh(UiMesh& mesh) const {
  mesh.vertices = vertices_;
  mesh.indices = indices_;
}

}  // namespace engine::ui
