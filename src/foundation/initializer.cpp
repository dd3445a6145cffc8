/*
 * Goes through the active scene's root objects, initializes the components there that are not yet
 * initialized, and logs how long it took. Without an active scene the list of roots is empty and
 * only the message is logged.
 */
#include "foundation/initializer.h"

#include <chrono>

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "foundation/i_initializable.h"

namespace Core::Utilities {
namespace {
const bool kRegistered = [] {
  engine::TypeRegistry::Register<Initializer>("Core.Utilities.Initializer");
  return true;
}();
}  // namespace

std::vector<engine::SceneObject*> Initializer::RootObjects() {
  engine::Scene* scene = engine::Scenes::GetActiveScene();
  return scene ? scene->GetRootObjects() : std::vector<engine::SceneObject*>{};
}

void Initializer::Initialize() {
  // A steady clock does not jump when the system time is changed, so the elapsed time cannot come
  // out negative.
  const auto started = std::chrono::steady_clock::now();
  // Only components on the roots themselves, not on their descendants.
  for (engine::SceneObject* root : RootObjects()) {
    // Collected before any call, since an Initialize that adds components to this root could upset
    // a loop over its component list.
    std::vector<IInitializable*> targets;
    for (const auto& component : root->Components())
      if (auto* initializable = dynamic_cast<IInitializable*>(component.get()))
        targets.push_back(initializable);
    // The state is read just before each call, so a target already initialized by an earlier one
    // is skipped.
    for (IInitializable* target : targets)
      if (!target->IsInitialized()) target->Initialize();
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - started)
                           .count();
  engine::Debug::Log(Core::Extension::Log::Message(
      this, "Forced Initialization in: " + std::to_string(elapsed) + " ms",
      engine::LogLevel::Message));
}

}  // namespace Core::Utilities
