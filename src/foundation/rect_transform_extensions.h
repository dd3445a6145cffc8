/*
 * Declares a set of static functions that work directly on the rectangle passed in, so there is no
 * object to create and no setup call. Plain setters change one aspect and let the rest follow,
 * while the WithoutMoving variants delegate to a nested class that also corrects position and
 * size. The tween functions come in overloads for live rectangles and stored data and for two
 * easing types, and share private templates. Rectangles are taken by reference and must exist for
 * the call.
 */
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "engine/core/math_types.h"
#include "engine/tween/tweener_handle.h"
#include "foundation/rect_corner.h"
#include "ui/panels/easing.h"
#include "ui/panels/material_easing.h"
#include "ui/panels/rect_transform_data.h"

namespace engine::ui {
// Forward declarations are enough here, since this header uses both types only through pointers
// and references.
class CanvasCamera;
class RectTransform;
}  // namespace engine::ui

namespace Core::Extension {

// One vocabulary for placing UI rectangles by code: sizes and edges, corners, pivots and anchors
// changed without moving the rectangle, its rectangle on screen, and moves towards another
// rectangle at once or through a one-shot tween. Main thread only.
class RectTransformExtensions {
 public:
  using RectTransform = engine::ui::RectTransform;
  using RectTransformData = Gui::Animation::RectTransformData;
  using Easing = Gui::Animation::Easing;
  using MaterialEasing = Gui::Animation::MaterialEasing;
  using Callback = std::function<void()>;

  // The in-place pivot and anchor arithmetic.
  class RectTransformEditorInternal {
   public:
    // Does nothing when the new pivot is approximately equal to the current one.
    static void SetPivotWithoutMoving(RectTransform& rectTransform, const engine::Vector2& pivot);
    // Unless `unclamped` is set, each anchor component that is changed is limited to the range 0
    // to 1. An anchor already approximately at its new value is skipped.
    static void SetAnchorsWithoutMoving(RectTransform& rectTransform, const engine::Vector2& min,
                                        const engine::Vector2& max, bool unclamped = false);
    // The buffer for world corners, shared by all calls (which must not overlap).
    static std::array<engine::Vector3, 4>& Corners();

   private:
    // `axis` is 0 for x and 1 for y, and `isMax` selects the max anchor over the min one. Write
    // min before max, because max is limited by the current min.
    static void SetAnchorComponent(RectTransform& rectTransform, int axis, float value, bool isMax,
                                   bool unclamped);
  };

  // Takes a pointer, unlike the other setters, and ignores an absent one.
  static void SetDefaultScale(RectTransform* trans);
  static void SetPivotAndAnchors(RectTransform& trans, const engine::Vector2& aVec);
  static engine::Vector2 GetSize(const RectTransform& trans);
  static float GetWidth(const RectTransform& trans);
  static float GetHeight(const RectTransform& trans);
  // Falls back to preferred layout sizes when the rectangle has no size on either axis, which
  // GetSize does not do.
  static engine::Vector2 GetActualSize(const RectTransform& rectTransform);
  // The position is in the parent's space, as a local position and not an anchored one. The same
  // holds for the four corner setters below.
  static void SetPositionOfPivot(RectTransform& trans, const engine::Vector2& newPos);
  static void SetLeftBottomPosition(RectTransform& trans, const engine::Vector2& newPos);
  static void SetLeftTopPosition(RectTransform& trans, const engine::Vector2& newPos);
  static void SetRightBottomPosition(RectTransform& trans, const engine::Vector2& newPos);
  static void SetRightTopPosition(RectTransform& trans, const engine::Vector2& newPos);
  // Keeps the pivot point in place, so a pivot of 0 grows the rectangle only to the right and
  // upwards.
  static void SetSize(RectTransform& trans, const engine::Vector2& newSize);
  static void SetSize(RectTransform& trans, float size);
  static void SetSize(RectTransform& trans, float width, float height);
  static void SetWidth(RectTransform& trans, float newSize);
  static void SetHeight(RectTransform& trans, float newSize);
  // The four edge setters take an inset from the matching anchor, positive inwards. Each moves one
  // edge and leaves the opposite one alone, so the size changes as well.
  static void SetLeft(RectTransform& trans, float newLeft);
  static void SetRight(RectTransform& trans, float newRight);
  static void SetTop(RectTransform& trans, float newTop);
  static void SetBottom(RectTransform& trans, float newBottom);
  // Moves the pivot to a corner without compensation; a value outside the enumeration throws
  // ArgumentOutOfRangeException for "corner".
  static void SetPivot(RectTransform& trans, RectCorner corner);
  // Compensates the anchored position, so the rectangle stays where it is, unlike the corner
  // overload above.
  static void SetPivotWithoutMoving(RectTransform& rectTransform, const engine::Vector2& pivot);
  static void SetAnchorsWithoutMoving(RectTransform& rectTransform, const engine::Vector2& min,
                                      const engine::Vector2& max, bool unclamped = false);
  // Turns the offsets into anchors so the rectangle stretches with its parent.
  static void MatchAnchorsToSize(RectTransform& rectTransform);
  // Ends with a local scale of 1 on all axes and a size multiplied by the former x and y scale.
  static void ConvertScalingToSize(RectTransform& rectTransform);
  // The camera is optional: without one the event camera of the rectangle's canvas is used, and on
  // an overlay canvas none is used at all.
  static engine::Rect GetScreenRect(const RectTransform& rectTransform,
                                    const engine::ui::CanvasCamera* projectionCamera = nullptr);
  static void SetScreenRect(RectTransform& rectTransform, const engine::Rect& screenRect);
  // Measured in screen units to the bounding box, and zero for a point within it.
  static float GetDistanceToPoint(const RectTransform& rectTransform,
                                  const engine::Vector2& screenPos);
  // The size of the area between the child's anchors, in the parent's units. It is zero on an axis
  // where both anchors coincide.
  static engine::Vector2 GetAnchorSize(const RectTransform& child, const RectTransform& parent);
  // Throws ArgumentOutOfRangeException for "rectCorner" when the value is outside the enumeration.
  static engine::Vector3 GetAnchorWorldPosition(const RectTransform& child,
                                                const RectTransform& parent, RectCorner rectCorner);
  static void Apply(const RectTransformData& data, RectTransform& subject);

