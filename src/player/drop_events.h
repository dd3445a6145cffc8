#pragma once

#include "player/pointer_event.h"

namespace Core {

// What a drop receiver raises while something is dragged over it and dropped on it.
class DropEvents {
 public:
  virtual ~DropEvents() = default;
  PointerEvent onDragEnter;
  PointerEvent onDragExit;
  PointerEvent onDrop;
};

// Adds the outcome of a target's validation of the drop.
class DropEventsValidated : public DropEvents {
 public:
  PointerEvent onDropSuccess;
  PointerEvent onDropFail;
};

}  // namespace Core
