#pragma once

#include <vector>

#include "player/cursor_data.h"

namespace Core {

// The one front through which the system reads and steers the learner's
// pointer. A pointer that draws its own cursor can take over the lock mode
// by registering itself as the state source; while none is registered the
// front passes requests to the system cursor.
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

  // Draws what the cursor stack says.
  class ICursorChangeHandler {
   public:
    virtual ~ICursorChangeHandler() = default;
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
      // Counts the handler and subscribes it once (a second Add moves it to the end); brought
      // up to date at once when images are stacked. Null is ignored.
      static void Add(ICursorChangeHandler* handler);
      // Uncounts it (whether or not it was added) and unsubscribes it.
      static void Remove(ICursorChangeHandler* handler);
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
  // Empties the stack and has the handlers show the default image.
  static void ResetCursor();
  // The stacked images, the top last.
  static const std::vector<CursorDataPtr>& CursorImages() { return CursorState().stack; }
  // Handlers registered besides the default one.
  static int CursorChangeHandlersRegistered() { return CursorState().registered; }

  static int LockMode();
  static void SetLockMode(int lockMode);

  static bool IsDebugModeEnabled() { return s_isDebugModeEnabled; }
  // Logs the change, then stores it.
  static void SetIsDebugModeEnabled(bool enabled);

 private:
  struct CursorStackState {
    std::vector<CursorDataPtr> stack;
    std::vector<ICursorChangeHandler*> handlers;  // in subscription order
    int registered = -1;  // 0 once the default handler is in
    DefaultCursorChangeHandler defaultHandler;
  };
  // Ready for use: the default handler is added on first use.
  static CursorStackState& CursorState();
  static CursorStackState& RawCursorState();
  static void RaiseCursorChanged(const CursorDataPtr& top);
  static void RaiseCursorReset();

  static inline ICursorState* s_subvertingState = nullptr;
  static inline bool s_isDebugModeEnabled = false;
};

}  // namespace Core
