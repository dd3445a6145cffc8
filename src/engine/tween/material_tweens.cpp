/*
 * Tweens a material colour through a getter and a setter that hold the material weakly, so a
 * running tween does not keep it alive. StartBlink builds on To for each of a renderer's own
 * materials, and StopBlink undoes what it started.
 */
#include "engine/tween/material_tweens.h"

#include <memory>

#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"

namespace engine {

namespace {

Color Read(const Material& material, const std::string& property) {
  if (property == Material::kEmissionColor) return material.emissionColor();
  return material.GetColor(property);
}

}  // namespace

TweenerHandle<Color> MaterialTweens::To(const MaterialPtr& material, const std::string& property,
                                        const Color& endColor, float duration) {
  std::weak_ptr<Material> weak = material;
  auto handle = Tweens::To<Color>(
      [weak, property] {
        auto m = weak.lock();
        // Once the material is gone the getter still has to return some colour; the setter then
        // writes nothing.
        return m ? Read(*m, property) : Color(0, 0, 0, 1);
      },
      [weak, property](Color c) {
        if (auto m = weak.lock()) m->SetColor(property, c);
      },
      endColor, duration);
  // The raw pointer serves as the key for finding the tween, not as ownership.
  handle.SetTarget(material.get());
  return handle;
}

MaterialTweens::Blink MaterialTweens::StartBlink(Renderer& renderer, const std::string& property,
                                                 const Color& endColor, float halfPeriod) {
  Blink blink;
  for (const MaterialPtr& material : renderer.ownMaterials()) {
    if (!material) continue;
    auto tween = To(material, property, endColor, halfPeriod);
    tween.SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InExpo);
    blink.push_back(tween);
  }
  return blink;
}

void MaterialTweens::StopBlink(Blink& blink) {
  for (auto& tween : blink) {
    // Rewind must come first, as it needs the live tween to write the starting colour back.
    tween.Rewind();
    tween.Kill();
  }
  blink.clear();
}

}  // namespace engine
