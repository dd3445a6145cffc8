/*
 * Turns pointer, mouse and touch state into press, click, drag, hover and scroll events, and axis
 * input into move, submit and cancel events. A pointer keeps one entry in pointerData_ between
 * frames; its position and hit are refreshed first, then press, hover and drag handling run in
 * that order and pass state along in its fields. ProcessPointer does all of this for one pointer,
 * while the mouse goes through GetMousePointerEventData and then ProcessMouseEvents. Navigation is
 * separate: it acts on the selected object and keeps its own repeat state.
 */
#include "engine/ui/pointer_input_module.h"

#include <cmath>
#include <sstream>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/execute_events.h"

namespace engine::ui {
namespace {

// Longest gap between two presses, not releases, that still counts as a repeated click.
constexpr double kDoubleClickSeconds = 0.3;
// Axis values below this do not pick a move direction.
constexpr float kMoveDeadZone = 0.6f;
constexpr float kApproximatelyZero = 1e-6f;

bool ApproximatelyZero(float v) { return v > -kApproximatelyZero && v < kApproximatelyZero; }

float SignOrZero(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// One axis past the dead zone is enough, and the larger one decides. A tie goes to the vertical:
// (0.7, 0.7) is Up, while (0.5, 0.5) is None.
MoveDirection DirectionOf(const Vector2& move) {
  if (std::abs(move.x) < kMoveDeadZone && std::abs(move.y) < kMoveDeadZone)
    return MoveDirection::None;
  if (std::abs(move.x) > std::abs(move.y))
    return move.x > 0 ? MoveDirection::Right : MoveDirection::Left;
  return move.y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

// Returns the nearest shared ancestor, which may be one of the two objects itself, or null when
// they have separate roots.
SceneObject* FindCommonRoot(SceneObject* a, SceneObject* b) {
  if (!a || !b) return nullptr;
  for (SceneObject* x = a; x; x = x->Parent())
    for (SceneObject* y = b; y; y = y->Parent())
      if (x == y) return x;
  return nullptr;
}

bool ShouldStartDrag(const Vector2& press, const Vector2& now, float threshold, bool useThreshold) {
  if (!useThreshold) return true;
  Vector2 d = press - now;
  // Compares squares to avoid a root, and the limit itself counts: a move of (6, 8) gives 100 and
  // starts a drag at a threshold of 10.
  return glm::dot(d, d) >= threshold * threshold;
}

}  // namespace

// The position and button arguments matter only when the entry is new; an existing entry comes
// back unchanged, so callers can still compute the movement from its old position.
PointerEventData& PointerInputModule::GetPointerData(int pointerId, const Vector2& position,
                                                     InputButton button) {
  auto [it, created] = pointerData_.try_emplace(pointerId);
  if (created) {
    it->second.pointerId = pointerId;
    it->second.button = button;
    it->second.position = position;  // no movement on the first frame
  }
  return it->second;
}

void PointerInputModule::RemovePointerData(int pointerId) { pointerData_.erase(pointerId); }

bool PointerInputModule::IsPointerOverGameObject(int pointerId) const {
  auto it = pointerData_.find(pointerId);
  // An id without an entry counts as being over nothing.
  return it != pointerData_.end() && it->second.pointerEnter;
}

void PointerInputModule::ReleasePointer(int pointerId) {
  auto it = pointerData_.find(pointerId);
  if (it == pointerData_.end()) return;
  // Must come before the erase, since the exit handlers receive this entry by reference.
  HandlePointerExitAndEnter(it->second, nullptr);
  pointerData_.erase(it);
}

// Sends exit events for whatever is hovered, then forgets the pointers. A press or drag in
// progress goes with them, without an up or end-drag event.
void PointerInputModule::DeactivateModule() {
  for (auto& [id, data] : pointerData_) HandlePointerExitAndEnter(data, nullptr);
  pointerData_.clear();
}

std::string PointerInputModule::Describe(const std::string& header) const {
  std::ostringstream s;
  s << header << TypeName() << "\n";
  for (auto& [id, data] : pointerData_) s << "<B>Pointer:</b> " << id << "\n" << data.ToString();
  return s.str();
}

// Moves the hover from one object to another and tells only those whose state changes. Going from
// A to its sibling B under one panel sends exit to A and enter to B, while the panel hears
// nothing. A null target exits everything.
void PointerInputModule::HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter) {
  if (!newEnter || !data.pointerEnter) {
    // Loops over a copy, so a handler that causes the hovered list to change does not disturb the
    // loop.
    for (auto& hovered : std::vector<Ref<SceneObject>>(data.hovered))
      ExecuteEvents::Execute<IPointerExitHandler>(hovered.Get(),
                                                  [&](auto& h) { h.OnPointerExit(data); });
    data.hovered.clear();
    if (!newEnter) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  // Staying on the same object sends nothing, so calling this every frame is fine.
  if (data.pointerEnter.Get() == newEnter) return;
  SceneObject* common = FindCommonRoot(data.pointerEnter.Get(), newEnter);
  if (SceneObject* old = data.pointerEnter.Get()) {
    // Goes from the old object upwards and stops below the shared ancestor, which stays hovered.
    for (SceneObject* t = old; t && t != common; t = t->Parent()) {
      ExecuteEvents::Execute<IPointerExitHandler>(t, [&](auto& h) { h.OnPointerExit(data); });
      std::erase_if(data.hovered, [&](const Ref<SceneObject>& r) { return r.Get() == t; });
    }
  }
  // Set before the enter events, so handlers already see the new object in the data.
  data.pointerEnter = newEnter;
  for (SceneObject* t = newEnter; t && t != common; t = t->Parent()) {
    ExecuteEvents::Execute<IPointerEnterHandler>(t, [&](auto& h) { h.OnPointerEnter(data); });
    data.hovered.emplace_back(t);
  }
}

void PointerInputModule::ProcessPointer(PointerEventData& data, const PointerFrame& frame,
                                        EventSystem* system, bool hover) {
  data.Reset();
  // Needs the position of the previous frame, so it comes before that is overwritten; the raycast
  // below in turn needs the new one.
  data.delta = frame.position - data.position;
  data.position = frame.position;
  data.scrollDelta = frame.scrollDelta;
  auto hits = EventSystem::RaycastAll(data);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult() : hits.front();

  // Comes before the drag step, so that a drag target picked by this press is known there and one
  // let go by a release is already gone.
  ProcessPress(data, frame.pressed, frame.released, system);
  if (hover) HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.Get());
  ProcessDrag(data, system);
  if (data.IsScrolling())
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.Get(),
                                                    [&](auto& h) { h.OnScroll(data); });
}

// Both flags may be set in one call: the press is handled first, so a press and release within a
// single frame still make a click.
void PointerInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released,
                                      EventSystem* system) {
  SceneObject* current = data.pointerCurrentRaycast.gameObject.Get();
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = Vector2(0);
    data.dragging = false;
    // Switched on before the potential-drag event below, which gives its handler the chance to
    // switch it off for this press.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // A press elsewhere drops the selection.
    if (system && system->currentSelectedGameObject() &&
        ExecuteEvents::GetEventHandler<ISelectHandler>(current) !=
            system->currentSelectedGameObject())
      system->SetSelectedGameObject(nullptr);
    SceneObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        current, [&](auto& h) { h.OnPointerDown(data); });
    // Without a down handler the click handler becomes the pressed object, so that the release has
    // something to compare with.
    if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    double now = Time::unscaledTime();
    // Presses at 1.00 and 1.25 seconds on one object count 1 and 2; a third at 1.60 comes 0.35
    // later and starts again at 1.
    if (newPressed && newPressed == data.lastPress.Get() &&
        now - data.clickTime < kDoubleClickSeconds)
      ++data.clickCount;
    else
      data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = newPressed;
    // Outlives the release, which clears pointerPress, so the next press can tell whether it hits
    // the same object.
    data.lastPress = newPressed;
    data.rawPointerPress = current;
    // The drag target is looked up separately from the pressed one, so a press on a button inside
    // a draggable panel can still drag the panel.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
    if (SceneObject* drag = data.pointerDrag.Get())
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(
          drag, [&](auto& h) { h.OnInitializePotentialDrag(data); });
  }
  if (released) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                              [&](auto& h) { h.OnPointerUp(data); });
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    // The release must land on the same click handler as the press. Sliding off before letting go,
    // or a drag that cleared eligibleForClick, prevents the click.
    if (data.pointerPress && data.pointerPress.Get() == clickHandler && data.eligibleForClick) {
      ExecuteEvents::Execute<IPointerClickHandler>(data.pointerPress.Get(),
                                                   [&](auto& h) { h.OnPointerClick(data); });
    } else if (data.pointerDrag && data.dragging) {
      // The drop reaches its target before the dragged object hears the drag end.
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, [&](auto& h) { h.OnDrop(data); });
    }
    // Cleared only after the up, click and drop events, whose handlers may still read these
    // fields.
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    // Sent only when a drag really began; a press that stayed under the threshold ends without it.
    if (data.pointerDrag && data.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(),
                                              [&](auto& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag = nullptr;
    // Goes through null on purpose: the hover is rebuilt from nothing, so ancestors shared by the
    // old and new object also get exit and enter.
    if (current != data.pointerEnter.Get()) {
      HandlePointerExitAndEnter(data, nullptr);
      HandlePointerExitAndEnter(data, current);
    }
  }
}

