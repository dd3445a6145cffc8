#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "player/cursor_data.h"

namespace engine::ui {
class RectTransform;
}

namespace Core {

// A pointer whose position can be read; the virtual pointer offers it (nobody reads through it).
class IPointerPosition {
 public:
  virtual ~IPointerPosition() = default;
  virtual engine::Vector2 Position() const = 0;
};

// A UI input module that can click where the drawn cursor is; Pointer::Virtual::SimulateClick
// asks the current module through it.
class IVirtualInputModule {
 public:
  virtual ~IVirtualInputModule() = default;
  virtual void SimulateLeftClick() = 0;
};

// A marker component type for mouse sources; it carries nothing.
class IMouseSource : public engine::Component {};

// The one front through which the system reads and steers the learner's
// pointer: position, lock mode, visibility and image. A pointer that draws its
// own cursor can take over the position and the lock mode and visibility by
// registering itself as a source; while none is registered the front passes
// requests to the system cursor.
//
// The image shown is the top of a stack of cursor images: whoever wants another image pushes it
// and pops it when done, a reset brings back the default. Every change goes to the registered
// cursor-change handlers, which do the drawing; while none is registered, the front's own default
// handler puts the image on the system cursor. The stack lives for the whole process.
class Pointer {
 public:
  // Lock mode values: 0 free, 1 locked to the centre of the window, 2
  // confined to the window.
  static constexpr int kFree = 0;
  static constexpr int kLocked = 1;
  static constexpr int kConfined = 2;

  // Lock mode and visibility of a drawn cursor.
  class ICursorState {
   public:
    virtual ~ICursorState() = default;
    virtual int LockMode() const = 0;
    virtual void SetLockMode(int lockMode) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetIsVisible(bool visible) = 0;
  };

  // Where a drawn cursor is, in screen pixels.
  class IPointerPositionSource {
   public:
    virtual ~IPointerPositionSource() = default;
    virtual engine::Vector2 Position() const = 0;
  };

  // A drawn cursor that can be moved (used through Pointer::Virtual).
  class ISettablePointerPosition {
   public:
    virtual ~ISettablePointerPosition() = default;
    virtual engine::Vector2 Position() const = 0;
    virtual void SetPosition(const engine::Vector2& position) = 0;
  };

  // Draws what the cursor stack says.
  class ICursorChangeHandler {
   public:
    virtual ~ICursorChangeHandler() = default;
    // May be given null: an image pushed as null stays on the stack so that pushes and pops keep
    // pairing up; a handler keeps what it shows then.
    virtual void SetCursor(const CursorDataPtr& cursorData) = 0;
    virtual void ResetCursor() = 0;
  };

  // Puts the image of the stack's top on the system cursor, only while no other handler is
  // registered.
  class DefaultCursorChangeHandler : public ICursorChangeHandler {
   public:
    // Takes the stack's top, whatever it is given; a null top is logged ("No cursor!").
    void SetCursor(const CursorDataPtr& cursorData) override;
    // The system's own arrow again.
    void ResetCursor() override;
  };

  class Config {
   public:
    class CursorChangeHandlers {
     public:
      // Counts the handler and subscribes it once (a second Add moves it to the end of the
      // order but is not counted again); brought up to date at once when images are stacked.
      // Null is ignored.
      static void Add(ICursorChangeHandler* handler);
      // Uncounts and unsubscribes it; a handler that is not subscribed changes nothing, so a
      // stray removal cannot leave the default handler idle for good.
      static void Remove(ICursorChangeHandler* handler);
    };

    // First come, first served, as the state source.
    class PositionSource {
     public:
      static void Set(IPointerPositionSource* source);
      static void Unset(IPointerPositionSource* source);
    };

    // First come, first served: a second, different source is refused with
    // an error until the first unregisters itself.
    class StateSource {
     public:
      static void Set(ICursorState* source);
      static void Unset(ICursorState* source);
    };
  };

  // Pushes the image (callers push existing images; a null one is kept and passed on as null)
  // and hands it to the handlers.
  static void PushCursor(CursorDataPtr cursorData);
  // Pops the top and hands the new top to the handlers; with fewer than two images it is a reset,
  // so popping the last image, or an empty stack, brings back the default.
  static void PopCursor();
  // Takes that very image off the stack, whoever pushed what since: on top it is PopCursor(),
  // below the top it goes without a change of what is shown; not stacked, nothing. Lets an owner
  // withdraw its own image without popping another's.
  static void RemoveCursor(const CursorDataPtr& cursorData);
  // Empties the stack and has the handlers show the default image.
  static void ResetCursor();
  // The stacked images, the top last.
  static const std::vector<CursorDataPtr>& CursorImages() { return CursorState().stack; }
  // Handlers registered besides the default one.
  static int CursorChangeHandlersRegistered() { return CursorState().registered; }

  // The drawn cursor: its UI rectangle and position, and a click where it is.
  class Virtual {
   public:
    // The registered rectangle of the drawn cursor; null without one (or once it is gone).
    static engine::ui::RectTransform* Transform();
    // The movable pointer's position; (0, 0) without one, and writes are then dropped.
    static engine::Vector2 Position();
    static void SetPosition(const engine::Vector2& position);
    static bool IsMovable() { return s_movablePointer != nullptr; }
    // Asks the current UI input module for a left click; logs why when it cannot.
    static void SimulateClick();

    class Config {
     public:
      // The first rectangle stays; a later one is dropped without a message.
      static void RegisterTransform(engine::ui::RectTransform* rectangle);
      static void UnregisterTransform(engine::ui::RectTransform* rectangle);
      // First come, first served.
      static void RegisterMovable(ISettablePointerPosition* pointer);
      static void UnregisterMovable(ISettablePointerPosition* pointer);
    };

   private:
    friend class Pointer;
    static inline engine::Ref<engine::ui::RectTransform> s_rectTransform;
    static inline ISettablePointerPosition* s_movablePointer = nullptr;
  };

  // The position source's, else the system mouse's x and y (pixels, origin bottom left).
  static engine::Vector2 Position();

  static int LockMode();
  // Logs the change with debug mode ("Facade" with a state source, else "Built-in").
  static void SetLockMode(int lockMode);
  static bool IsVisible();
  static void SetIsVisible(bool visible);

  static bool IsDebugModeEnabled() { return s_isDebugModeEnabled; }
  // Logs the change, then stores it.
  static void SetIsDebugModeEnabled(bool enabled);

 private:
  struct CursorStackState {
    std::vector<CursorDataPtr> stack;
    std::vector<ICursorChangeHandler*> handlers;  // in subscription order
    int registered = -1;                          // 0 once the default handler is in
    DefaultCursorChangeHandler defaultHandler;
  };
  // Ready for use: the default handler is added on first use.
  static CursorStackState& CursorState();
  static CursorStackState& RawCursorState();
  static void RaiseCursorChanged(const CursorDataPtr& top);
  static void RaiseCursorReset();

  static inline ICursorState* s_subvertingState = nullptr;
  static inline IPointerPositionSource* s_subvertingPositionSource = nullptr;
  static inline bool s_isDebugModeEnabled = false;
};

}  // namespace Core
