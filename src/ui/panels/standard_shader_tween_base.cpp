/*
 * Gathers the distinct materials that can be tinted from the renderers at and below its object,
 * and stores their starting colours by instance id. Initialize does this once, then hands over to
 * the derived kind through OnAwake. The static helpers read, write and blend colours so that a
 * material lacking a property is tolerated, which lets derived tweens treat mixed materials alike.
 * The renderers are kept as references as well, so a run can tell when none of them is left.
 */
#include "ui/panels/standard_shader_tween_base.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"

namespace Core::Tweening {

// The filter looks at the renderer's own switch, not at its parents', so a renderer that is on
// beneath a switched-off parent is still included.
std::vector<engine::Renderer*> StandardShaderTweenBase::Targets() {
  std::vector<engine::Renderer*> targets;
  for (engine::Renderer* r : Owner().GetComponentsInChildren<engine::Renderer>(true)) {
    if (r->Owner().activeSelf()) targets.push_back(r);
  }
  return targets;
}

void StandardShaderTweenBase::Initialize() {
  // A second pass could find materials in the middle of a tween, so the collection and the
  // remembered colours are made once only.
  if (isInitialized_) return;
  const std::vector<engine::Renderer*> targets = Targets();
  tweenedMaterials_.clear();
  sources_.clear();
  const auto excluded = [this](const engine::Material& m) {
    // Compares name beginnings: an excluded "Glass" also drops "Glass (Instance)", and "Glassy"
    // too. Empty entries in the list are skipped.
    return std::any_of(
        excludedMaterials.begin(), excludedMaterials.end(),
        [&](const engine::MaterialPtr& e) { return e && m.name().rfind(e->name(), 0) == 0; });
  };
  for (engine::Renderer* renderer : targets) {
    const std::vector<engine::MaterialPtr>& materials = renderer->materials();
    if (materials.empty()) {
      engine::Debug::Log("No materials on target", renderer);
      continue;
    }
    for (const engine::MaterialPtr& m : materials) {
      if (!m || !m->isShaderSupported() || !m->HasProperty(c_colorPropertyName)) continue;
      if (excluded(*m)) continue;
      // Renderers may share a material. It is taken once, so it gets one set of tweens and not
      // several writing to the same colour.
      if (std::find(tweenedMaterials_.begin(), tweenedMaterials_.end(), m) !=
          tweenedMaterials_.end())
        continue;
      tweenedMaterials_.push_back(m);
      // Grows in step with tweenedMaterials_; for a shared material only the first renderer that
      // supplied it is recorded.
      sources_.emplace_back(renderer);
    }
  }
  for (const engine::MaterialPtr& m : tweenedMaterials_) {
    if (m->HasProperty(c_colorPropertyName))
      originalColors_.try_emplace(m->InstanceId(), m->GetColor(c_colorPropertyName));
    if (m->HasProperty(c_emissionColorPropertyName))
      originalEmissionColors_.try_emplace(m->InstanceId(),
                                          m->GetColor(c_emissionColorPropertyName));
  }
  // Runs with the materials and colours ready but while IsInitialized still answers false.
  OnAwake();
  isInitialized_ = true;
}

// With no recorded renderers the answer is false, so a run that has no materials is abandoned on
// its first update.
bool StandardShaderTweenBase::AnyTargetAlive() const {
  return std::any_of(sources_.begin(), sources_.end(),
                     [](const engine::Ref<engine::Renderer>& r) { return static_cast<bool>(r); });
}

// Null means that no colour was stored, which callers use to pick a fallback. The pointer leads
// into the map and holds only as long as that entry does.
const engine::Color* StandardShaderTweenBase::Remembered(const std::map<int, engine::Color>& colors,
                                                         const engine::Material& material) {
  auto it = colors.find(material.InstanceId());
  return it == colors.end() ? nullptr : &it->second;
}

engine::Color StandardShaderTweenBase::GetMaterialColor(const engine::Material& material) {
  return TryGetMaterialColor(material, c_colorPropertyName, false);
}

// Silent when the property is missing. The signature matches the setter that the colour tweens
// take, so it can be passed to them directly.
void StandardShaderTweenBase::SetMaterialColor(engine::Material& material,
                                               const engine::Color& color) {
  TrySetMaterialColor(material, c_colorPropertyName, color, false);
}

engine::Color StandardShaderTweenBase::GetMaterialEmissionColor(const engine::Material& material) {
  return TryGetMaterialColor(material, c_emissionColorPropertyName, false);
}

void StandardShaderTweenBase::SetMaterialEmissionColor(engine::Material& material,
                                                       const engine::Color& color) {
  TrySetMaterialColor(material, c_emissionColorPropertyName, color, false);
}

engine::Color StandardShaderTweenBase::TryGetMaterialColor(const engine::Material& mat,
                                                           const std::string& colorPropName,
                                                           bool errorOnFail) {
  if (mat.HasProperty(colorPropName)) return mat.GetColor(colorPropName);
  if (errorOnFail) engine::Debug::LogError("Material does not have property " + colorPropName);
  // Opaque black stands in for the missing colour, so callers cannot tell it from a material that
  // really is black; HasEmissionProperty answers that for emission.
  return engine::Color(0, 0, 0, 1);
}

void StandardShaderTweenBase::TrySetMaterialColor(engine::Material& mat,
                                                  const std::string& colorPropName,
                                                  const engine::Color& value, bool errorOnFail) {
  if (mat.HasProperty(colorPropName)) {
    mat.SetColor(colorPropName, value);
  } else if (errorOnFail) {
    engine::Debug::LogError("Material does not have property " + colorPropName);
  }
}

bool StandardShaderTweenBase::HasEmissionProperty(const engine::Material& material) {
  return material.HasProperty(c_emissionColorPropertyName);
}

// For kept (1, 0, 0, 0.5) and fresh (0, 0, 1, 1), setting 1 gives (1, 0, 0, 1) and setting 2 gives
// (0, 0, 1, 0.5). Setting 0 returns kept unchanged, so a tween with that setting rewrites the
// original colour on each update.
engine::Color StandardShaderTweenBase::MixChannels(int setting, const engine::Color& kept,
                                                   const engine::Color& fresh) {
  switch (setting) {
    case 0:
      return kept;
    case 1:
      return engine::Color(kept.r, kept.g, kept.b, fresh.a);
    case 2:
      return engine::Color(fresh.r, fresh.g, fresh.b, kept.a);
    case 3:
      return fresh;
    default:
      throw std::out_of_range("colour channel setting " + std::to_string(setting));
  }
}

}  // namespace Core::Tweening
