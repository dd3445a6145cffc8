/*
 * Places UI rectangles by rewriting the anchors, pivot, offsets and local position of an engine
 * RectTransform, and measures them in local or screen space. The width, height and square setters
 * funnel into the Vector2 form of SetSize, and the four corner setters into SetCornerPosition. The
 * changes that keep a rectangle in place read the old geometry first and then cancel the movement
 * that the new value causes, so their order of steps matters. Moves take one of two paths chosen
 * by Tweened: a tween component added to the object, or an immediate write followed by the
 * callback. The only state kept between calls is the static corner buffer, which GetScreenRect
 * overwrites.
 */
#include "foundation/rect_transform_extensions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "foundation/argument_exception.h"
#include "foundation/extensions.h"
#include "ui/panels/one_shot_rect_transform_tween.h"

namespace Core::Extension {

using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;
using Gui::Animation::OneShotRectTransformTween;

namespace {

// Both axes must be near zero. A size of (100, 0) does not count as zero, so GetActualSize returns
// it without trying its fallbacks.
bool IsZeroSize(const Vector2& size) {
  return std::fabs(size.x) < 0.00001f && std::fabs(size.y) < 0.00001f;
}

// Picks one corner of the box spanned by two anchor points, with y growing upwards, so a top
// corner takes anchorMax.y. For anchors (0.2, 0.1) and (0.8, 0.9), TopLeft gives (0.2, 0.9) and
// BottomRight gives (0.8, 0.1). The name in `parameter` goes into the exception, so each caller
// passes that of its own argument.
Vector2 CornerPoint(const Vector2& anchorMin, const Vector2& anchorMax, RectCorner corner,
                    const char* parameter) {
  // An enum with a fixed int type can hold any int through a cast, so the range is checked on the
  // number. Without the check, an unknown value would fall through both tests below and pass as
  // BottomLeft.
  const int value = static_cast<int>(corner);
  if (value < 0 || value > 3) {
    throw ArgumentOutOfRangeException(
        parameter, "Specified argument was out of the range of valid values. Actual value was " +
                       std::to_string(value) + ".");
  }
  const bool right = corner == RectCorner::TopRight || corner == RectCorner::BottomRight;
  const bool top = corner == RectCorner::TopLeft || corner == RectCorner::TopRight;
  return {right ? anchorMax.x : anchorMin.x, top ? anchorMax.y : anchorMin.y};
}

// The lower-left corner of the rectangle in its parent's space.
Vector3 ReferenceCorner(const RectTransform& rect) {
  const engine::Rect local = rect.rect();
  return Vector3(local.xMin(), local.yMin(), 0) + rect.GetTransform().localPosition();
}

// The end state of a move towards another live rectangle (scale untouched).
void CopyLayout(const RectTransform& target, RectTransform& rect) {
  // Anchors and pivot go first because the size delta and anchored position written after them are
  // measured relative to them.
  rect.SetAnchorMin(target.anchorMin());
  rect.SetAnchorMax(target.anchorMax());
  rect.SetPivot(target.pivot());
  rect.SetSizeDelta(target.sizeDelta());
  rect.SetAnchoredPosition3D(target.anchoredPosition3D());
  rect.GetTransform().SetLocalRotation(target.GetTransform().localRotation());
}

// The two overloads let TweenToImpl and TweenToAsymmetricImpl finish a move with the same call,
// whether the target is a live rectangle or stored data.
void WriteEndState(RectTransform& rect, const RectTransform& target) { CopyLayout(target, rect); }
void WriteEndState(RectTransform& rect,
                   const std::shared_ptr<RectTransformExtensions::RectTransformData>& target) {
  // A null target leaves the rectangle as it is. The callers still run their completion callback
  // afterwards.
  if (target) RectTransformExtensions::RectTransformData::Apply(*target, rect, true);
}

// Decides between animating and writing the end state at once. An object that is inactive itself
// or under an inactive parent takes the immediate path, even when the caller did not ask for it.
bool Tweened(const RectTransform& rect, bool instant) {
  return !instant && rect.Owner().activeInHierarchy();
}

}  // namespace

// --- in-place arithmetic ---

std::array<Vector3, 4>& RectTransformExtensions::RectTransformEditorInternal::Corners() {
  // One array for the whole process, handed out by reference. Its contents last only until the
  // next GetScreenRect, so copy the corners if they are needed for longer.
  static std::array<Vector3, 4> s_corners{};
  return s_corners;
}

// Changes the pivot one axis at a time, measures how far the lower-left corner moved, and takes
// that shift back out of the anchored position. Example: a rectangle 100 wide, anchored to a
// single point, goes from pivot x 0 to 0.5. Its local xMin goes from 0 to -50, the corner shifts
// by -50, and the anchored x rises by 50 to cancel it.
void RectTransformExtensions::RectTransformEditorInternal::SetPivotWithoutMoving(
    RectTransform& rectTransform, const Vector2& pivot) {
  if (engine::ApproximatelyEqual(rectTransform.pivot(), pivot)) return;
  for (int axis = 0; axis < 2; ++axis) {
    // Measured again for each axis, after the previous axis has been corrected, so the delta holds
    // only the shift caused by this one component.
    const Vector3 before = ReferenceCorner(rectTransform);
    Vector2 newPivot = rectTransform.pivot();
    newPivot[axis] = pivot[axis];
    rectTransform.SetPivot(newPivot);
    const Vector3 delta = ReferenceCorner(rectTransform) - before;
    rectTransform.SetAnchoredPosition(rectTransform.anchoredPosition() - Vector2(delta.x, delta.y));
    engine::Transform& transform = rectTransform.GetTransform();
    Vector3 world = transform.position();
    world.z -= delta.z;
    transform.SetPosition(world);
  }
}

// Moves one component of one anchor and, when there is a parent rectangle, adjusts position and
// size delta so that the edges stay put. Example: parent 200 wide, pivot 0.5, min anchor from 0 to
// 0.25. Then delta is 50 and shift is 25, so the anchored position drops by 25 and the size delta
// grows by 50, making up for the narrower anchor span. Without a parent rectangle only the anchor
// changes.
void RectTransformExtensions::RectTransformEditorInternal::SetAnchorComponent(
    RectTransform& rectTransform, int axis, float value, bool isMax, bool unclamped) {
  const RectTransform* parent = rectTransform.ParentRect();
  const bool compensate = parent != nullptr;
  if (!unclamped) value = std::clamp(value, 0.0f, 1.0f);
  // Keeps the max anchor from dropping below the min anchor as it stands now, which is why
  // SetAnchorsWithoutMoving writes min before max. This limit holds even when `unclamped` is set.
  if (isMax) value = std::max(value, rectTransform.anchorMin()[axis]);
  float delta = 0;
  float shift = 0;
  const float pivot = rectTransform.pivot()[axis];
  if (compensate) {
    // The old anchor has to be read before it is overwritten below. The delta uses the value after
    // clamping, so a request for 1.5 that was cut to 1 is compensated only for the distance really
    // moved.
    const float current = isMax ? rectTransform.anchorMax()[axis] : rectTransform.anchorMin()[axis];
    delta = (value - current) * parent->rect().size()[axis];
    // The anchored position is measured from the point between the anchors that the pivot selects.
    // Moving max carries that point along by the pivot fraction, and moving min by the remainder.
    shift = isMax ? delta * pivot : delta * (1 - pivot);
  }
  if (isMax) {
    Vector2 anchor = rectTransform.anchorMax();
    anchor[axis] = value;
    rectTransform.SetAnchorMax(anchor);
  } else {
    Vector2 anchor = rectTransform.anchorMin();
    anchor[axis] = value;
    rectTransform.SetAnchorMin(anchor);
  }
  if (compensate) {
    Vector2 position = rectTransform.anchoredPosition();
    position[axis] -= shift;
    rectTransform.SetAnchoredPosition(position);
    Vector2 size = rectTransform.sizeDelta();
    // Raising max widens the anchor span, so the size delta must shrink by the same amount.
    // Raising min narrows the span, so it must grow.
    size[axis] += isMax ? -delta : delta;
    rectTransform.SetSizeDelta(size);
  }
}

void RectTransformExtensions::RectTransformEditorInternal::SetAnchorsWithoutMoving(
    RectTransform& rectTransform, const Vector2& min, const Vector2& max, bool unclamped) {
  // Min goes first so that the later limit on max sees the new min. Going from 0.6-0.8 to 0.2-0.4
  // in the other order would raise max from 0.4 to the old min of 0.6.
  if (!engine::ApproximatelyEqual(min, rectTransform.anchorMin())) {
    SetAnchorComponent(rectTransform, 0, min.x, false, unclamped);
    SetAnchorComponent(rectTransform, 1, min.y, false, unclamped);
  }
  if (!engine::ApproximatelyEqual(max, rectTransform.anchorMax())) {
    SetAnchorComponent(rectTransform, 0, max.x, true, unclamped);
    SetAnchorComponent(rectTransform, 1, max.y, true, unclamped);
  }
}

// --- sizes, edges, corners ---

void RectTransformExtensions::SetDefaultScale(RectTransform* trans) {
  if (engine::IsAbsent(trans)) return;
  trans->GetTransform().SetLocalScale({1, 1, 1});
}

// Puts both anchors on the pivot point. The anchor span becomes zero, so from then on the size
// delta is the full size. Nothing is compensated, so the rectangle may move or change size.
void RectTransformExtensions::SetPivotAndAnchors(RectTransform& trans, const Vector2& aVec) {
  trans.SetPivot(aVec);
  trans.SetAnchorMin(aVec);
  trans.SetAnchorMax(aVec);
}

Vector2 RectTransformExtensions::GetSize(const RectTransform& trans) { return trans.rect().size(); }
float RectTransformExtensions::GetWidth(const RectTransform& trans) { return trans.rect().width; }
float RectTransformExtensions::GetHeight(const RectTransform& trans) { return trans.rect().height; }

// Returns the laid-out size if there is one, otherwise a preferred size for a rectangle that
// layout has not sized yet. The sources are tried in order: LayoutElement, LayoutGroup, then
// LayoutUtility. Each is asked only while both axes are still near zero, and the last answer is
// returned even if it is zero too.
Vector2 RectTransformExtensions::GetActualSize(const RectTransform& rectTransform) {
  Vector2 size = rectTransform.rect().size();
  if (!IsZeroSize(size)) return size;
  if (auto* element = rectTransform.Owner().GetComponent<engine::ui::LayoutElement>()) {
    size = {element->preferredWidth(), element->preferredHeight()};
  }
  if (IsZeroSize(size)) {
    if (auto* group = rectTransform.Owner().GetComponent<engine::ui::LayoutGroup>()) {
      size = {group->preferredWidth(), group->preferredHeight()};
    }
  }
  if (IsZeroSize(size)) {
    size = {engine::ui::LayoutUtility::GetPreferredWidth(rectTransform),
            engine::ui::LayoutUtility::GetPreferredHeight(rectTransform)};
  }
  return size;
}

void RectTransformExtensions::SetPositionOfPivot(RectTransform& trans, const Vector2& newPos) {
  engine::Transform& transform = trans.GetTransform();
  // Only x and y are placed. The depth is read back and kept.
  transform.SetLocalPosition({newPos.x, newPos.y, transform.localPosition().z});
}

namespace {

// Works back from the wanted corner to the pivot, which is the point that the local position
// describes. Example: width 100 and pivot x 0.25 with newPos.x 300. As a right edge the pivot goes
// to 300 - 75 = 225, as a left edge to 300 + 25 = 325. The size comes from rect(), so the corner
// lands on newPos for an unrotated transform of scale 1.
void SetCornerPosition(RectTransform& trans, const Vector2& newPos, bool right, bool top) {
  const Vector2 pivot = trans.pivot();
  const engine::Rect r = trans.rect();
  const float x = right ? newPos.x - (1 - pivot.x) * r.width : newPos.x + pivot.x * r.width;
  const float y = top ? newPos.y - (1 - pivot.y) * r.height : newPos.y + pivot.y * r.height;
  engine::Transform& transform = trans.GetTransform();
  transform.SetLocalPosition({x, y, transform.localPosition().z});
}

}  // namespace

void RectTransformExtensions::SetLeftBottomPosition(RectTransform& trans, const Vector2& newPos) {
  SetCornerPosition(trans, newPos, false, false);
}
void RectTransformExtensions::SetLeftTopPosition(RectTransform& trans, const Vector2& newPos) {
  SetCornerPosition(trans, newPos, false, true);
}
void RectTransformExtensions::SetRightBottomPosition(RectTransform& trans, const Vector2& newPos) {
  SetCornerPosition(trans, newPos, true, false);
}
void RectTransformExtensions::SetRightTopPosition(RectTransform& trans, const Vector2& newPos) {
  SetCornerPosition(trans, newPos, true, true);
}

// Resizes around the pivot by spreading the difference over the two offsets, which works for
// stretched and for point anchors alike. Example: width 100 to 160 with pivot x 0.25 lowers
// offsetMin.x by 15 and raises offsetMax.x by 45, so the pivot point stays where it was.
void RectTransformExtensions::SetSize(RectTransform& trans, const Vector2& newSize) {
  // Taken once, before either offset is written, because moving the first offset already changes
  // rect().
  const Vector2 delta = newSize - trans.rect().size();
  const Vector2 pivot = trans.pivot();
  trans.SetOffsetMin(trans.offsetMin() - Vector2(delta.x * pivot.x, delta.y * pivot.y));
  trans.SetOffsetMax(trans.offsetMax() + Vector2(delta.x * (1 - pivot.x), delta.y * (1 - pivot.y)));
}
void RectTransformExtensions::SetSize(RectTransform& trans, float size) {
  SetSize(trans, Vector2(size, size));
}
void RectTransformExtensions::SetSize(RectTransform& trans, float width, float height) {
  SetSize(trans, Vector2(width, height));
}
void RectTransformExtensions::SetWidth(RectTransform& trans, float newSize) {
  // Passing the current height makes the vertical difference zero, so the y offsets keep their
  // values.
  SetSize(trans, Vector2(newSize, trans.rect().height));
}
void RectTransformExtensions::SetHeight(RectTransform& trans, float newSize) {
  SetSize(trans, Vector2(trans.rect().width, newSize));
}

// Sets the distance from the left anchor to the left edge, with positive values pointing inwards.
// The opposite edge keeps its offset, so the width changes.
void RectTransformExtensions::SetLeft(RectTransform& trans, float newLeft) {
  trans.SetOffsetMin({newLeft, trans.offsetMin().y});
}
void RectTransformExtensions::SetBottom(RectTransform& trans, float newBottom) {
  trans.SetOffsetMin({trans.offsetMin().x, newBottom});
}
void RectTransformExtensions::SetRight(RectTransform& trans, float newRight) {
  // Offsets grow to the right and upwards, while this inset is counted inwards, hence the minus
  // sign here and in SetTop. SetRight with 20 stores -20 and puts the edge 20 units inside the
  // right anchor.
  trans.SetOffsetMax({-newRight, trans.offsetMax().y});
}
void RectTransformExtensions::SetTop(RectTransform& trans, float newTop) {
  trans.SetOffsetMax({trans.offsetMax().x, -newTop});
}

void RectTransformExtensions::SetPivot(RectTransform& trans, RectCorner corner) {
  // With the unit square as the box, the chosen corner is itself the normalized pivot: BottomRight
  // gives (1, 0).
  trans.SetPivot(CornerPoint({0, 0}, {1, 1}, corner, "corner"));
}

void RectTransformExtensions::SetPivotWithoutMoving(RectTransform& rectTransform,
                                                    const Vector2& pivot) {
  RectTransformEditorInternal::SetPivotWithoutMoving(rectTransform, pivot);
}

void RectTransformExtensions::SetAnchorsWithoutMoving(RectTransform& rectTransform,
                                                      const Vector2& min, const Vector2& max,
                                                      bool unclamped) {
  RectTransformEditorInternal::SetAnchorsWithoutMoving(rectTransform, min, max, unclamped);
}

// Moves each anchor onto the matching edge by turning the offsets into fractions of the parent
// size. Example: parent 400 wide, min anchor x 0 and offsetMin.x 40 give a new anchor of 0.1. The
// parent must have a size other than zero on both axes, since the offsets are divided by it.
// Without a parent rectangle it logs an error and changes nothing.
void RectTransformExtensions::MatchAnchorsToSize(RectTransform& rectTransform) {
  const RectTransform* parent = rectTransform.ParentRect();
  if (!parent) {
    engine::Debug::LogError("Transform " + rectTransform.Owner().Name() +
                                " has no parent or it's parent is not a RectTransform",
                            &rectTransform);
    return;
  }
  // All four values are read before the first write, so each new anchor is worked out from the
  // original layout.
  const Vector2 offsetMin = rectTransform.offsetMin();
  const Vector2 offsetMax = rectTransform.offsetMax();
  const Vector2 anchorMin = rectTransform.anchorMin();
  const Vector2 anchorMax = rectTransform.anchorMax();
  const Vector2 parentSize = parent->rect().size();
  rectTransform.SetAnchorMin(anchorMin + offsetMin / parentSize);
  rectTransform.SetAnchorMax(anchorMax + offsetMax / parentSize);
  // The anchors now stand on the edges. Any offset left over would be counted a second time.
  rectTransform.SetOffsetMin({0, 0});
  rectTransform.SetOffsetMax({0, 0});
  // Done last, when the offsets are zero and the edges follow the anchors alone, so changing the
  // pivot does not shift them.
  rectTransform.SetPivot({0.5f, 0.5f});
}

// Bakes the x and y scale into the size: a width of 100 at scale 1.5 becomes 150 at scale 1. The z
// scale is reset and dropped. Children no longer inherit the old scale either, so they are drawn
// at their own size.
void RectTransformExtensions::ConvertScalingToSize(RectTransform& rectTransform) {
  const float width = GetWidth(rectTransform);
  const float height = GetHeight(rectTransform);
  const Vector3 scale = rectTransform.GetTransform().localScale();
  rectTransform.GetTransform().SetLocalScale({1, 1, 1});
  SetWidth(rectTransform, width * scale.x);
  SetHeight(rectTransform, height * scale.y);
}

// --- screen space ---

engine::Rect RectTransformExtensions::GetScreenRect(
    const RectTransform& rectTransform, const engine::ui::CanvasCamera* projectionCamera) {
  std::array<Vector3, 4>& corners = RectTransformEditorInternal::Corners();
  corners = rectTransform.GetWorldCorners();
  const engine::ui::Canvas* canvas = engine::ui::Canvas::FindFor(rectTransform.Owner());
  const engine::ui::CanvasCamera* camera = projectionCamera;
  // An overlay canvas is projected without a camera, so one passed by the caller is ignored. For
  // other canvases the caller's camera wins, and the canvas's event camera fills in when none was
  // given.
  if (canvas && canvas->renderMode == engine::ui::RenderMode::ScreenSpaceOverlay) {
    camera = nullptr;
  } else if (!camera && canvas) {
    camera = canvas->eventCamera();
  }
  // Starting from the infinities lets the first corner set all four bounds. The result is the
  // axis-aligned box around the corners, so for a rotated rectangle it is larger than the
  // rectangle itself.
  float xMin = std::numeric_limits<float>::infinity();
  float yMin = std::numeric_limits<float>::infinity();
  float xMax = -std::numeric_limits<float>::infinity();
  float yMax = -std::numeric_limits<float>::infinity();
  for (const Vector3& corner : corners) {
    const Vector2 p = engine::ui::RectTransformUtility::WorldToScreenPoint(camera, corner);
    xMin = std::min(xMin, p.x);
    yMin = std::min(yMin, p.y);
    xMax = std::max(xMax, p.x);
    yMax = std::max(yMax, p.y);
  }
  return {xMin, yMin, xMax - xMin, yMax - yMin};
}

// Writes the numbers directly, with no camera or canvas conversion. They match the screen when the
// anchors sit at the screen origin, the pivot is centred and one UI unit is one pixel.
void RectTransformExtensions::SetScreenRect(RectTransform& rectTransform,
                                            const engine::Rect& screenRect) {
  rectTransform.SetAnchoredPosition(screenRect.center());
  SetSize(rectTransform, screenRect.size());
}

// Gives zero inside the box or on its edge, the straight gap beside an edge, and the diagonal to
// the nearest corner otherwise. For a box from (0, 0) to (100, 50), the point (-7, 20) gives 7 and
// (103, 54) gives 5. The box is that of GetScreenRect with no camera passed.
float RectTransformExtensions::GetDistanceToPoint(const RectTransform& rectTransform,
                                                  const Vector2& screenPos) {
  const engine::Rect r = GetScreenRect(rectTransform);
  const float x = screenPos.x;
  const float y = screenPos.y;
  auto to = [&](float cx, float cy) { return glm::length(Vector2(cx, cy) - screenPos); };
  if (x < r.xMin()) {
    if (y < r.yMin()) return to(r.xMin(), r.yMin());
    if (y > r.yMax()) return to(r.xMin(), r.yMax());
    return r.xMin() - x;
  }
  if (x > r.xMax()) {
    if (y < r.yMin()) return to(r.xMax(), r.yMin());
    if (y > r.yMax()) return to(r.xMax(), r.yMax());
    return x - r.xMax();
  }
  if (y < r.yMin()) return r.yMin() - y;
  if (y > r.yMax()) return y - r.yMax();
  return 0;
}

Vector2 RectTransformExtensions::GetAnchorSize(const RectTransform& child,
                                               const RectTransform& parent) {
  const engine::Rect parentRect = parent.rect();
  const Vector2 a = Extensions::NormalizedToPositionUnclamped(parentRect, child.anchorMin());
  const Vector2 b = Extensions::NormalizedToPositionUnclamped(parentRect, child.anchorMax());
  // The absolute value keeps the size positive even if a min anchor lies beyond its max.
  return glm::abs(b - a);
}

// Goes from an anchor corner to a point in the parent's local space, on its z = 0 plane, and then
// to world space. The parent passed in must be the rectangle that the child's anchors refer to.
Vector3 RectTransformExtensions::GetAnchorWorldPosition(const RectTransform& child,
                                                        const RectTransform& parent,
                                                        RectCorner rectCorner) {
  const Vector2 normalized =
      CornerPoint(child.anchorMin(), child.anchorMax(), rectCorner, "rectCorner");
  const Vector2 local = Extensions::NormalizedToPositionUnclamped(parent.rect(), normalized);
  return parent.GetTransform().TransformPoint(Vector3(local, 0));
}

void RectTransformExtensions::Apply(const RectTransformData& data, RectTransform& subject) {
  // Uses the same arguments as WriteEndState, so this gives the same result as an immediate
  // TweenTo with the same data.
  RectTransformData::Apply(data, subject, true);
}

// --- moves ---

template <class Target, class E>
void RectTransformExtensions::TweenToImpl(RectTransform& rectTransform, Target&& target,
                                          float duration, E easing, Callback onComplete,
                                          bool noResize, bool instant) {
  // The target and the callback are given away only inside this branch, which returns. The code
  // below can therefore still use both.
  if (Tweened(rectTransform, instant)) {
    auto* tween = rectTransform.Owner().AddComponent<OneShotRectTransformTween>();
    tween->StartTween(std::forward<Target>(target), duration, easing, std::move(onComplete),
                      noResize);
    return;
  }
  WriteEndState(rectTransform, target);
  // Runs after the end state is written, so the callback sees the final layout. The callback is
  // empty by default, and calling an empty std::function directly would throw.
  Extensions::SafeInvoke(onComplete);
}

template <class Target>
void RectTransformExtensions::TweenToAsymmetricImpl(RectTransform& rectTransform, Target&& target,
                                                    float duration, MaterialEasing easing,
                                                    Callback onComplete) {
  // There is no instant option here, so only an inactive object skips the animation.
  if (Tweened(rectTransform, false)) {
    auto* tween = rectTransform.Owner().AddComponent<OneShotRectTransformTween>();
    tween->StartAsymmetricTween(std::forward<Target>(target), duration, easing,
                                std::move(onComplete));
    return;
  }
  WriteEndState(rectTransform, target);
  Extensions::SafeInvoke(onComplete);
}

template <class E>
void RectTransformExtensions::TweenSizeToMatchImpl(RectTransform& rectTransform,
                                                   const RectTransform& target, float duration,
                                                   E easing, Callback onComplete, bool instant) {
  if (Tweened(rectTransform, instant)) {
    auto* tween = rectTransform.Owner().AddComponent<OneShotRectTransformTween>();
    tween->StartResizeTween(target, duration, easing, std::move(onComplete));
    return;
  }
  // Only the size delta is copied, while anchors, pivot and anchored position stay. Equal size
  // deltas mean equal sizes when the anchors of each rectangle coincide.
  rectTransform.SetSizeDelta(target.sizeDelta());
  Extensions::SafeInvoke(onComplete);
}

void RectTransformExtensions::TweenTo(RectTransform& rectTransform, const RectTransform& target,
                                      float duration, Easing easing, Callback onComplete,
                                      bool noResize, bool instant) {
  TweenToImpl(rectTransform, target, duration, easing, std::move(onComplete), noResize, instant);
}
void RectTransformExtensions::TweenTo(RectTransform& rectTransform, const RectTransform& target,
                                      float duration, MaterialEasing easing, Callback onComplete,
                                      bool noResize, bool instant) {
  TweenToImpl(rectTransform, target, duration, easing, std::move(onComplete), noResize, instant);
}
void RectTransformExtensions::TweenTo(RectTransform& rectTransform,
                                      std::shared_ptr<RectTransformData> target, float duration,
                                      Easing easing, Callback onComplete, bool noResize,
                                      bool instant) {
  // The pointer is moved on, so the template takes its target as an rvalue and can hand this
  // reference to the tween without another copy.
  TweenToImpl(rectTransform, std::move(target), duration, easing, std::move(onComplete), noResize,
              instant);
}
void RectTransformExtensions::TweenTo(RectTransform& rectTransform,
                                      std::shared_ptr<RectTransformData> target, float duration,
                                      MaterialEasing easing, Callback onComplete, bool noResize,
                                      bool instant) {
  TweenToImpl(rectTransform, std::move(target), duration, easing, std::move(onComplete), noResize,
              instant);
}
void RectTransformExtensions::TweenToAsymmetric(RectTransform& rectTransform,
                                                const RectTransform& target, float duration,
                                                MaterialEasing easing, Callback onComplete) {
  TweenToAsymmetricImpl(rectTransform, target, duration, easing, std::move(onComplete));
}
void RectTransformExtensions::TweenToAsymmetric(RectTransform& rectTransform,
                                                std::shared_ptr<RectTransformData> target,
                                                float duration, MaterialEasing easing,
                                                Callback onComplete) {
  TweenToAsymmetricImpl(rectTransform, std::move(target), duration, easing, std::move(onComplete));
}
void RectTransformExtensions::TweenSizeToMatch(RectTransform& rectTransform,
                                               const RectTransform& target, float duration,
                                               Easing easing, Callback onComplete, bool instant) {
  TweenSizeToMatchImpl(rectTransform, target, duration, easing, std::move(onComplete), instant);
}
void RectTransformExtensions::TweenSizeToMatch(RectTransform& rectTransform,
                                               const RectTransform& target, float duration,
                                               MaterialEasing easing, Callback onComplete,
                                               bool instant) {
  TweenSizeToMatchImpl(rectTransform, target, duration, easing, std::move(onComplete), instant);
}

// Animates the raw lower-left offset and returns the handle for the caller to configure further.
// The lambdas hold a plain pointer, so the rectangle must outlive the tween. Unlike TweenTo, it
// does not check whether the object is active.
engine::TweenerHandle<Vector2> RectTransformExtensions::DOOffsetMin(RectTransform& target,
                                                                    const Vector2& endValue,
                                                                    float duration, bool snapping) {
  RectTransform* rect = &target;
  auto tween =
      engine::Tweens::To<Vector2>([rect] { return rect->offsetMin(); },
                                  [rect](Vector2 v) { rect->SetOffsetMin(v); }, endValue, duration);
  tween.SetSnapping(snapping).SetTarget(rect);
  return tween;
}

// Counterpart for the upper-right offset. The end value is the raw offset, not an inset as in
// SetRight: to stop 20 units inside the anchor, pass -20.
engine::TweenerHandle<Vector2> RectTransformExtensions::DOOffsetMax(RectTransform& target,
                                                                    const Vector2& endValue,
                                                                    float duration, bool snapping) {
  RectTransform* rect = &target;
  auto tween =
      engine::Tweens::To<Vector2>([rect] { return rect->offsetMax(); },
                                  [rect](Vector2 v) { rect->SetOffsetMax(v); }, endValue, duration);
  tween.SetSnapping(snapping).SetTarget(rect);
  return tween;
}

}  // namespace Core::Extension
