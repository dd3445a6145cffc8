/*
 * Takes elements dropped on a UI control and makes them its children when they qualify. The
 * pointer callbacks first raise the shared drag events, and a drop is handled further only when
 * that raising reports true. It must then pass validation and the drop allowance before the
 * element is moved, and the outcome goes out as a success or fail event.
 */
#include "player/drag_drop_target_ui.h"

#include "app/string_extensions.h"
#include "engine/ui/rect_transform.h"
#include "player/draggable_ui_element.h"

namespace Core {
namespace {

// Registration happens while statics are initialised. The field names are plain strings, so
// renaming a member does not rename its key.
const bool kRegistered = [] {
  using T = DragDropTargetUI;
  auto builder = engine::TypeRegistry::Register<DragDropTargetUI>("Core.DragDropTargetUI");
  builder.Field("eventLayerId", &T::eventLayerId)
      .Field("resetDroppedElementScale", &T::resetDroppedElementScale)
      .Field("parentWithWorldPositionStays", &T::parentWithWorldPositionStays)
      .Field("allowedDropCount", &T::allowedDropCount);
  WireDropEvents(builder);
  WirePointerEvent(builder, "onDropSuccess",
                   [](T& t) -> PointerEvent& { return t.dragDropEvents.onDropSuccess; });
  WirePointerEvent(builder, "onDropFail",
                   [](T& t) -> PointerEvent& { return t.dragDropEvents.onDropFail; });
  return true;
}();

}  // namespace

// Trimmed once on waking, so an id assigned later is compared as it stands.
void DragDropTargetUI::Awake() { eventLayerId = TrimLayerId(eventLayerId); }

std::string DragDropTargetUI::Colored(const std::string& text) const {
  return Extension::StringExtensions::C(text, elementLogColor);
}

void DragDropTargetUI::TraceDrag(const char* step, const engine::ui::PointerEventData& data) const {
  if (devDebug)
    engine::Debug::Log(Colored(Owner().Name() + step) + " EventData: " + data.ToString(), this);
}

void DragDropTargetUI::OnPointerEnter(engine::ui::PointerEventData& data) {
  if (RaiseDragEnter(data)) TraceDrag(".HandleOnDragEnterInternal()", data);
}

void DragDropTargetUI::OnPointerExit(engine::ui::PointerEventData& data) {
  if (RaiseDragExit(data)) TraceDrag(".HandleOnDragExitInternal()", data);
}

void DragDropTargetUI::OnDrop(engine::ui::PointerEventData& data) {
  if (RaiseDrop(data)) HandleOnDropInternal(data);
}

// The data is marked used before the success listeners run, so they already see it that way; a
// refused drop leaves it unmarked.
void DragDropTargetUI::HandleOnDropInternal(engine::ui::PointerEventData& data) {
  if (HandleOnDrop(data)) {
    data.Use();
    Extension::Extensions::SafeInvoke(&dragDropEvents.onDropSuccess, &data);
  } else {
    Extension::Extensions::SafeInvoke(&dragDropEvents.onDropFail, &data);
  }
}

bool DragDropTargetUI::HandleOnDrop(engine::ui::PointerEventData& data) {
  engine::SceneObject* dragged = EventDataExtensions::GetDragObject(data);
  if (devDebug)
    engine::Debug::Log(Colored(Owner().Name()) + ": HandleOnDrop(" +
                           (dragged ? dragged->Name() : std::string("null")) +
                           ") EventData: " + data.ToString(),
                       this);
  // Validation comes before the count, so that a refused drop does not spend an allowed one.
  DraggableUIElement* element = dragged ? dragged->GetComponent<DraggableUIElement>() : nullptr;
  if (!Validate(element)) return false;
  if (!TryDecrementAllowedDropCount()) return false;
  ChildToSelf(element->GetTransform());
  return true;
}

// Zero refuses, a positive count goes down by one per accepted drop, and a negative one never
// changes and so sets no limit. Starting at 2, the count goes to 1, then 0, and the third drop is
// refused.
bool DragDropTargetUI::TryDecrementAllowedDropCount() {
  if (allowedDropCount == 0) {
    engine::Debug::LogWarning(Colored(Owner().Name()) + ": Allowed drop count exceeded!", this);
    return false;
  }
  if (allowedDropCount > 0) --allowedDropCount;
  return true;
}

// The null check must stay first, as the later checks use the element.
bool DragDropTargetUI::Validate(DraggableUIElement* element) {
  if (!element) {
    engine::Debug::LogWarning("Dropped object has no component deriving from DraggableUIElement",
                              this);
    return false;
  }
  if (element->IsFormerParent(&Owner().GetTransform())) {
    engine::Debug::LogWarning("Draggable Element originated from this control.", this);
    return false;
  }
  // A target without a layer id takes elements of any layer.
  if (eventLayerId.empty()) return true;
  if (SameLayer(eventLayerId, element->EventLayerId())) return true;
  if (devDebug)
    engine::Debug::Log(
        "EventLayerId's do not match: " + eventLayerId + " != " + element->EventLayerId(), this);
  return false;
}

void DragDropTargetUI::ChildToSelf(engine::Transform& transform) {
  // Read before the move, because changing parents while keeping the world position can alter the
  // local scale. An element at 0.5 ends at 0.5 again, or at 1 when the reset is on.
  const engine::Vector3 scale = transform.localScale();
  engine::SceneObject& child = transform.Owner();
  if (auto* rect = child.GetComponent<engine::ui::RectTransform>())
    rect->SetParent(&Owner(), parentWithWorldPositionStays);
  else
    child.SetParent(&Owner(), parentWithWorldPositionStays);
  transform.SetLocalScale(resetDroppedElementScale ? engine::Vector3(1, 1, 1) : scale);
}

}  // namespace Core
