#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace Core::Effects {

// One glowing renderer: its own material and colour, kept to be given back.
class MaterialGlowData {
 public:
  // Gives the renderer the glow material with the renderer's own main texture.
  MaterialGlowData(engine::Renderer& mr, const engine::MaterialPtr& glowMaterial);
  // Gives the renderer its own material back, with its colour.
  void Deactivate();
  void UpdateColor(const engine::Color& c);

  engine::MaterialPtr originalMaterial;
  engine::Color originalColor;
  engine::Ref<engine::Renderer> MeshRenderer;
};

// Swaps the materials of an object and its active children for a glow material, and back.
class GlowEffectScript : public engine::Component {
 public:
  engine::Color glowFromColor;
  engine::Color glowToColor;
  engine::MaterialPtr glowMaterial;
  bool startAtAwake = false;
  engine::Color updateGlowColor;

  void Glow(bool glow);
  const std::vector<MaterialGlowData>& GlowDatas() const { return glowDatas_; }

  void Awake() override;
  void Start() override;

 private:
  std::vector<MaterialGlowData> glowDatas_;
};

}  // namespace Core::Effects
