#pragma once

#include <string>

#include "engine/core/math_types.h"
#include "engine/core/scene_object.h"
#include "player/drop_event_exposer.h"
#include "player/i_event_layer.h"

namespace Core {

class DraggableUIElement;

// A UI drop target: it validates what is dropped on it (a draggable element, not taken from this
// very target, of a matching layer, within the number of drops still allowed), adopts an accepted
// element as its child and marks the event used, so that the element knows it was taken. It
// reports the outcome through the success and fail events, after the drop event's listeners ran.
class DragDropTargetUI : public DropEventExposerBase<DropEventsValidated>, public IEventLayer {
 public:
  // Halfway between blue and cyan.
  static constexpr engine::Color elementLogColor{0, 0.5f, 1, 1};

  // Scene settings.
  std::string eventLayerId;
  bool resetDroppedElementScale = true;
  bool parentWithWorldPositionStays = true;
  // Negative: unlimited; 0: no further drop is taken; positive: the drops still allowed.
  int allowedDropCount = -1;

  PointerEvent& OnDropSuccess() { return dragDropEvents.onDropSuccess; }
  PointerEvent& OnDropFail() { return dragDropEvents.onDropFail; }
  const std::string& EventLayerId() const override { return eventLayerId; }
  int AllowedDropCount() const { return allowedDropCount; }
  void SetAllowedDropCount(int value) { allowedDropCount = value; }
  engine::SceneObject& Self() const { return Owner(); }

  // Validates and, when accepted, adopts the dragged element and spends one allowed drop.
  bool HandleOnDrop(engine::ui::PointerEventData& data);
  bool Validate(DraggableUIElement* element);
  void ChildToSelf(engine::Transform& transform);
  // False (with a warning) when no drop is left; else spends one of a limited count.
  bool TryDecrementAllowedDropCount();

  void OnDrop(engine::ui::PointerEventData& data) override;
  using DropEventExposerBase::OnDrop;
  void OnPointerEnter(engine::ui::PointerEventData& data) override;
  void OnPointerExit(engine::ui::PointerEventData& data) override;

 protected:
  void Awake() override;

 private:
  void HandleOnDropInternal(engine::ui::PointerEventData& data);
  void TraceDrag(const char* step, const engine::ui::PointerEventData& data) const;
  std::string Colored(const std::string& text) const;
};

}  // namespace Core
