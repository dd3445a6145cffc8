#pragma once

#include <string>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_handlers.h"
#include "foundation/extensions.h"
#include "player/pointer_drag_events.h"

namespace Core {

// Receives the UI event system's begin-drag, drag and end-drag callbacks on its object and raises
// them as the events of its record, with the drag's shared event data. A kind of element that acts
// on the drag overrides the callbacks, does its part first and then lets this raise the event.
template <class TEvents>
requires std::is_base_of_v<PointerDragEvents, TEvents>
class DragEventExposerBase : public engine::Component,
                             public engine::ui::IBeginDragHandler,
                             public engine::ui::IDragHandler,
                             public engine::ui::IEndDragHandler {
 public:
  TEvents pointerDragEvents;

  PointerEvent& OnBeginDrag() { return pointerDragEvents.onBeginDrag; }
  PointerEvent& OnDrag() { return pointerDragEvents.onDrag; }
  PointerEvent& OnEndDrag() { return pointerDragEvents.onEndDrag; }
  TEvents& DragEvents() { return pointerDragEvents; }

  void OnBeginDrag(engine::ui::PointerEventData& data) override {
    Extension::Extensions::SafeInvoke(&pointerDragEvents.onBeginDrag, &data);
  }
  void OnDrag(engine::ui::PointerEventData& data) override {
    Extension::Extensions::SafeInvoke(&pointerDragEvents.onDrag, &data);
  }
  void OnEndDrag(engine::ui::PointerEventData& data) override {
    Extension::Extensions::SafeInvoke(&pointerDragEvents.onEndDrag, &data);
  }

 protected:
  void OnDestroy() override { pointerDragEvents.RemoveAllListeners(); }
};

// Lets scene files wire the listeners of a pointer event kept in a component.
template <class T, class Member>
void WirePointerEvent(engine::TypeRegistry::Builder<T>& builder, const std::string& name,
                      Member member) {
  builder.Field(name, [member, name](T& component, const nlohmann::json& j) {
    member(component).SetPersistentListeners(j, name);
  });
}

// Scene wiring of the drag events of a drag source type.
template <class T>
void WireDragEvents(engine::TypeRegistry::Builder<T>& builder) {
  WirePointerEvent(builder, "onBeginDrag",
                   [](T& c) -> PointerEvent& { return c.pointerDragEvents.onBeginDrag; });
  WirePointerEvent(builder, "onDrag",
                   [](T& c) -> PointerEvent& { return c.pointerDragEvents.onDrag; });
  WirePointerEvent(builder, "onEndDrag",
                   [](T& c) -> PointerEvent& { return c.pointerDragEvents.onEndDrag; });
}

// A pure source of drag events.
class DragEventExposer : public DragEventExposerBase<PointerDragEvents> {};

}  // namespace Core