void PointerInputModule::ProcessDrag(PointerEventData& data, EventSystem* system) {
  // The drag target is set only at a press, so a pointer that moves without one stops here.
  if (!data.IsPointerMoving() || !data.pointerDrag) return;
  float threshold = system ? static_cast<float>(system->pixelDragThreshold) : 10.0f;
  if (!data.dragging &&
      ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
    // The begin event goes out before the flag is set, and the first drag event follows in the
    // same call.
    ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.Get(),
                                              [&](auto& h) { h.OnBeginDrag(data); });
    data.dragging = true;
  }
  if (!data.dragging) return;
  // Once dragging, the press no longer ends in a click.
  if (data.pointerPress.Get() != data.pointerDrag.Get()) {
    // Gives the pressed object its up event now, since clearing pointerPress means the release
    // will not. If the pressed object is the dragged one, this block is skipped and a release over
    // it can still click.
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                              [&](auto& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), [&](auto& h) { h.OnDrag(data); });
}

// --- mouse

PointerInputModule::ButtonState& PointerInputModule::MouseState::GetButtonState(
    InputButton button) {
  for (auto& tracked : trackedButtons_)
    if (tracked.button == button) return tracked;
  // Adds an entry with empty data on first use, so callers must check buttonData for null.
  trackedButtons_.push_back({button, {}});
  return trackedButtons_.back();
}

