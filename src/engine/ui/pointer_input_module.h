#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/ui/base_input_module.h"
#include "engine/ui/event_data.h"

namespace engine::ui {

// Shared pointer handling: one PointerEventData record per pointer id and the
// frame-by-frame routing of hover, press, click, drag, drop and scroll; and the
// keyboard navigation of the selection (update-selected, move with key repeat,
// submit, cancel). Modules differ in where position, buttons and navigation
// input come from.
class PointerInputModule : public BaseInputModule {
 public:
  static constexpr int kMouseLeftId = -1;
  static constexpr int kMouseRightId = -2;
  static constexpr int kMouseMiddleId = -3;

  // What a button did this frame.
  enum class FramePressState { Pressed = 0, Released = 1, PressedAndReleased = 2, NotChanged = 3 };

  // A button's frame state and the record of its pointer.
  struct MouseButtonEventData {
    FramePressState buttonState = FramePressState::NotChanged;
    PointerEventData* buttonData = nullptr;
    bool PressedThisFrame() const {
      return buttonState == FramePressState::Pressed ||
             buttonState == FramePressState::PressedAndReleased;
    }
    bool ReleasedThisFrame() const {
      return buttonState == FramePressState::Released ||
             buttonState == FramePressState::PressedAndReleased;
    }
  };
  struct ButtonState {
    InputButton button = InputButton::Left;
    MouseButtonEventData eventData;
  };
  // The mouse's three buttons this frame.
  class MouseState {
   public:
    // The entry of the button, added empty when missing.
    ButtonState& GetButtonState(InputButton button);
    void SetButtonState(InputButton button, FramePressState state, PointerEventData* data);
    bool AnyPressesThisFrame() const;
    bool AnyReleasesThisFrame() const;

   private:
    std::vector<ButtonState> trackedButtons_;
  };

  // What the navigation of one frame is made of.
  struct NavigationInput {
    Vector2 move{0, 0};              // raw horizontal and vertical, -1..1
    bool horizontalPressed = false;  // the horizontal button went down this frame
    bool verticalPressed = false;
    bool submit = false;  // went down this frame
    bool cancel = false;
  };
  // Held navigation repeats after `repeatDelay` seconds, then this many times a second.
  float inputActionsPerSecond = 10;
  float repeatDelay = 0.5f;

  // The mouse button's frame state from the engine's input.
  static FramePressState StateForMouseButton(int button);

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
  std::string ToString() const { return Describe("<b>Pointer Input Module of type: </b>"); }

  // Runs one frame of a pointer through the event system (`system` may be
  // null: nothing is selected then). With `hover`, enter and exit are sent.
  static void ProcessPointer(PointerEventData& data, const PointerFrame& frame, EventSystem* system,
                             bool hover = true);
  // Sends exit to the objects the pointer leaves and enter to those it enters.
  static void HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter);

 protected:
  // A pointer that went away (touch ended): exit everything it hovered.
  void ReleasePointer(int pointerId);
  // The header, the type name, then "<B>Pointer:</b> <id>" and the record per pointer.
  std::string Describe(const std::string& header) const;

  // The mouse's records at `position`: the left record ray-cast there, the right and middle
  // records sharing its position and hit, each with its button's frame state from the engine.
  MouseState& GetMousePointerEventData(const Vector2& position);
  // The record of a touch's finger (made when missing), reset and ray-cast at the touch; pressed
  // when just made or the touch began, released when it ended or was cancelled.
  PointerEventData& GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released);
  // Press, hover and drag of the left button, press and drag of the others, then scroll.
  void ProcessMouseEvents(MouseState& mouse);

  // One frame of navigation: update-selected to the selection, then, when the event system
  // sends navigation events and that was not used, move and then submit and cancel.
  void ProcessNavigation(const NavigationInput& input);
  // Each true when a handler used the event.
  bool SendUpdateEventToSelectedObject();
  bool SendMoveEventToSelectedObject(const NavigationInput& input);
  bool SendSubmitEventToSelectedObject(const NavigationInput& input);
  // Forgets the move repeat (a module that activates starts fresh).
  void ResetNavigationRepeat();

  // Exit for every pointer, drop the records, deselect.
  void ClearSelection();
  static void ProcessPress(PointerEventData& data, bool pressed, bool released,
                           EventSystem* system);
  static void ProcessDrag(PointerEventData& data, EventSystem* system);

  std::map<int, PointerEventData> pointerData_;

 private:
  MouseState mouseState_;
  double lastMoveTime_ = 0;
  Vector2 lastMoveVector_{0, 0};
  int consecutiveMoveCount_ = 0;
};

}  // namespace engine::ui
