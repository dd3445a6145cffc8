/*
 * Records the colour of each material it drives when the scene starts, then writes flashing
 * colours over them every frame of a blink and puts the records back when it stops. Recorded
 * colours are matched to materials by position alone, so starting, updating and stopping all go
 * through the same walk, and Start must have run before a base exists.
 */
#include "player/flash_color.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "player/flash_channels.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  RegisterFlashFields(engine::TypeRegistry::Register<FlashColor>("FlashColor"));
  return true;
}();

float Now() { return static_cast<float>(engine::Time::time()); }

}  // namespace

template <class F>
void FlashColor::ForEachDriven(F&& visit) {
  std::size_t index = 0;
  const auto walk = [&](engine::Renderer& renderer, bool own) {
    const std::vector<engine::MaterialPtr>& materials = renderer.ownMaterials();
    const float firstAlpha =
        !materials.empty() && materials.front() ? materials.front()->GetColor(kColorProperty).a : 1;
    for (const engine::MaterialPtr& material : materials) {
      // Empty slots take no index: the slots A, null, B are visited as 0 and 1.
      if (material) visit(Driven{*material, index++, own, firstAlpha});
    }
  };
  // An object without a renderer of its own still drives the mesh renderers below it.
  if (auto* own = Owner().GetComponent<engine::Renderer>()) walk(*own, true);
  for (engine::MeshRenderer* mesh : Owner().GetComponentsInChildren<engine::MeshRenderer>())
    walk(*mesh, false);
}

void FlashColor::Start() {
  if (blinkFromStart) shouldBlink = true;
  baseColors.clear();
  ForEachDriven(
      [&](const Driven& d) { baseColors.push_back(d.material.GetColor(kColorProperty)); });
}

void FlashColor::Blink(bool blink) {
  shouldBlink = blink;
  if (blink) {
    lastReset = Now();
    return;
  }
  ForEachDriven([&](const Driven& d) {
    if (d.index < baseColors.size()) d.material.SetColor(kColorProperty, baseColors[d.index]);
  });
}

void FlashColor::Update() {
  if (!shouldBlink) return;
  const float now = Now();
  // The time past the period's end is dropped: a period begun at 10 s and first found over at
  // 12.01 s restarts there with the curve at 0. After a blink from the start lastReset is still 0,
  // so the curve is entered at the scene time itself until that exceeds 2 s.
  if (now - lastReset > kPeriod) lastReset = now;
  const float v = blinkCurve.Evaluate(now - lastReset);
  ForEachDriven([&](const Driven& d) {
    // A material added after the start has no base of its own: it keeps what it has.
    const engine::Color base =
        d.index < baseColors.size() ? baseColors[d.index] : d.material.GetColor(kColorProperty);
    const float alpha = d.ownRenderer ? base.a : d.rendererAlpha;
    d.material.SetColor(kColorProperty, FlashChannels(base, v, flashR, flashG, flashB, alpha));
  });
}

}  // namespace Core
