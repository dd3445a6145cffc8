/*
 * Moves a content rectangle within a viewport. Drags and wheel turns go through
 * SetContentAnchoredPosition, which holds locked axes, corrects the move with CalculateOffset and
 * reports a change; SetNormalizedPosition places the content directly, without that correction.
 * Bounds are worked out afresh in the viewport's local space on each call, so nothing needs to be
 * told when a rectangle changes. A drag relies on the start positions that OnBeginDrag stores.
 */
#include "engine/ui/scroll_rect.h"

#include <limits>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine::ui {

RectTransform& ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.Get()) return *v;
  return RectTransform::Of(Owner());
}

// In a copy, content and viewport are remapped from the original's hierarchy to the copy's own.
void ScrollRect::Awake() {
  if (auto* original = dynamic_cast<const ScrollRect*>(copy_.TakeSource(this))) {
    CopyTracker::Remap(content, *original, *this);
    CopyTracker::Remap(viewport, *original, *this);
  }
}

Rect ScrollRect::ViewBounds() const { return viewRect().rect(); }

// Takes the axis-aligned box around the four corners, so rotated or scaled content is covered too.
// Without content the result is an empty rectangle.
Rect ScrollRect::ContentBounds() const {
  RectTransform* c = content.Get();
  if (!c) return {};
  float inf = std::numeric_limits<float>::infinity();
  Vector2 lo{inf, inf}, hi{-inf, -inf};
  const Transform& view = viewRect().GetTransform();
  for (const Vector3& corner : c->GetWorldCorners()) {
    Vector3 p = view.InverseTransformPoint(corner);
    lo = glm::min(lo, Vector2(p));
    hi = glm::max(hi, Vector2(p));
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

// Returns what to add to a move by `delta` so that the content does not leave a gap in the view.
// Take a view of -50..50 and content of -350..50: a move up by 1000 puts the lower edge at 650,
// the correction is -700, and 300 remains.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
  Vector2 offset{0, 0};
  if (movementType == MovementType::Unrestricted || !content) return offset;
  Rect view = ViewBounds(), c = ContentBounds();
  Vector2 lo = c.min() + delta, hi = c.max() + delta;
  if (horizontal) {
    if (c.width <= view.width || lo.x > view.xMin())
      offset.x = view.xMin() - lo.x;  // too small or pulled right: left edges meet
    else if (hi.x < view.xMax())
      offset.x = view.xMax() - hi.x;
  }
  if (vertical) {
    if (c.height <= view.height || hi.y < view.yMax())
      offset.y = view.yMax() - hi.y;  // too small or pushed up: top edges meet
    else if (lo.y > view.yMin())
      offset.y = view.yMin() - lo.y;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(const Vector2& position) {
  RectTransform* c = content.Get();
  if (!c) return;
  Vector2 current = c->anchoredPosition();
  Vector2 p = position;
  // A locked axis keeps its current value, and CalculateOffset leaves that axis alone as well.
  if (!horizontal) p.x = current.x;
  if (!vertical) p.y = current.y;
  p += CalculateOffset(p - current);
  // Pushing against an end is corrected back to the current position and raises no event.
  if (p == current) return;
  c->SetAnchoredPosition(p);
  onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() const {
  Rect view = ViewBounds(), c = ContentBounds();
  Vector2 out;
  for (int axis = 0; axis < 2; ++axis) {
    float hidden = c.size()[axis] - view.size()[axis];
    // Content that fits has no range to divide by, so the answer is just 0 or 1.
    if (hidden <= 0)
      out[axis] = view.min()[axis] > c.min()[axis] + 1e-3f ? 1.0f : 0.0f;
    else
      out[axis] = (view.min()[axis] - c.min()[axis]) / hidden;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(const Vector2& value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}

// Reverses normalizedPosition by placing the content's lower or left edge `value` times the hidden
// length before the view's. With 300 px hidden, 0.5 puts that edge 150 px below the view's. It
// applies to locked axes too.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = content.Get();
  if (!c) return;
  Rect view = ViewBounds(), bounds = ContentBounds();
  float hidden = bounds.size()[axis] - view.size()[axis];
  float contentMin = view.min()[axis] - value * hidden;
  Vector2 p = c->anchoredPosition();
  p[axis] += contentMin - bounds.min()[axis];
  if (p == c->anchoredPosition()) return;
  c->SetAnchoredPosition(p);
  onValueChanged.Invoke(normalizedPosition());
}

// Measures in the viewport's space, which stays still during a drag; the content's own space would
// shift with each move. False means the pointer could not be mapped onto the rectangle.
bool ScrollRect::PointerLocal(const PointerEventData& eventData, Vector2& local) const {
  Canvas* canvas = Canvas::FindFor(Owner());
  return RectTransformUtility::ScreenPointToLocalPointInRectangle(
      viewRect(), eventData.position, canvas ? canvas->eventCamera() : nullptr, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
  if (!PointerLocal(eventData, pointerStart_)) return;
  contentStart_ = content->anchoredPosition();
  // Set last, so a start that failed above leaves OnDrag with nothing to do.
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || eventData.button != InputButton::Left || !content) return;
  Vector2 local;
  if (!PointerLocal(eventData, local)) return;
  // Working from the start of the drag, not the previous event, avoids accumulated error. After
  // overrunning an end, the content moves again once the pointer is back within range.
  SetContentAnchoredPosition(contentStart_ + (local - pointerStart_));
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button == InputButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  if (!isActiveAndEnabled() || !content) return;
  Vector2 delta = eventData.scrollDelta;
  delta.y *= -1;  // the wheel turned up shows what is above: the content moves down
  // With one axis enabled the stronger wheel direction drives it, so a sideways wheel also scrolls
  // a vertical list.
  if (vertical && !horizontal) {
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  SetContentAnchoredPosition(content->anchoredPosition() + delta * scrollSensitivity);
}

}  // namespace engine::ui
