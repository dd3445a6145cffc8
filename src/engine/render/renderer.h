#pragma once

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
  void SetMaterials(std::vector<MaterialPtr> materials);

 private:
  std::vector<MaterialPtr> materials_;
  bool instanced_ = false;
};

}  // namespace engine
