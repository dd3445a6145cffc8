/*
 * Swaps the material of each renderer it finds for a copy of the glow material and puts the old
 * one back on request. Awake colours the shared glow material first, so copies made by a later
 * Glow start in that colour. One record per renderer holds what is needed to undo the swap.
 */
#include "foundation/effects/glow_effect_script.h"

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::Effects {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<GlowEffectScript>("Core.Effects.GlowEffectScript")
      .Field("startAtAwake", &GlowEffectScript::startAtAwake);
  return true;
}();

}  // namespace

MaterialGlowData::MaterialGlowData(engine::Renderer& mr, const engine::MaterialPtr& glowMaterial)
    : originalMaterial(mr.material()),
      originalColor(originalMaterial ? originalMaterial->color() : engine::Color::White()),
      MeshRenderer(&mr) {
  // Each renderer gets a copy of its own because the main texture set below differs between
  // renderers; a shared material would show the last one set on all of them.
  mr.SetMaterial(glowMaterial ? std::make_shared<engine::Material>(*glowMaterial) : nullptr);
  if (engine::MaterialPtr glow = mr.material()) {
    glow->SetMainTexture(originalMaterial ? originalMaterial->mainTexture() : std::string());
  }
}

void MaterialGlowData::Deactivate() {
  engine::Renderer* renderer = MeshRenderer.Get();
  if (!renderer) return;
  renderer->SetMaterial(originalMaterial);
  // The material object may have been recoloured since the swap, so its colour is put back as
  // well.
  if (originalMaterial) originalMaterial->SetColor(originalColor);
}

void MaterialGlowData::UpdateColor(const engine::Color& c) {
  engine::Renderer* renderer = MeshRenderer.Get();
  if (!renderer) return;
  if (engine::MaterialPtr material = renderer->material()) material->SetColor(c);
}

void GlowEffectScript::Awake() {
  if (glowMaterial) {
    glowMaterial->SetColor(glowFromColor);
  } else {
    engine::Debug::LogWarning("Missing glowmaterial in: " + Owner().Name(), this);
  }
  glowDatas_.clear();
}

void GlowEffectScript::Start() {
  if (startAtAwake) Glow(true);
}

void GlowEffectScript::Glow(bool glow) {
  if (glow) {
    glowDatas_.clear();
    for (engine::Renderer* renderer : Owner().GetComponentsInChildren<engine::Renderer>()) {
      glowDatas_.emplace_back(*renderer, glowMaterial);
    }
    return;
  }
  for (MaterialGlowData& data : glowDatas_) data.Deactivate();
  glowDatas_.clear();
}

}  // namespace Core::Effects