// Keeps the pointer, not a copy, so the state is usable only while the entry behind it exists.
void PointerInputModule::MouseState::SetButtonState(InputButton button, FramePressState state,
                                                    PointerEventData* data) {
  ButtonState& tracked = GetButtonState(button);
  tracked.eventData.buttonState = state;
  tracked.eventData.buttonData = data;
}

bool PointerInputModule::MouseState::AnyPressesThisFrame() const {
  for (auto& tracked : trackedButtons_)
    if (tracked.eventData.PressedThisFrame()) return true;
  return false;
}

bool PointerInputModule::MouseState::AnyReleasesThisFrame() const {
  for (auto& tracked : trackedButtons_)
    if (tracked.eventData.ReleasedThisFrame()) return true;
  return false;
}

PointerInputModule::FramePressState PointerInputModule::StateForMouseButton(int button) {
  const bool pressed = Input::GetMouseButtonDown(button);
  const bool released = Input::GetMouseButtonUp(button);
  if (pressed && released) return FramePressState::PressedAndReleased;
  if (pressed) return FramePressState::Pressed;
  if (released) return FramePressState::Released;
  return FramePressState::NotChanged;
}

// Only the left button measures movement and casts a ray; the other two copy the outcome, which
// saves two raycasts and keeps all three on the same object.
PointerInputModule::MouseState& PointerInputModule::GetMousePointerEventData(
    const Vector2& position) {
  PointerEventData& left = GetPointerData(kMouseLeftId, position, InputButton::Left);
  left.Reset();
  left.delta = position - left.position;
  left.position = position;
  left.scrollDelta = Input::mouseScrollDelta();
  left.button = InputButton::Left;
  auto hits = EventSystem::RaycastAll(left);
  left.pointerCurrentRaycast = hits.empty() ? RaycastResult() : hits.front();

  // The other buttons share the left button's place and hit.
  auto copyFromLeft = [&](int id, InputButton button) -> PointerEventData& {
    PointerEventData& data = GetPointerData(id, position, button);
    data.Reset();
    data.position = left.position;
    data.delta = left.delta;
    data.scrollDelta = left.scrollDelta;
    data.pointerCurrentRaycast = left.pointerCurrentRaycast;
    // Hover is tracked through the left button alone, but ProcessPress compares this field with
    // the current hit on a release of any button.
    data.pointerEnter = left.pointerEnter;
    data.button = button;
    return data;
  };
  // These calls may insert entries while the reference to the left one is still in use, so
  // pointerData_ must be a map that keeps references valid on insertion.
  PointerEventData& right = copyFromLeft(kMouseRightId, InputButton::Right);
  PointerEventData& middle = copyFromLeft(kMouseMiddleId, InputButton::Middle);

  mouseState_.SetButtonState(InputButton::Left, StateForMouseButton(0), &left);
  mouseState_.SetButtonState(InputButton::Right, StateForMouseButton(1), &right);
  mouseState_.SetButtonState(InputButton::Middle, StateForMouseButton(2), &middle);
  return mouseState_;
}

