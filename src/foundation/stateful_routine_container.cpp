/*
 * Keeps one routine handle for a component and stops it on destruction, and registers the
 * component type by name during static initialization.
 */
#include "foundation/stateful_routine_container.h"

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"

namespace Core::Utilities {
namespace {
const bool kRegistered = [] {
  engine::TypeRegistry::Register<Execute::StatefulRoutineContainer>(
      "Core.Utilities.Execute.StatefulRoutineContainer");
  return true;
}();
}  // namespace

void Execute::StatefulRoutineContainer::SetHandle(std::shared_ptr<IRoutineHandle> handle) {
  if (routineHandle_) {
    engine::Debug::LogError("Handle was already set!", this);
    return;
  }
  routineHandle_ = std::move(handle);
}

void Execute::StatefulRoutineContainer::OnDestroy() {
  if (!routineHandle_) return;
  // The member is emptied before Stop, so state listeners that run inside it find no handle here.
  auto handle = std::move(routineHandle_);
  routineHandle_.reset();
  if (handle->State() != RoutineState::Finished) handle->Stop();
}

}  // namespace Core::Utilities
