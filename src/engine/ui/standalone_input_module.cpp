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
  EventSystem* system = eventSystem();
  // Selected object first, as it may react to keys this frame.
  if (system && system->currentSelectedGameObject()) {
    BaseEventData data;
    ExecuteEvents::Execute<IUpdateSelectedHandler>(system->currentSelectedGameObject(),
                                                   [&](auto& h) { h.OnUpdateSelected(data); });
    if (system->sendNavigationEvents && !data.used()) {
      SceneObject* selected = system->currentSelectedGameObject();
      if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter))
        ExecuteEvents::Execute<ISubmitHandler>(selected, [&](auto& h) { h.OnSubmit(data); });
      if (Input::GetKeyDown(KeyCode::Escape))
        ExecuteEvents::Execute<ICancelHandler>(selected, [&](auto& h) { h.OnCancel(data); });
      AxisEventData move;
      const std::pair<KeyCode, MoveDirection> keys[] = {{KeyCode::LeftArrow, MoveDirection::Left},
                                                        {KeyCode::UpArrow, MoveDirection::Up},
                                                        {KeyCode::RightArrow, MoveDirection::Right},
                                                        {KeyCode::DownArrow, MoveDirection::Down}};
      for (auto [key, dir] : keys)
        if (Input::GetKeyDown(key)) move.moveDir = dir;
      if (move.moveDir != MoveDirection::None)
        ExecuteEvents::Execute<IMoveHandler>(selected, [&](auto& h) { h.OnMove(move); });
    }
  }

  if (Input::touchCount() > 0) {
    for (int i = 0; i < Input::touchCount(); ++i) {
      Touch t = Input::GetTouch(i);
      PointerEventData& data = GetPointerData(t.fingerId, t.position);
      bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      PointerFrame frame{t.position, t.phase == TouchPhase::Began, released, {0, 0}};
      ProcessPointer(data, frame, system, !released);
      if (released) ReleasePointer(t.fingerId);
    }
    return;
  }
  Vector3 m = Input::mousePosition();
  Vector2 position{m.x, m.y};
  const std::pair<int, InputButton> buttons[] = {{kMouseLeftId, InputButton::Left},
                                                 {kMouseRightId, InputButton::Right},
                                                 {kMouseMiddleId, InputButton::Middle}};
  for (auto [id, button] : buttons) {
    int b = static_cast<int>(button);
    PointerEventData& data = GetPointerData(id, position, button);
    PointerFrame frame{position, Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b),
                       button == InputButton::Left ? Input::mouseScrollDelta() : Vector2(0)};
    // Hover belongs to the left button's record only.
    ProcessPointer(data, frame, system, button == InputButton::Left);
  }
}

}  // namespace engine::ui
