/*
 * Holds a renderer's material slots and decides when a shared asset is replaced by a private copy.
 * Scene data or callers put materials in the slots; material() copies the first one on access and
 * ownMaterials() copies whatever is left. Both record their copies in made_, so a copy is
 * recognised later and not copied again.
 */
#include "engine/render/renderer.h"

#include <utility>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {

const bool kRegistered = [] {
  // "materials": the material assets it draws with, by name or described in place.
  TypeRegistry::Register<Renderer>("Renderer")
      .Field("materials", [](Renderer& renderer, const nlohmann::json& value) {
        const std::string source = renderer.Owner().Name() + ".Renderer.materials";
        std::vector<MaterialPtr> materials;
        if (!value.is_array()) {
          Debug::LogError(source + ": a list of materials is expected");
          return;
        }
        for (const auto& entry : value) materials.push_back(Materials::FromJson(entry, source));
        renderer.SetMaterials(std::move(materials));
      });
  return true;
}();

}  // namespace

// The slots are shared with the source, but made_ and instanced_ start fresh, so a cloned renderer
// treats the source's copies as foreign and copies them again on access.
Renderer::Renderer(const Renderer& other) : Component(other), materials_(other.materials_) {}

MaterialPtr Renderer::material() {
  if (materials_.empty()) return nullptr;
  if (!instanced_ && materials_.front() && !IsMade(materials_.front())) {
    materials_.front() = std::make_shared<Material>(*materials_.front());
    made_.push_back(materials_.front());
    instanced_ = true;
  }
  return materials_.front();
}

const std::vector<MaterialPtr>& Renderer::ownMaterials() {
  // The loop does not look at instanced_: SetMaterial sets that flag for a material that was
  // assigned, not copied here, and such a slot must still be copied.
  for (MaterialPtr& slot : materials_) {
    if (!slot || IsMade(slot)) continue;
    slot = std::make_shared<Material>(*slot);
    made_.push_back(slot);
  }
  instanced_ = true;
  return materials_;
}

// Callers rule out a null material first, since an expired entry locks to null and would match it.
bool Renderer::IsMade(const MaterialPtr& material) const {
  for (const std::weak_ptr<Material>& made : made_) {
    if (made.lock() == material) return true;
  }
  return false;
}

void Renderer::SetMaterial(MaterialPtr material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
  } else {
    materials_.front() = std::move(material);
  }
  instanced_ = true;  // an assigned material is the renderer's own
}

void Renderer::SetMaterials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  instanced_ = false;
  // Copies still in a slot stay this renderer's; forgotten ones are dropped.
  std::erase_if(made_, [](const std::weak_ptr<Material>& made) { return made.expired(); });
}

}  // namespace engine
