#pragma once

#include <map>
#include <string>

#include "engine/ui/base_input_module.h"
#include "engine/ui/event_data.h"

namespace engine::ui {

// Shared pointer handling: one PointerEventData record per pointer id and the
// frame-by-frame routing of hover, press, click, drag, drop and scroll.
class PointerInputModule : public BaseInputModule {
 public:
  static constexpr int kMouseLeftId = -1;
  static constexpr int kMouseRightId = -2;
  static constexpr int kMouseMiddleId = -3;

  // What one pointer did this frame.
  struct PointerFrame {
    Vector2 position{0, 0};
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
    Vector2 scrollDelta{0, 0};
  };

  // The record of a pointer, made at `position` on first use.
  PointerEventData& GetPointerData(int pointerId, const Vector2& position,
                                   InputButton button = InputButton::Left);
  bool HasPointerData(int pointerId) const { return pointerData_.count(pointerId) > 0; }
  void RemovePointerData(int pointerId);
  bool IsPointerOverGameObject(int pointerId) const;
  void DeactivateModule() override;
  // "<b>Pointer Input Module of type: </b>" and one block per pointer.
  std::string ToString() const;

  // Runs one frame of a pointer through the event system (`system` may be
  // null: nothing is selected then). With `hover`, enter and exit are sent.
  static void ProcessPointer(PointerEventData& data, const PointerFrame& frame, EventSystem* system,
                             bool hover = true);
  // Sends exit to the objects the pointer leaves and enter to those it enters.
  static void HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter);

 protected:
  // A pointer that went away (touch ended): exit everything it hovered.
  void ReleasePointer(int pointerId);
  std::map<int, PointerEventData> pointerData_;

 private:
  static void ProcessPress(PointerEventData& data, bool pressed, bool released,
                           EventSystem* system);
  static void ProcessDrag(PointerEventData& data, EventSystem* system);
};

}  // namespace engine::ui
