#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/copy_tracker.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class RectTransform;

// Moves a content rectangle inside a viewport by dragging and scrolling.
// Headless there is no inertia: Elastic content snaps back at once, as Clamped does.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // the own rectangle when unset
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float scrollSensitivity = 1;
  UiEvent<Vector2> onValueChanged;

  RectTransform& viewRect() const;
  // 0..1 per axis: x 0 = left edge shown, y 1 = top edge shown.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(const Vector2& value);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
  // Moves the content (kept inside the viewport unless Unrestricted).
  void SetContentAnchoredPosition(const Vector2& position);
  Vector2 velocity() const { return {0, 0}; }
  void StopMovement() {}
  bool isDragging() const { return dragging_; }

  void Awake() override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

 private:
  void SetNormalizedPosition(float value, int axis);
  Rect ViewBounds() const;
  Rect ContentBounds() const;  // in the viewport's space
  Vector2 CalculateOffset(const Vector2& delta) const;
  bool PointerLocal(const PointerEventData& eventData, Vector2& local) const;
  Vector2 pointerStart_{0, 0};
  Vector2 contentStart_{0, 0};
  bool dragging_ = false;
  CopyTracker copy_{this};
};

}  // namespace engine::ui
