/*
 * Holds one process-wide stack of cursor images and announces pushes, pops and resets through two
 * events. Push and pop change the stack before they raise an event, so listeners already see the
 * new state. A registered handler is tied to both events by a pair of listener ids, which
 * Unregister uses to take it off again.
 */
#include "player/cursor_stack.h"

#include "engine/core/engine.h"

namespace Core {

CursorStack::State& CursorStack::S() {
  static State state;
  // A static local, so the hook is added once, on first use.
  static const int resetHook = engine::Engine::AddResetHook([] {
    // Handlers belong to objects of the old engine.
    state.stack.clear();
    state.changed.Clear();
    state.reset.Clear();
    state.subscriptions.clear();
  });
  (void)resetHook;
  return state;
}

void CursorStack::PushCursor(CursorDataPtr cursorData) {
  S().stack.push_back(cursorData);
  // Listeners get the parameter and not the stack's element, which a push from a listener could
  // move.
  S().changed.Invoke(cursorData);
}

void CursorStack::PopCursor() {
  std::vector<CursorDataPtr>& stack = S().stack;
  if (stack.size() < 2) {
    stack.clear();
    ResetCursor();
    return;
  }
  stack.pop_back();
  const CursorDataPtr top = stack.back();  // a copy: a listener may push or pop
  S().changed.Invoke(top);
}

void CursorStack::ResetCursor() { S().reset.Invoke(); }

void CursorStack::ChangeEvents::Register(Pointer::ICursorChangeHandler* handler) {
  if (!handler) return;
  // Without this, registering twice would overwrite the stored ids and leave the first pair of
  // listeners impossible to remove.
  Unregister(handler);
  State& state = S();
  const int changedId =
      state.changed.Add([handler](const CursorDataPtr& cursor) { handler->SetCursor(cursor); });
  if (!state.stack.empty()) handler->SetCursor(state.stack.back());
  const int resetId = state.reset.Add([handler] { handler->ResetCursor(); });
  state.subscriptions[handler] = {changedId, resetId};
}

void CursorStack::ChangeEvents::Unregister(Pointer::ICursorChangeHandler* handler) {
  State& state = S();
  auto it = state.subscriptions.find(handler);
  if (it == state.subscriptions.end()) return;
  state.changed.Remove(it->second.first);
  state.reset.Remove(it->second.second);
  state.subscriptions.erase(it);
}

}  // namespace Core
