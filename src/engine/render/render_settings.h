#pragma once

#include <memory>

namespace engine {

class Material;

// Scene-wide rendering state. Data only: the material the sky is drawn with, which scenes and
// scripts switch and tests read back. Cleared by the engine's reset.
class RenderSettings {
 public:
  static std::shared_ptr<Material> skybox();
  static void SetSkybox(std::shared_ptr<Material> material);
};

}  // namespace engine