PointerEventData& PointerInputModule::GetTouchPointerEventData(const Touch& touch, bool& pressed,
                                                               bool& released) {
  // Has to be asked before the next line, which creates the entry.
  const bool created = !HasPointerData(touch.fingerId);
  PointerEventData& data = GetPointerData(touch.fingerId, touch.position);
  data.Reset();
  // A finger first seen in a later phase counts as pressed too, so its release has a press to
  // belong to.
  pressed = created || touch.phase == TouchPhase::Began;
  // A cancelled touch is reported like a lifted one. The entry stays until ReleasePointer or
  // RemovePointerData erases it.
  released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  data.delta = pressed ? Vector2(0, 0) : touch.position - data.position;
  data.position = touch.position;
  data.button = InputButton::Left;
  auto hits = EventSystem::RaycastAll(data);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult() : hits.front();
  return data;
}

void PointerInputModule::ProcessMouseEvents(MouseState& mouse) {
  EventSystem* system = eventSystem();
  // Taken by value because GetButtonState may add entries to the list later in this function.
  const MouseButtonEventData left = mouse.GetButtonState(InputButton::Left).eventData;
  if (!left.buttonData) return;
  ProcessPress(*left.buttonData, left.PressedThisFrame(), left.ReleasedThisFrame(), system);
  HandlePointerExitAndEnter(*left.buttonData,
                            left.buttonData->pointerCurrentRaycast.gameObject.Get());
  ProcessDrag(*left.buttonData, system);
  // Right and middle can press, click and drag, but hover was already handled once for the mouse
  // as a whole.
  for (InputButton other : {InputButton::Right, InputButton::Middle}) {
    const MouseButtonEventData e = mouse.GetButtonState(other).eventData;
    if (!e.buttonData) continue;
    ProcessPress(*e.buttonData, e.PressedThisFrame(), e.ReleasedThisFrame(), system);
    ProcessDrag(*e.buttonData, system);
  }
  PointerEventData& data = *left.buttonData;
  // The product is a squared length, so with a limit of 1e-6 scrolls shorter than about 0.001 are
  // dropped. It is sent once, since all three buttons carry the same scroll.
  if (!ApproximatelyZero(glm::dot(data.scrollDelta, data.scrollDelta)))
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.Get(),
                                                    [&](auto& h) { h.OnScroll(data); });
}

// Hover ends and the pointers are forgotten before the selection is dropped.
void PointerInputModule::ClearSelection() {
  for (auto& [id, data] : pointerData_) HandlePointerExitAndEnter(data, nullptr);
  pointerData_.clear();
  if (EventSystem* system = eventSystem()) system->SetSelectedGameObject(nullptr);
}

