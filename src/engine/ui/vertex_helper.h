#pragma once

#include <array>
#include <vector>

#include "engine/core/math_types.h"

namespace engine::ui {

// One vertex of a UI mesh.
struct UIVertex {
  Vector3 position{0, 0, 0};
  Vector3 normal{0, 0, -1};
  Vector4 tangent{1, 0, 0, -1};
  Color32 color{255, 255, 255, 255};
  Vector2 uv0{0, 0}, uv1{0, 0}, uv2{0, 0}, uv3{0, 0};

  static UIVertex simpleVert() { return {}; }
};

Color32 ToColor32(const Color& color);
Color ToColor(const Color32& color);

// The finished mesh of a graphic: vertices and triangles (three indices each).
struct UiMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

// Builds a graphic's mesh: the toolkit hands one to OnPopulateMesh.
class VertexHelper {
 public:
  void Clear();
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void AddVert(const UIVertex& vertex) { vertices_.push_back(vertex); }
  void AddVert(const Vector3& position, const Color32& color, const Vector2& uv0);
  void AddTriangle(int idx0, int idx1, int idx2);
  // Four vertices as two triangles 0-1-2 and 2-3-0.
  void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
  // A vertex list with indices counted from its first vertex.
  void AddUIVertexStream(const std::vector<UIVertex>& vertices, const std::vector<int>& indices);
  // Every three vertices one triangle.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& vertices);

  void PopulateUIVertex(UIVertex& vertex, int index) const { vertex = vertices_.at(index); }
  void SetUIVertex(const UIVertex& vertex, int index) { vertices_.at(index) = vertex; }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  void FillMesh(UiMesh& mesh) const;

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine::ui
