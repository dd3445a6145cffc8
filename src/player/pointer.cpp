/*
 * Keeps one process-wide set of pointer state: a stack of cursor images, the handlers that draw
 * its top, and optional sources that replace the system cursor. Pushes, pops and resets change the
 * stack first and then call the handlers in subscription order, because the built-in handler reads
 * the stack rather than its argument. Position, lock mode and visibility go to a registered source
 * when there is one, otherwise to the engine's input and cursor. A drawn cursor can also register
 * a rectangle and a movable position, and a click is passed to the current UI input module.
 * Sources are held as plain pointers, so an owner has to unset itself before it is destroyed.
 */
#include "player/pointer.h"

#include <algorithm>
#include <iterator>

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/type_registry.h"
#include "engine/ui/base_input_module.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace Core {
namespace {

using Extension::Log;

constexpr const char* kTypeName = "Core.Pointer";
constexpr const char* kAlreadyAssigned =
    "Cannot set source, a source is already assigned. It must unassigned itself before a new "
    "source can be set.";
constexpr const char* kNotCurrent =
    "Cannot unset this source because it is not the current source.";

// The initialiser runs during static initialisation, so the type is registered without any caller.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<IMouseSource>("Core.IMouseSource");
  return true;
}();

// First come, first served: a second, different source is refused until the first unsets itself.
template <class Source>
void SetFirstComeSource(Source*& slot, Source* source) {
  // Null is ignored rather than treated as a way to clear the slot. Setting the source that
  // already holds the slot passes the next check and changes nothing.
  if (!source) return;
  if (slot && slot != source) {
    engine::Debug::LogError(kAlreadyAssigned);
    return;
  }
  slot = source;
}

// Only the holder can empty the slot. A non-null source is also reported when the slot is already
// empty, so a second unset logs an error.
template <class Source>
void UnsetSource(Source*& slot, Source* source, const char* notCurrent) {
  if (!source) return;
  if (source != slot) {
    engine::Debug::LogError(notCurrent);
    return;
  }
  slot = nullptr;
}

}  // namespace

// ---- The cursor stack

Pointer::CursorStackState& Pointer::RawCursorState() {
  // Gives the state without subscribing the default handler, which lets Add reach it without
  // calling itself endlessly. The static hook variable is initialised on the first call only, so
  // later calls do not add another reset hook.
  static CursorStackState state;
  static const int resetHook = engine::Engine::AddResetHook([] {
    // A fresh engine (the tests' reset) starts with an empty stack and only the default handler.
    state.stack.clear();
    // Keeps registered equal to the number of handlers minus one: one handler gives 0, just as the
    // initial empty list goes with -1. CursorState() therefore does not subscribe the default
    // handler a second time after a reset.
    state.handlers = {&state.defaultHandler};
    state.registered = 0;
    // Sources belong to objects of the old engine.
    s_subvertingState = nullptr;
    s_subvertingPositionSource = nullptr;
    Virtual::s_movablePointer = nullptr;
    Virtual::s_rectTransform = nullptr;
  });
  (void)resetHook;
  return state;
}

Pointer::CursorStackState& Pointer::CursorState() {
  CursorStackState& state = RawCursorState();
  // Negative only until the default handler is in; Add raises the count from -1 to 0, so this
  // branch is then skipped.
  if (state.registered < 0) Config::CursorChangeHandlers::Add(&state.defaultHandler);
  return state;
}

void Pointer::RaiseCursorChanged(const CursorDataPtr& top) {
  // A copy: a handler may add or remove handlers while it draws.
  const std::vector<ICursorChangeHandler*> handlers = CursorState().handlers;
  // A handler removed during the round is still called from the copy, so it must stay alive until
  // the round ends. One added during the round is not in this copy.
  for (ICursorChangeHandler* handler : handlers) handler->SetCursor(top);
}

void Pointer::RaiseCursorReset() {
  const std::vector<ICursorChangeHandler*> handlers = CursorState().handlers;
  for (ICursorChangeHandler* handler : handlers) handler->ResetCursor();
}