// --- navigation

void PointerInputModule::ProcessNavigation(const NavigationInput& input) {
  // Sent even when navigation events are switched off; a handler that uses it blocks move and
  // submit for this call.
  const bool used = SendUpdateEventToSelectedObject();
  EventSystem* system = eventSystem();
  if (!system || !system->sendNavigationEvents || used) return;
  // Submit and cancel get their turn only if no handler used a move.
  if (!SendMoveEventToSelectedObject(input)) SendSubmitEventToSelectedObject(input);
}

bool PointerInputModule::SendUpdateEventToSelectedObject() {
  EventSystem* system = eventSystem();
  SceneObject* selected = system ? system->currentSelectedGameObject() : nullptr;
  if (!selected) return false;
  BaseEventData data;
  ExecuteEvents::Execute<IUpdateSelectedHandler>(selected,
                                                 [&](auto& h) { h.OnUpdateSelected(data); });
  return data.used();
}

// A fresh press of an axis button always moves. A held direction moves once, then waits the
// repeat delay, then repeats at the action rate; a new direction waits only the action rate.
bool PointerInputModule::SendMoveEventToSelectedObject(const NavigationInput& input) {
  Vector2 move = input.move;
  // A fresh press counts as full deflection: 0.3 becomes 1, which clears the dead zone in
  // DirectionOf.
  if (input.horizontalPressed) move.x = SignOrZero(move.x);
  if (input.verticalPressed) move.y = SignOrZero(move.y);
  if (ApproximatelyZero(move.x) && ApproximatelyZero(move.y)) {
    // Letting go ends the run, so the long repeat delay applies again after the next move.
    consecutiveMoveCount_ = 0;
    return false;
  }
  const double now = Time::unscaledTime();
  // Positive when the two directions are less than 90 degrees apart. The zero vector after a reset
  // gives false and so counts as a new direction.
  const bool similarDir = glm::dot(move, lastMoveVector_) > 0;
  bool allow = input.horizontalPressed || input.verticalPressed;
  if (!allow) {
    // With a delay of 0.5 and a rate of 10, a held direction moves at once, again after 0.5
    // seconds, and from then on about every 0.1.
    if (similarDir && consecutiveMoveCount_ == 1)
      allow = now > lastMoveTime_ + repeatDelay;
    else
      allow = now > lastMoveTime_ + 1.0 / inputActionsPerSecond;
  }
  if (!allow) return false;
  AxisEventData axis;
  axis.moveVector = move;
  axis.moveDir = DirectionOf(move);
  EventSystem* system = eventSystem();
  if (system) axis.selectedObject = system->currentSelectedGameObject();
  if (axis.moveDir != MoveDirection::None && system)
    ExecuteEvents::Execute<IMoveHandler>(system->currentSelectedGameObject(),
                                         [&](auto& h) { h.OnMove(axis); });
  // Together with the increment this leaves 1 after a change of direction, the value that selects
  // the long delay above.
  if (!similarDir) consecutiveMoveCount_ = 0;
  ++consecutiveMoveCount_;
  lastMoveTime_ = now;
  lastMoveVector_ = move;
  return axis.used();
}

bool PointerInputModule::SendSubmitEventToSelectedObject(const NavigationInput& input) {
  EventSystem* system = eventSystem();
  SceneObject* selected = system ? system->currentSelectedGameObject() : nullptr;
  if (!selected) return false;
  // Submit and cancel share this object, so if both are sent, use by either handler makes the
  // result true.
  BaseEventData data;
  if (input.submit)
    ExecuteEvents::Execute<ISubmitHandler>(selected, [&](auto& h) { h.OnSubmit(data); });
  if (input.cancel)
    ExecuteEvents::Execute<ICancelHandler>(selected, [&](auto& h) { h.OnCancel(data); });
  return data.used();
}

// Makes the next move count as a new direction, with no earlier move time to wait for.
void PointerInputModule::ResetNavigationRepeat() {
  lastMoveTime_ = 0;
  lastMoveVector_ = {0, 0};
  consecutiveMoveCount_ = 0;
}

}  // namespace engine::ui
