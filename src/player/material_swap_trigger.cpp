/*
 * Changes the object's render material as listening turns on and off: Start() stores the one the
 * renderer has, and SetListen() puts on the scene's material or the stored one.
 */
#include "player/material_swap_trigger.h"

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<MaterialSwapTrigger>("Core.MaterialSwapTrigger")
      .BaseType<Trigger>()
      .Field("material", [](MaterialSwapTrigger& t, const nlohmann::json& v) {
        t.material =
            engine::Materials::FromJson(v, t.Owner().Name() + ".MaterialSwapTrigger.material");
      });
  return true;
}();

}  // namespace

void MaterialSwapTrigger::Start() {
  if (auto* renderer = Owner().GetComponent<engine::Renderer>())
    originalMaterial = renderer->material();
  // Comes after the capture, so a SetListen(true) made during this call cannot alter what is
  // stored as the original.
  Trigger::Start();
}

void MaterialSwapTrigger::SetListen(bool value) {
  Trigger::SetListen(value);
  const engine::MaterialPtr& wear = value ? material : originalMaterial;
  auto* renderer = Owner().GetComponent<engine::Renderer>();
  // A null choice leaves the current material on.
  if (renderer && wear) renderer->SetMaterial(wear);
}

}  // namespace Core
