/*
 * Builds coloured, textured quads for UI meshes and offers two small layout helpers. DrawQuad
 * turns four edges into corners, CreateUIVertexQuad pairs each corner with a texture coordinate,
 * and CreateVertex fills in the rest of the vertex. The corner order must match the order of
 * DefaultUVs, or the texture would appear turned or mirrored.
 */
#include "ui/widgets/gui_utils.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace Core::Gui {

const engine::Vector4 GuiUtils::s_defaultTangent{1, 0, 0, -1};
const std::array<engine::Vector2, 4> GuiUtils::DefaultUVs{
    engine::Vector2(0, 0), engine::Vector2(0, 1), engine::Vector2(1, 1), engine::Vector2(1, 0)};

engine::ui::UIVertex GuiUtils::CreateVertex(const engine::Vector2& position,
                                            const engine::Color& vertColor,
                                            const engine::Vector2& uv) {
  engine::ui::UIVertex vertex;
  vertex.position = {position.x, position.y, 0};
  vertex.normal = {0, 0, -1};
  vertex.tangent = s_defaultTangent;
  vertex.color = engine::ui::ToColor32(vertColor);
  vertex.uv0 = uv;
  vertex.uv1 = {0, 0};
  vertex.uv2 = {0, 0};
  vertex.uv3 = {0, 0};
  return vertex;
}

// The positions are read with at(), so fewer than four throw std::out_of_range; further ones are
// ignored.
std::array<engine::ui::UIVertex, 4> GuiUtils::CreateUIVertexQuad(
    const std::vector<engine::Vector2>& vertices, const engine::Color& color,
    const std::array<engine::Vector2, 4>* uvs) {
  const std::array<engine::Vector2, 4>& coords = uvs ? *uvs : DefaultUVs;
  std::array<engine::ui::UIVertex, 4> quad;
  for (std::size_t i = 0; i < 4; ++i) quad[i] = CreateVertex(vertices.at(i), color, coords[i]);
  return quad;
}

// With xMin 10 and width 20, x = 25 gives 15 / 20 = 0.75, and x = 40 gives 1.5, clamped to 1. The
// test for zero extent avoids a division by zero.
engine::Vector2 GuiUtils::NormalizedPosition(const engine::Rect& rect,
                                             const engine::Vector2& point) {
  const float x =
      rect.width != 0 ? std::clamp((point.x - rect.xMin()) / rect.width, 0.0f, 1.0f) : 0;
  const float y =
      rect.height != 0 ? std::clamp((point.y - rect.yMin()) / rect.height, 0.0f, 1.0f) : 0;
  return {x, y};
}

// Corners run bottom-left, top-left, top-right, bottom-right, as in DefaultUVs.
void GuiUtils::DrawQuad(float leftEdge, float topEdge, float rightEdge, float bottomEdge,
                        engine::ui::VertexHelper& vh, const engine::Color& color) {
  vh.AddUIVertexQuad(CreateUIVertexQuad(
      {{leftEdge, bottomEdge}, {leftEdge, topEdge}, {rightEdge, topEdge}, {rightEdge, bottomEdge}},
      color));
}

// Does nothing when either object is null.
void GuiUtils::SetParentAndAlign(engine::SceneObject* child, engine::SceneObject* parent) {
  if (!child || !parent) return;
  child->SetParent(parent, false);
  engine::Transform& t = child->GetTransform();
  if (auto* rect = child->GetComponent<engine::ui::RectTransform>()) {
    rect->SetAnchoredPosition({0, 0});
    // Only z is cleared here: x and y of a rect follow from its anchors and the anchored position
    // just set, so they are written back unchanged.
    const engine::Vector3 local = t.localPosition();
    t.SetLocalPosition({local.x, local.y, 0});
  } else {
    t.SetLocalPosition({0, 0, 0});
  }
  t.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
  t.SetLocalScale({1, 1, 1});
  child->SetLayer(parent->layer());
}

}  // namespace Core::Gui
