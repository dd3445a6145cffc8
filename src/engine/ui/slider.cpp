/*
 * Keeps a slider's value inside its limits and turns presses, drags and navigation moves into new
 * values. The input handlers and the normalized setter go through SetValue, which ends in Set, as
 * the limit setters do. Set clamps, stores, moves the fill and the handle by their anchors, and
 * then tells the listeners if asked to. Pointer positions travel as a fraction from 0 to 1, so a
 * direction comes down to an axis and an optional flip of that fraction.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine::ui {

void Slider::SetMinValue(float value) {
  minValue_ = value;
  Set(value_, true);
}

void Slider::SetMaxValue(float value) {
  maxValue_ = value;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool value) {
  wholeNumbers_ = value;
  Set(value_, true);
}

// The limits are sorted first because std::clamp needs the lower bound first; a slider whose
// minimum lies above its maximum still clamps.
float Slider::ClampValue(float value) const {
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  float v = std::clamp(value, lo, hi);
  return wholeNumbers_ ? std::nearbyint(v) : v;  // halves go to the even neighbour
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. Otherwise limits 10 and 20 with value 15 give 5 / 10 = 0.5.
  if (minValue_ == maxValue_) return 0;
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) {
  SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(value, 0.0f, 1.0f));
}

void Slider::Set(float value, bool notify) {
  float v = ClampValue(value);
  // An unchanged value ends here, so a listener that sets the same value again does not start
  // another round.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(v);
}

// Only the component along the slider's axis changes; the other keeps its anchors. RightToLeft at
// n = 0.25 puts the fill at 0.75..1 and the handle at 0.75.
void Slider::UpdateVisuals() {
  int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  float n = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
    lo[axis] = reverse ? 1 - n : 0;
    hi[axis] = reverse ? 1 : n;
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
    lo[axis] = hi[axis] = reverse ? 1 - n : n;
    handle->SetAnchorMin(lo);
    handle->SetAnchorMax(hi);
  }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
  RectTransform& rect = RectTransform::Of(Owner());
  Canvas* canvas = Canvas::FindFor(Owner());
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
          rect, eventData.position, canvas ? canvas->eventCamera() : nullptr, local))
    return;
  Rect r = rect.rect();
  int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  float size = r.size()[axis];
  // A rectangle without extent would divide by zero below. With a start of -50 and a size of 200,
  // a press at 30 gives 80 / 200 = 0.4, or 0.6 when reversed.
  if (size <= 0) return;
  float n = std::clamp((local[axis] - r.position()[axis]) / size, 0.0f, 1.0f);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::RemapCopiedReferences(const Selectable& original) {
  Selectable::RemapCopiedReferences(original);
  CopyTracker::Remap(fillRect, original, *this);
  CopyTracker::Remap(handleRect, original, *this);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
  Selectable::OnPointerDown(eventData);
  UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
  UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
  eventData.useDragThreshold = false;
}

void Slider::OnMove(AxisEventData& eventData) {
  if (!IsActive() || !IsInteractable()) return;
  // A tenth of the range for each move: limits 0 and 50 step by 5.
  float step = wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f;
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int sign = 0;
  if (horizontal && eventData.moveDir == MoveDirection::Right) sign = 1;
  if (horizontal && eventData.moveDir == MoveDirection::Left) sign = -1;
  if (!horizontal && eventData.moveDir == MoveDirection::Up) sign = 1;
  if (!horizontal && eventData.moveDir == MoveDirection::Down) sign = -1;
  // On a reversed slider the far end lies the other way: Down on TopToBottom turns -1 into 1 and
  // raises the value.
  if (reverse) sign = -sign;
  // A move across the slider's axis leaves the sign at 0, and the event is not marked as used.
  if (sign != 0) {
    SetValue(value_ + static_cast<float>(sign) * step);
    eventData.Use();
  }
}

}  // namespace engine::ui