void Pointer::PushCursor(CursorDataPtr cursorData) {
  // The push comes before the call because the default handler draws the stack's top and ignores
  // the image it is given.
  CursorState().stack.push_back(cursorData);
  RaiseCursorChanged(cursorData);
}

void Pointer::PopCursor() {
  std::vector<CursorDataPtr>& stack = CursorState().stack;
  // With A, B stacked, a pop leaves A and shows it; with only A left, there is nothing beneath to
  // show, so the pop becomes a reset.
  if (stack.size() < 2) {
    ResetCursor();
    return;
  }
  stack.pop_back();
  RaiseCursorChanged(stack.back());
}

void Pointer::RemoveCursor(const CursorDataPtr& cursorData) {
  std::vector<CursorDataPtr>& stack = CursorState().stack;
  if (stack.empty()) return;
  if (stack.back() == cursorData) {
    PopCursor();
    return;
  }
  // The topmost entry of it, so that nested pushes of one image unwind from the top.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (*it == cursorData) {
      // A reverse iterator's base() lies one element past the one it refers to, so the iterator is
      // advanced first. With A, B, A, C stacked, removing A finds index 2 and erases exactly that,
      // leaving A, B, C.
      stack.erase(std::next(it).base());
      return;
    }
  }
}

void Pointer::ResetCursor() {
  if (s_isDebugModeEnabled) engine::Debug::Log(Log::Method(kTypeName, "ResetCursor"));
  // Cleared before the handlers run, so one that looks at CursorImages() during the reset finds it
  // empty.
  CursorState().stack.clear();
  RaiseCursorReset();
}

void Pointer::Config::CursorChangeHandlers::Add(ICursorChangeHandler* handler) {
  if (!handler) return;
  // Adding the default handler is what makes the state ready for use; any other handler comes
  // after it.
  CursorStackState& state =
      handler == &RawCursorState().defaultHandler ? RawCursorState() : CursorState();
  // Counted once per handler: a handler added twice and removed once is gone, and the default
  // handler takes over again.
  if (std::erase(state.handlers, handler) == 0) ++state.registered;
  state.handlers.push_back(handler);
  // A late handler would otherwise show nothing of the stack until the next push or pop.
  if (!state.stack.empty()) handler->SetCursor(state.stack.back());
}

void Pointer::Config::CursorChangeHandlers::Remove(ICursorChangeHandler* handler) {
  if (!handler) return;
  CursorStackState& state = CursorState();
  // Nothing is redrawn here; when the count falls to 0, the default handler acts from the next
  // change or reset on.
  if (std::erase(state.handlers, handler) > 0) --state.registered;
}

void Pointer::DefaultCursorChangeHandler::SetCursor(const CursorDataPtr& /*cursorData*/) {
  // The default handler stays subscribed throughout and steps aside here while another one draws,
  // so the two do not compete.
  if (Pointer::CursorChangeHandlersRegistered() != 0) return;
  const std::vector<CursorDataPtr>& stack = Pointer::CursorImages();
  const CursorDataPtr top = stack.empty() ? nullptr : stack.back();
  // Covers an empty stack as well as a null image on top; either way the system cursor keeps its
  // present image.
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
  RawCursorState();  // arms the engine reset that forgets sources
  SetFirstComeSource(s_subvertingState, source);
}

void Pointer::Config::StateSource::Unset(ICursorState* source) {
  UnsetSource(s_subvertingState, source,
              "Cannot unset this state source because it is not the current state source.");
}

void Pointer::Config::PositionSource::Set(IPointerPositionSource* source) {
  RawCursorState();  // arms the engine reset that forgets sources
  SetFirstComeSource(s_subvertingPositionSource, source);
}

void Pointer::Config::PositionSource::Unset(IPointerPositionSource* source) {
  UnsetSource(s_subvertingPositionSource, source, kNotCurrent);
}

