/*
 * Turns the engine's polled keyboard, touch and mouse state into UI events. A Process call handles
 * navigation first, then the touches, and the mouse only when there is no touch. Fingers are told
 * apart by their id, which selects the pointer data that carries a press through to its release.
 */
#include "engine/ui/standalone_input_module.h"

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/execute_events.h"

namespace engine::ui {

bool StandaloneInputModule::ShouldActivateModule() const {
  if (!isActiveAndEnabled()) return false;
  Vector3 m = Input::mousePosition();
  return Input::touchCount() > 0 || Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1) ||
         Input::GetMouseButtonDown(2) || Input::mouseScrollDelta() != Vector2(0) ||
         Input::GetAxis("Mouse X") != 0 || Input::GetAxis("Mouse Y") != 0 || m.x != 0 || m.y != 0 ||
         Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape);
}

void StandaloneInputModule::Process() {
  // The arrow keys navigate; Return submits and Escape cancels.
  auto key = [](KeyCode k) { return Input::GetKey(k) ? 1.0f : 0.0f; };
  NavigationInput navigation;
  // Opposite arrows held together cancel out: 1 - 1 = 0. The held state gives the direction, while
  // the pressed flags below mark the frame in which a key went down.
  navigation.move = {key(KeyCode::RightArrow) - key(KeyCode::LeftArrow),
                     key(KeyCode::UpArrow) - key(KeyCode::DownArrow)};
  navigation.horizontalPressed =
      Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::RightArrow);
  navigation.verticalPressed =
      Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::DownArrow);
  navigation.submit = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter);
  navigation.cancel = Input::GetKeyDown(KeyCode::Escape);
  ProcessNavigation(navigation);

  EventSystem* system = eventSystem();
  if (Input::touchCount() > 0) {
    for (int i = 0; i < Input::touchCount(); ++i) {
      Touch t = Input::GetTouch(i);
      PointerEventData& data = GetPointerData(t.fingerId, t.position);
      // A cancelled touch ends like a lifted one, so its pointer does not stay pressed.
      bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      PointerFrame frame{t.position, t.phase == TouchPhase::Began, released, {0, 0}};
      ProcessPointer(data, frame, system, !released);
      // The pointer data goes only after ProcessPointer has used it for the release.
      if (released) ReleasePointer(t.fingerId);
    }
    // With a finger present the mouse is left out, so one gesture does not act as two pointers.
    return;
  }
  Vector3 m = Input::mousePosition();
  ProcessMouseEvents(GetMousePointerEventData({m.x, m.y}));
}

}  // namespace engine::ui
