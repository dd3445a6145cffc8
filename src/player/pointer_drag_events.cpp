/*
 * Clears the code-added listeners of a drag's events; the cancelling kind runs the base clearing
 * first, then clears its own event.
 */
#include "player/pointer_drag_events.h"

namespace Core {

void PointerDragEvents::RemoveAllListeners() {
  onBeginDrag.RemoveAllListeners();
  onEndDrag.RemoveAllListeners();
  onDrag.RemoveAllListeners();
}

void PointerDragEventsCancel::RemoveAllListeners() {
  PointerDragEvents::RemoveAllListeners();
  onCancelDrag.RemoveAllListeners();
}

}  // namespace Core