engine::Vector2 Pointer::Position() {
  if (s_subvertingPositionSource) return s_subvertingPositionSource->Position();
  const engine::Vector3 mouse = engine::Input::mousePosition();
  return {mouse.x, mouse.y};
}

int Pointer::LockMode() {
  if (s_subvertingState) return s_subvertingState->LockMode();
  // The casts here and in SetLockMode carry the number over unchanged, so kFree, kLocked and
  // kConfined must keep matching the engine's enum values.
  return static_cast<int>(engine::Cursor::lockState());
}

void Pointer::SetLockMode(int lockMode) {
  // Logged before the change is made, naming the side that is about to receive it.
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

bool Pointer::IsVisible() {
  if (s_subvertingState) return s_subvertingState->IsVisible();
  return engine::Cursor::visible();
}

void Pointer::SetIsVisible(bool visible) {
  if (s_isDebugModeEnabled) {
    engine::Debug::Log(Log::Property(kTypeName, "IsVisible", engine::Value(visible),
                                     s_subvertingState ? "Facade" : "Built-in"));
  }
  if (s_subvertingState) {
    s_subvertingState->SetIsVisible(visible);
  } else {
    engine::Cursor::SetVisible(visible);
  }
}

// ---- The drawn cursor

engine::ui::RectTransform* Pointer::Virtual::Transform() { return s_rectTransform.Get(); }

engine::Vector2 Pointer::Virtual::Position() {
  return s_movablePointer ? s_movablePointer->Position() : engine::Vector2(0, 0);
}

void Pointer::Virtual::SetPosition(const engine::Vector2& position) {
  if (s_movablePointer) s_movablePointer->SetPosition(position);
}

void Pointer::Virtual::SimulateClick() {
  engine::ui::EventSystem* eventSystem = engine::ui::EventSystem::current();
  if (!eventSystem) {
    engine::Debug::LogError("No EventSystem active");
    return;
  }
  engine::ui::BaseInputModule* module = eventSystem->currentInputModule();
  if (!module) {
    engine::Debug::LogError("No InputModule is set", eventSystem);
    return;
  }
  // The module's base class does not offer the click, so the cast asks at run time whether the
  // concrete module also implements the interface; it yields null if not.
  if (auto* virtualModule = dynamic_cast<IVirtualInputModule*>(module)) {
    virtualModule->SimulateLeftClick();
    return;
  }
  engine::Debug::LogError("The current input module is not a virtual input module.", module);
}

void Pointer::Virtual::Config::RegisterTransform(engine::ui::RectTransform* rectangle) {
  RawCursorState();  // arms the engine reset that forgets sources
  if (!s_rectTransform) s_rectTransform = rectangle;
}

void Pointer::Virtual::Config::UnregisterTransform(engine::ui::RectTransform* rectangle) {
  // Unlike the source setters, null is not skipped: it logs an error while a rectangle is held and
  // passes silently when there is none.
  if (rectangle != s_rectTransform.Get()) {
    engine::Debug::LogError(kNotCurrent);
    return;
  }
  s_rectTransform = nullptr;
}

void Pointer::Virtual::Config::RegisterMovable(ISettablePointerPosition* pointer) {
  RawCursorState();  // arms the engine reset that forgets sources
  SetFirstComeSource(s_movablePointer, pointer);
}

void Pointer::Virtual::Config::UnregisterMovable(ISettablePointerPosition* pointer) {
  // Null is compared like any other pointer, so it cannot clear a registered pointer. After a
  // successful unregister, Position() gives (0, 0) and writes are dropped.
  if (pointer != s_movablePointer) {
    engine::Debug::LogError(kNotCurrent);
    return;
  }
  s_movablePointer = nullptr;
}

void Pointer::SetIsDebugModeEnabled(bool enabled) {
  // Logged whatever the current mode is, so switching debug mode off leaves a trace too. The flag
  // is not touched by the engine reset and keeps its value across it.
  engine::Debug::Log(Log::Property(kTypeName, "IsDebugModeEnabled", engine::Value(enabled)));
  s_isDebugModeEnabled = enabled;
}

}  // namespace Core
