#include "player/pointer.h"

#include <algorithm>

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"

namespace Core {
namespace {

using Extension::Log;

constexpr const char* kTypeName = "Core.Pointer";
constexpr const char* kAlreadyAssigned =
    "Cannot set source, a source is already assigned. It must unassigned itself before a new "
    "source can be set.";

}  // namespace

// ---- The cursor stack

Pointer::CursorStackState& Pointer::RawCursorState() {
  static CursorStackState state;
  static const int resetHook = engine::Engine::AddResetHook([] {
    // A fresh engine (the tests' reset) starts with an empty stack and only the default handler.
    state.stack.clear();
    state.handlers = {&state.defaultHandler};
    state.registered = 0;
  });
  (void)resetHook;
  return state;
}

Pointer::CursorStackState& Pointer::CursorState() {
  CursorStackState& state = RawCursorState();
  if (state.registered < 0) Config::CursorChangeHandlers::Add(&state.defaultHandler);
  return state;
}

void Pointer::RaiseCursorChanged(const CursorDataPtr& top) {
  // A copy: a handler may add or remove handlers while it draws.
  const std::vector<ICursorChangeHandler*> handlers = CursorState().handlers;
  for (ICursorChangeHandler* handler : handlers) handler->SetCursor(top);
}

void Pointer::RaiseCursorReset() {
  const std::vector<ICursorChangeHandler*> handlers = CursorState().handlers;
  for (ICursorChangeHandler* handler : handlers) handler->ResetCursor();
}

void Pointer::PushCursor(CursorDataPtr cursorData) {
  CursorState().stack.push_back(cursorData);
  RaiseCursorChanged(cursorData);
}

void Pointer::PopCursor() {
  std::vector<CursorDataPtr>& stack = CursorState().stack;
  if (stack.size() < 2) {
    ResetCursor();
    return;
  }
  stack.pop_back();
  RaiseCursorChanged(stack.back());
}

void Pointer::ResetCursor() {
  if (s_isDebugModeEnabled) engine::Debug::Log(Log::Method(kTypeName, "ResetCursor"));
  CursorState().stack.clear();
  RaiseCursorReset();
}

void Pointer::Config::CursorChangeHandlers::Add(ICursorChangeHandler* handler) {
  if (!handler) return;
  // Adding the default handler is what makes the state ready for use; any other handler comes
  // after it.
  CursorStackState& state =
      handler == &RawCursorState().defaultHandler ? RawCursorState() : CursorState();
  ++state.registered;
  std::erase(state.handlers, handler);
  state.handlers.push_back(handler);
  if (!state.stack.empty()) handler->SetCursor(state.stack.back());
}

void Pointer::Config::CursorChangeHandlers::Remove(ICursorChangeHandler* handler) {
  if (!handler) return;
  CursorStackState& state = CursorState();
  --state.registered;
  std::erase(state.handlers, handler);
}

void Pointer::DefaultCursorChangeHandler::SetCursor(const CursorDataPtr& /*cursorData*/) {
  if (Pointer::CursorChangeHandlersRegistered() != 0) return;
  const std::vector<CursorDataPtr>& stack = Pointer::CursorImages();
  const CursorDataPtr top = stack.empty() ? nullptr : stack.back();
  if (!top) {
    engine::Debug::LogError("No cursor!");
    return;
  }
  engine::Cursor::SetImage(top->CursorTexture(), top->CursorHotspot());
}

void Pointer::DefaultCursorChangeHandler::ResetCursor() {
  if (Pointer::CursorChangeHandlersRegistered() != 0) return;
  engine::Cursor::SetImage(nullptr, {0, 0});
}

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
