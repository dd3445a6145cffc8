#include "player/pointer.h"

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"

namespace Core {
namespace {

using Extension::Log;

constexpr const char* kTypeName = "Core.Pointer";
constexpr const char* kAlreadyAssigned =
    "Cannot set source, a source is already assigned. It must unassigned itself before a new "
    "source can be set.";

}  // namespace

void Pointer::Config::StateSource::Set(ICursorState* source) {
  if (!source) return;
  if (s_subvertingState && s_subvertingState != source) {
    engine::Debug::LogError(kAlreadyAssigned);
    return;
  }
  s_subvertingState = source;
}

void Pointer::Config::StateSource::Unset(ICursorState* source) {
  if (!source) return;
  if (source != s_subvertingState) {
    engine::Debug::LogError(
        "Cannot unset this state source because it is not the current state source.");
    return;
  }
  s_subvertingState = nullptr;
}

int Pointer::LockMode() {
  if (s_subvertingState) return s_subvertingState->LockMode();
  return static_cast<int>(engine::Cursor::lockState());
}

void Pointer::SetLockMode(int lockMode) {
  if (s_isDebugModeEnabled) {
    engine::Debug::Log(Log::Property(kTypeName, "LockMode", engine::Value(lockMode),
                                     s_subvertingState ? "Facade" : "Built-in"));
  }
  if (s_subvertingState) {
    s_subvertingState->SetLockMode(lockMode);
  } else {
    engine::Cursor::SetLockState(static_cast<engine::CursorLockMode>(lockMode));
  }
}

void Pointer::SetIsDebugModeEnabled(bool enabled) {
  engine::Debug::Log(Log::Property(kTypeName, "IsDebugModeEnabled", engine::Value(enabled)));
  s_isDebugModeEnabled = enabled;
}

}  // namespace Core
