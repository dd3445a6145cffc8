#pragma once

#include <memory>

#include "engine/core/component.h"

namespace engine {
class Material;
}

// Scrolls the main texture of its mesh's own material sideways: rolling water.
class WaterRoller : public engine::Component {
 public:
  float speed = 0;                        // texture widths per second
  std::shared_ptr<engine::Material> mat;  // the renderer's own material, taken at start
  float currentOffset = 0;
  void Start() override;
  void Update() override;
};
