#pragma once

#include "player/pointer_event.h"

namespace Core {

// A source of the three drag events of one UI element.
class IPointerDragEventExposer {
 public:
  virtual ~IPointerDragEventExposer() = default;
  virtual PointerEvent& OnBeginDrag() = 0;
  virtual PointerEvent& OnDrag() = 0;
  virtual PointerEvent& OnEndDrag() = 0;
};

// The drag events of an element; every event carries the drag's shared pointer event data.
class PointerDragEvents : public IPointerDragEventExposer {
 public:
  virtual ~PointerDragEvents() = default;

  PointerEvent onBeginDrag;
  PointerEvent onDrag;
  PointerEvent onEndDrag;

  PointerEvent& OnBeginDrag() override { return onBeginDrag; }
  PointerEvent& OnDrag() override { return onDrag; }
  PointerEvent& OnEndDrag() override { return onEndDrag; }

  // Drops the listeners added by code; the wired ones stay. A record with more events extends it.
  virtual void RemoveAllListeners();
};

// Adds the event of a drag that no target accepted.
class PointerDragEventsCancel : public PointerDragEvents {
 public:
  PointerEvent onCancelDrag;

  void RemoveAllListeners() override;
};

}  // namespace Core
