/*
 * Keeps blend shape names and weights in two vectors that share one index. SetBlendShapes sets the
 * length of both together, so InRange can check the names alone and still guard the weights. Scene
 * data reaches it through the blendShapes field.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include <utility>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {

const bool kRegistered = [] {
  // "blendShapes": the names of the mesh's shapes in index order.
  TypeRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer")
      .BaseType<Renderer>()
      .Field("blendShapes", [](SkinnedMeshRenderer& renderer, const nlohmann::json& value) {
        std::vector<std::string> names;
        if (value.is_array()) {
          for (const auto& entry : value) {
            if (entry.is_string()) names.push_back(entry.get<std::string>());
          }
        }
        // A bad list is logged but not refused: the entries that are names are still applied, and
        // a value that is no list clears the shapes. Since bad entries are left out, the names
        // after them move to lower indexes: ["A", 3, "B"] puts B at 1.
        if (!value.is_array() || names.size() != value.size()) {
          Debug::LogError(renderer.Owner().Name() +
                          ".SkinnedMeshRenderer.blendShapes: a list of names is expected");
        }
        renderer.SetBlendShapes(std::move(names));
      });
  return true;
}();

}  // namespace

void SkinnedMeshRenderer::SetBlendShapes(std::vector<std::string> names) {
  names_ = std::move(names);
  // Old weights are dropped even for names that stay in the list.
  weights_.assign(names_.size(), 0.0f);
}

std::string SkinnedMeshRenderer::GetBlendShapeName(int index) const {
  return InRange(index) ? names_[static_cast<std::size_t>(index)] : std::string();
}

int SkinnedMeshRenderer::GetBlendShapeIndex(const std::string& name) const {
  for (int i = 0; i < blendShapeCount(); ++i) {
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  return InRange(index) ? weights_[static_cast<std::size_t>(index)] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (!InRange(index)) {
    Debug::LogError("SkinnedMeshRenderer: blend shape index " + std::to_string(index) +
                        " is out of range (" + std::to_string(blendShapeCount()) + " shapes)",
                    this);
    return;
  }
  weights_[static_cast<std::size_t>(index)] = weight;
}

}  // namespace engine
