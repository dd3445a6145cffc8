#pragma once

#include <string>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/ui/event_handlers.h"
#include "foundation/extensions.h"
#include "foundation/i_notify_property_changed.h"
#include "foundation/property_changed_event_handler.h"
#include "player/drag_event_exposer.h"
#include "player/drop_events.h"
#include "player/event_data_extensions.h"

namespace Core {

// Receives the UI event system's drop, pointer enter and pointer exit callbacks on its object and
// raises them as drop events, but only while a drag is in progress: plain hovering raises nothing.
// A receiver that acts on the drop overrides the callbacks and does its part after the raise.
template <class TEvents>
requires std::is_base_of_v<DropEvents, TEvents>
class DropEventExposerBase : public engine::Component,
                             public engine::ui::IDropHandler,
                             public engine::ui::IPointerEnterHandler,
                             public engine::ui::IPointerExitHandler,
                             public PropertyBindingSystem::INotifyPropertyChanged {
 public:
  TEvents dragDropEvents;
  // Scene setting: log each drop and the receiver's own steps.
  bool devDebug = false;

  PointerEvent& OnDrop() { return dragDropEvents.onDrop; }
  PointerEvent& OnDragEnter() { return dragDropEvents.onDragEnter; }
  PointerEvent& OnDragExit() { return dragDropEvents.onDragExit; }
  TEvents& DragDropEvents() { return dragDropEvents; }
  // No drop receiver raises it; it is there for bindings that look for one.
  PropertyBindingSystem::PropertyChangedEventHandler* PropertyChanged() override {
    return &propertyChanged_;
  }

  void OnDrop(engine::ui::PointerEventData& data) override { RaiseDrop(data); }
  void OnPointerEnter(engine::ui::PointerEventData& data) override { RaiseDragEnter(data); }
  void OnPointerExit(engine::ui::PointerEventData& data) override { RaiseDragExit(data); }

 protected:
  // Each raises its event and answers true while a drag is in progress.
  bool RaiseDrop(engine::ui::PointerEventData& data) {
    if (devDebug) {
      engine::SceneObject* dragged = EventDataExtensions::GetDragObject(data);
      engine::Debug::Log("DROP: " + (dragged ? dragged->Name() : std::string("null")), this);
    }
    return Raise(dragDropEvents.onDrop, data);
  }
  bool RaiseDragEnter(engine::ui::PointerEventData& data) {
    return Raise(dragDropEvents.onDragEnter, data);
  }
  bool RaiseDragExit(engine::ui::PointerEventData& data) {
    return Raise(dragDropEvents.onDragExit, data);
  }

 private:
  static bool Raise(PointerEvent& event, engine::ui::PointerEventData& data) {
    if (!data.dragging) return false;
    Extension::Extensions::SafeInvoke(&event, &data);
    return true;
  }

  PropertyBindingSystem::PropertyChangedEventHandler propertyChanged_;
};

// Scene wiring of the events of a drop receiver type.
template <class T>
void WireDropEvents(engine::TypeRegistry::Builder<T>& builder) {
  builder.Field("devDebug", [](T& c, const nlohmann::json& j) { c.devDebug = j.get<bool>(); });
  WirePointerEvent(builder, "onDragEnter",
                   [](T& c) -> PointerEvent& { return c.dragDropEvents.onDragEnter; });
  WirePointerEvent(builder, "onDragExit",
                   [](T& c) -> PointerEvent& { return c.dragDropEvents.onDragExit; });
  WirePointerEvent(builder, "onDrop",
                   [](T& c) -> PointerEvent& { return c.dragDropEvents.onDrop; });
}

// A pure source of drop events.
class DropEventExposer : public DropEventExposerBase<DropEvents> {};

}  // namespace Core
