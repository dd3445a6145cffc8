/*
 * Stores the position, button and scroll that code sets between frames, and Process turns them
 * into one pointer frame with press and release edges.
 */
#include "engine/ui/virtual_pointer_input_module.h"

namespace engine::ui {

void VirtualPointerInputModule::SetPointerPosition(const Vector2& position) {
  position_ = position;
  driven_ = true;
}

void VirtualPointerInputModule::SetButton(bool down) {
  down_ = down;
  releaseNext_ = false;
  driven_ = true;
}

void VirtualPointerInputModule::Click() {
  down_ = true;
  releaseNext_ = true;
  driven_ = true;
}

void VirtualPointerInputModule::Process() {
  PointerEventData& data = GetPointerData(kPointerId, position_);
  PointerFrame frame{position_, down_ && !wasDown_, !down_ && wasDown_, scroll_};
  scroll_ = {0, 0};
  wasDown_ = down_;
  // Lowered only after wasDown_ has recorded the press, so the next frame sees the release.
  if (releaseNext_ && frame.pressed) {
    down_ = false;
    releaseNext_ = false;
  }
  ProcessPointer(data, frame, eventSystem());
}

}  // namespace engine::ui