  // Moves at once when `instant` or when the object is inactive (onComplete runs before the call
  // returns); otherwise through a new one-shot tween component on the object.
  static void TweenTo(RectTransform& rectTransform, const RectTransform& target, float duration,
                      Easing easing, Callback onComplete = {}, bool noResize = false,
                      bool instant = false);
  static void TweenTo(RectTransform& rectTransform, const RectTransform& target, float duration,
                      MaterialEasing easing, Callback onComplete = {}, bool noResize = false,
                      bool instant = false);
  // Here the target may be null: an immediate move then leaves the rectangle unchanged and still
  // runs onComplete.
  static void TweenTo(RectTransform& rectTransform, std::shared_ptr<RectTransformData> target,
                      float duration, Easing easing, Callback onComplete = {},
                      bool noResize = false, bool instant = false);
  static void TweenTo(RectTransform& rectTransform, std::shared_ptr<RectTransformData> target,
                      float duration, MaterialEasing easing, Callback onComplete = {},
                      bool noResize = false, bool instant = false);
  // Has neither `instant` nor `noResize`. It still finishes before returning if the object is
  // inactive.
  static void TweenToAsymmetric(RectTransform& rectTransform, const RectTransform& target,
                                float duration, MaterialEasing easing, Callback onComplete = {});
  static void TweenToAsymmetric(RectTransform& rectTransform,
                                std::shared_ptr<RectTransformData> target, float duration,
                                MaterialEasing easing, Callback onComplete = {});
  // Affects the size delta only. On the immediate path the position, anchors and pivot are not
  // touched.
  static void TweenSizeToMatch(RectTransform& rectTransform, const RectTransform& target,
                               float duration, Easing easing, Callback onComplete = {},
                               bool instant = false);
  static void TweenSizeToMatch(RectTransform& rectTransform, const RectTransform& target,
                               float duration, MaterialEasing easing, Callback onComplete = {},
                               bool instant = false);

  // Both offset tweens keep a raw pointer to the target, so stop them before the rectangle is
  // destroyed. They take no callback; use the returned handle instead.
  static engine::TweenerHandle<engine::Vector2> DOOffsetMin(RectTransform& target,
                                                            const engine::Vector2& endValue,
                                                            float duration, bool snapping = false);
  static engine::TweenerHandle<engine::Vector2> DOOffsetMax(RectTransform& target,
                                                            const engine::Vector2& endValue,
                                                            float duration, bool snapping = false);

 private:
  // The templates are defined in the source file, which is enough because they are private and
  // only the public overloads there instantiate them. Supporting another easing or target type
  // means adding an overload there.
  template <class Target, class E>
  static void TweenToImpl(RectTransform& rectTransform, Target&& target, float duration, E easing,
                          Callback onComplete, bool noResize, bool instant);
  template <class Target>
  static void TweenToAsymmetricImpl(RectTransform& rectTransform, Target&& target, float duration,
                                    MaterialEasing easing, Callback onComplete);
  template <class E>
  static void TweenSizeToMatchImpl(RectTransform& rectTransform, const RectTransform& target,
                                   float duration, E easing, Callback onComplete, bool instant);
};

}  // namespace Core::Extension
