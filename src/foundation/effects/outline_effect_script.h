#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace Core::Effects {

// Adds an outline material to a renderer's material list and takes it off again.
class OutlineEffectScript : public engine::Component {
 public:
  engine::MaterialPtr outlineMaterial;
  engine::Color outlineColor;
  // Outlined instead of the renderer on this object when set.
  engine::Ref<engine::Renderer> proxyRenderer;
  std::string shaderName;

  // Once per renderer: nothing when a material with the outline's shader is already there, or
  // when the renderer is missing or disabled.
  void AddOutline();
  void RemoveOutline();

  void Start() override;

 private:
  engine::Renderer* Target() const;
};

}  // namespace Core::Effects
