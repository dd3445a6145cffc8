#pragma once

namespace Core {

// The touch receiver of a world object: touch input hands every component on the touched object
// that implements this the finger's landing, lifting, tap and drag start.
class ITouchInputHandler {
 public:
  virtual ~ITouchInputHandler() = default;

  // The finger that landed on the object lifted as a tap.
  virtual void OnTap() = 0;
  // A finger landed on the object.
  virtual void OnTouchStart() = 0;
  // A finger that landed on the object lifted.
  virtual void OnTouchEnd() = 0;
  // The finger moved beyond the drag threshold; true accepts the drag.
  virtual bool OnStartDrag() = 0;
  // Part of the contract only: the end of a drag is announced by the drag manager.
  virtual void OnEndDrag() = 0;
};

}  // namespace Core
