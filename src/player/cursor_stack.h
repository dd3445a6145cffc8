#pragma once

#include <map>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "player/cursor_data.h"
#include "player/pointer.h"

namespace Core {

// The software cursor's own stack of cursor images, apart from the pointer front's: the top is
// the image to draw. Unlike the pointer's, a reset leaves the stack as it is. Lives for the whole
// process; main thread only.
class CursorStack {
 public:
  // Pushes the image and raises OnCursorChanged with it.
  static void PushCursor(CursorDataPtr cursorData);
  // Pops the top and raises OnCursorChanged with the new top; with fewer than two images it
  // empties the stack and resets.
  static void PopCursor();
  // Raises OnCursorReset; the stack stays.
  static void ResetCursor();

  // The stacked images, the top last.
  static const std::vector<CursorDataPtr>& CursorImages() { return S().stack; }

  static engine::Event<const CursorDataPtr&>& OnCursorChanged() { return S().changed; }
  static engine::Event<>& OnCursorReset() { return S().reset; }

  class ChangeEvents {
   public:
    // Subscribes the handler once (again: moved to the end), bringing it up to date at once when
    // images are stacked. Null is ignored.
    static void Register(Pointer::ICursorChangeHandler* handler);
    static void Unregister(Pointer::ICursorChangeHandler* handler);
  };

 private:
  struct State {
    std::vector<CursorDataPtr> stack;
    engine::Event<const CursorDataPtr&> changed;
    engine::Event<> reset;
    // The listener ids of each registered handler: changed, reset.
    std::map<Pointer::ICursorChangeHandler*, std::pair<int, int>> subscriptions;
  };
  static State& S();
};

}  // namespace Core
