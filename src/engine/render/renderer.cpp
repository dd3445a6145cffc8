#include "engine/render/renderer.h"

#include <utility>

#include "engine/core/type_registry.h"

namespace engine {

namespace {

const bool kRegistered = [] {
  TypeRegistry::Register<Renderer>("Renderer");
  return true;
}();

}  // namespace

Renderer::Renderer(const Renderer& other) : Component(other), materials_(other.materials_) {}

MaterialPtr Renderer::material() {
  if (materials_.empty()) return nullptr;
  if (!instanced_ && materials_.front()) {
    materials_.front() = std::make_shared<Material>(*materials_.front());
    instanced_ = true;
  }
  return materials_.front();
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
}

}  // namespace engine
