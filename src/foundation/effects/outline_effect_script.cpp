/*
 * Adds an outline by appending one more material to a renderer's list, and removes it by taking
 * that entry out again. Both operations work on the proxy renderer if one is set, otherwise on the
 * owner's own, and do nothing without an outline material.
 */
#include "foundation/effects/outline_effect_script.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::Effects {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<OutlineEffectScript>("Core.Effects.OutlineEffectScript")
      .Field("shaderName", &OutlineEffectScript::shaderName);
  return true;
}();

}  // namespace

engine::Renderer* OutlineEffectScript::Target() const {
  if (proxyRenderer) return proxyRenderer.Get();
  return Owner().GetComponent<engine::Renderer>();
}

void OutlineEffectScript::Start() {
  if (outlineMaterial) outlineMaterial->SetColor("_OutlineColor", outlineColor);
}

void OutlineEffectScript::AddOutline() {
  engine::Renderer* renderer = Target();
  if (!renderer || !renderer->enabled() || !outlineMaterial) return;
  std::vector<engine::MaterialPtr> materials = renderer->materials();
  // Compares shader names, not pointers, so a copy of the outline material also counts as present
  // and repeated calls do not stack outlines.
  const bool present = std::any_of(materials.begin(), materials.end(), [&](const auto& m) {
    return m && m->shaderName() == outlineMaterial->shaderName();
  });
  if (present) return;
  materials.push_back(outlineMaterial);
  renderer->SetMaterials(std::move(materials));
}

void OutlineEffectScript::RemoveOutline() {
  engine::Renderer* renderer = Target();
  // The enabled state is not tested here, so an outline can also be taken off a renderer that was
  // disabled after getting it.
  if (!renderer || !outlineMaterial) return;
  std::vector<engine::MaterialPtr> materials = renderer->materials();
  auto it = std::find_if(materials.begin(), materials.end(), [&](const auto& m) {
    return m && m->shaderName() == outlineMaterial->shaderName();
  });
  if (it == materials.end()) return;
  materials.erase(it);
  renderer->SetMaterials(std::move(materials));
}

}  // namespace Core::Effects
