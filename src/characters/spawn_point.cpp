/*
 * Registers the spawn marker under its scene type name and, when it starts, disables the renderer
 * on its own object if there is one.
 */
#include "characters/spawn_point.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<SpawnPoint>("Core.SpawnPoint");
  return true;
}();

}  // namespace

void SpawnPoint::Start() {
  if (engine::Renderer* renderer = Owner().GetComponent<engine::Renderer>()) {
    renderer->SetEnabled(false);
  }
}

}  // namespace Core
