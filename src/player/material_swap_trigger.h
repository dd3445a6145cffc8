#pragma once

#include "engine/render/material.h"
#include "player/trigger.h"

namespace Core {

// Wears `material` while it listens and its original material otherwise.
class MaterialSwapTrigger : public Trigger {
 public:
  engine::MaterialPtr material;  // scene setting
  engine::MaterialPtr originalMaterial;

  void SetListen(bool value) override;
  void Start() override;
};

}  // namespace Core
