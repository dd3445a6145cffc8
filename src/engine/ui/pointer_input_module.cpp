#include "engine/ui/pointer_input_module.h"

#include <sstream>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/execute_events.h"

namespace engine::ui {
namespace {

constexpr double kDoubleClickSeconds = 0.3;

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
  return glm::dot(d, d) >= threshold * threshold;
}

}  // namespace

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
  return it != pointerData_.end() && it->second.pointerEnter;
}

void PointerInputModule::ReleasePointer(int pointerId) {
  auto it = pointerData_.find(pointerId);
  if (it == pointerData_.end()) return;
  HandlePointerExitAndEnter(it->second, nullptr);
  pointerData_.erase(it);
}

void PointerInputModule::DeactivateModule() {
  for (auto& [id, data] : pointerData_) HandlePointerExitAndEnter(data, nullptr);
  pointerData_.clear();
}

std::string PointerInputModule::ToString() const {
  std::ostringstream s;
  s << "<b>Pointer Input Module of type: </b>" << TypeName() << "\n";
  for (auto& [id, data] : pointerData_) s << "<B>Pointer:</b> " << id << "\n" << data.ToString();
  return s.str();
}

void PointerInputModule::HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter) {
  if (!newEnter || !data.pointerEnter) {
    for (auto& hovered : std::vector<Ref<SceneObject>>(data.hovered))
      ExecuteEvents::Execute<IPointerExitHandler>(hovered.Get(),
                                                  [&](auto& h) { h.OnPointerExit(data); });
    data.hovered.clear();
    if (!newEnter) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  if (data.pointerEnter.Get() == newEnter) return;
  SceneObject* common = FindCommonRoot(data.pointerEnter.Get(), newEnter);
  if (SceneObject* old = data.pointerEnter.Get()) {
    for (SceneObject* t = old; t && t != common; t = t->Parent()) {
      ExecuteEvents::Execute<IPointerExitHandler>(t, [&](auto& h) { h.OnPointerExit(data); });
      std::erase_if(data.hovered, [&](const Ref<SceneObject>& r) { return r.Get() == t; });
    }
  }
  data.pointerEnter = newEnter;
  for (SceneObject* t = newEnter; t && t != common; t = t->Parent()) {
    ExecuteEvents::Execute<IPointerEnterHandler>(t, [&](auto& h) { h.OnPointerEnter(data); });
    data.hovered.emplace_back(t);
  }
}

void PointerInputModule::ProcessPointer(PointerEventData& data, const PointerFrame& frame,
                                        EventSystem* system, bool hover) {
  data.Reset();
  data.delta = frame.position - data.position;
  data.position = frame.position;
  data.scrollDelta = frame.scrollDelta;
  auto hits = EventSystem::RaycastAll(data);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult() : hits.front();

  ProcessPress(data, frame.pressed, frame.released, system);
  if (hover) HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.Get());
  ProcessDrag(data, system);
  if (data.IsScrolling())
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.Get(),
                                                    [&](auto& h) { h.OnScroll(data); });
}

void PointerInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released,
                                      EventSystem* system) {
  SceneObject* current = data.pointerCurrentRaycast.gameObject.Get();
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = Vector2(0);
    data.dragging = false;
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
    if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    double now = Time::unscaledTime();
    if (newPressed && newPressed == data.lastPress.Get() &&
        now - data.clickTime < kDoubleClickSeconds)
      ++data.clickCount;
    else
      data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = newPressed;
    data.lastPress = newPressed;
    data.rawPointerPress = current;
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
    if (SceneObject* drag = data.pointerDrag.Get())
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(
          drag, [&](auto& h) { h.OnInitializePotentialDrag(data); });
  }
  if (released) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                              [&](auto& h) { h.OnPointerUp(data); });
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    if (data.pointerPress && data.pointerPress.Get() == clickHandler && data.eligibleForClick) {
      ExecuteEvents::Execute<IPointerClickHandler>(data.pointerPress.Get(),
                                                   [&](auto& h) { h.OnPointerClick(data); });
    } else if (data.pointerDrag && data.dragging) {
      // The drop reaches its target before the dragged object hears the drag end.
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, [&](auto& h) { h.OnDrop(data); });
    }
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    if (data.pointerDrag && data.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(),
                                              [&](auto& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag = nullptr;
    if (current != data.pointerEnter.Get()) {
      HandlePointerExitAndEnter(data, nullptr);
      HandlePointerExitAndEnter(data, current);
    }
  }
}

void PointerInputModule::ProcessDrag(PointerEventData& data, EventSystem* system) {
  if (!data.IsPointerMoving() || !data.pointerDrag) return;
  float threshold = system ? static_cast<float>(system->pixelDragThreshold) : 10.0f;
  if (!data.dragging &&
      ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
    ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.Get(),
                                              [&](auto& h) { h.OnBeginDrag(data); });
    data.dragging = true;
  }
  if (!data.dragging) return;
  // Once dragging, the press no longer ends in a click.
  if (data.pointerPress.Get() != data.pointerDrag.Get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                              [&](auto& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), [&](auto& h) { h.OnDrag(data); });
}

}  // namespace engine::ui
