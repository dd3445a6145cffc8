#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

// A drawn object's material slots. Data only: headless, nothing is drawn. `material()` is the
// renderer's own copy of its first material (made on first access, as a running app would), so
// changing it leaves the shared asset alone.
class Renderer : public Component {
 public:
  Renderer() = default;
  Renderer(const Renderer& other);

  MaterialPtr material();
  void SetMaterial(MaterialPtr material);
  const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
  const std::vector<MaterialPtr>& materials() const { return materials_; }
  // Every slot becomes a copy that this renderer made (once; its copies stay), so a component
  // that recolours them leaves the other users of the assets alone, an assigned one included.
  const std::vector<MaterialPtr>& ownMaterials();
  void SetMaterials(std::vector<MaterialPtr> materials);

 private:
  std::vector<MaterialPtr> materials_;
  bool instanced_ = false;  // the first slot is the renderer's own
  // The copies this renderer made; a slot holding one keeps it alive, so the match is exact.
  std::vector<std::weak_ptr<Material>> made_;
  bool IsMade(const MaterialPtr& material) const;
};

}  // namespace engine
