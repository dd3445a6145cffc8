#pragma once

// The galley of the content, loaded for a benchmark: console output off, a fresh engine, the
// build list and the scene, then one frame that starts it and bakes its mesh.

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"

namespace bench {

inline bool LoadGalley(float frame) {
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Engine::Reset();
  engine::Application::SetContentPath(SIM_CONTENT_DIR);
  engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
  if (!engine::Scenes::LoadBuildList(SIM_CONTENT_DIR "/build.json") ||
      !engine::Scenes::LoadScene("Galley"))
    return false;
  engine::Engine::Step(frame);
  return true;
}

}  // namespace bench
