#pragma once

#include <array>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/ui/vertex_helper.h"

namespace engine {
class SceneObject;
}

namespace Core::Gui {

// Vertex helpers of the graphics that build their own meshes.
class GuiUtils {
 public:
  static const engine::Vector4 s_defaultTangent;
  // Bottom-left, top-left, top-right, bottom-right of a texture.
  static const std::array<engine::Vector2, 4> DefaultUVs;

  static engine::ui::UIVertex CreateVertex(const engine::Vector2& position,
                                           const engine::Color& vertColor,
                                           const engine::Vector2& uv);
  // Four vertices at the four positions; no uvs means DefaultUVs.
  static std::array<engine::ui::UIVertex, 4> CreateUIVertexQuad(
      const std::vector<engine::Vector2>& vertices, const engine::Color& color,
      const std::array<engine::Vector2, 4>* uvs = nullptr);
  // ((x - xMin) / width, (y - yMin) / height), each clamped to 0..1; 0 along an axis without
  // extent.
  static engine::Vector2 NormalizedPosition(const engine::Rect& rect, const engine::Vector2& point);
  static void DrawQuad(float leftEdge, float topEdge, float rightEdge, float bottomEdge,
                       engine::ui::VertexHelper& vh, const engine::Color& color);
  // Parents child to parent without keeping its world position and resets its placement.
  static void SetParentAndAlign(engine::SceneObject* child, engine::SceneObject* parent);
};

}  // namespace Core::Gui
