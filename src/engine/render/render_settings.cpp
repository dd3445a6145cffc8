/*
 * Keeps the sky material in one function-local static that getter and setter share and that an
 * engine reset empties.
 */
#include "engine/render/render_settings.h"

#include "engine/core/engine.h"
#include "engine/render/material.h"

namespace engine {
namespace {

std::shared_ptr<Material>& Sky() {
  static std::shared_ptr<Material> sky;
  // A static initialiser runs once, so the hook is added once, on first use.
  static const bool kResetHooked = [] {
    Engine::AddResetHook([] { Sky().reset(); });
    return true;
  }();
  (void)kResetHooked;
  return sky;
}

}  // namespace

std::shared_ptr<Material> RenderSettings::skybox() { return Sky(); }

void RenderSettings::SetSkybox(std::shared_ptr<Material> material) { Sky() = std::move(material); }

}  // namespace engine
