#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

// The layout rectangle of a UI object. It drives the object's Transform: the
// local position is kept equal to the anchor reference point in the parent's
// rectangle plus `anchoredPosition`. A write to the Transform's local position
// made by other code is taken over as a new anchored position.
//
// Relations kept at all times (per axis):
//   rect.size       = parentSize * (anchorMax - anchorMin) + sizeDelta
//   rect.position   = -pivot * rect.size
//   offsetMin       = anchoredPosition - sizeDelta * pivot
//   offsetMax       = anchoredPosition + sizeDelta * (1 - pivot)
// Changing anchors or the pivot keeps anchoredPosition and sizeDelta.
class RectTransform : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  // A new object with a rectangle under `parent` (null: a root of the active scene).
  static RectTransform* Create(const std::string& name, SceneObject* parent = nullptr);
  // The rectangle of an object, added when it has none.
  static RectTransform& Of(SceneObject& object);

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(const Vector2& value);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(const Vector2& value);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(const Vector2& value);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vector2& value);
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(const Vector2& value);
  Vector3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(const Vector3& value);
  Vector2 offsetMin() const;
  void SetOffsetMin(const Vector2& value);
  Vector2 offsetMax() const;
  void SetOffsetMax(const Vector2& value);

  // The rectangle in local space, relative to the pivot.
  Rect rect() const;
  // Bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // The nearest parent's rectangle; null when the parent has none.
  RectTransform* ParentRect() const;
  // Re-parents the object. With worldPositionStays the world placement is
  // kept (the anchored position follows); otherwise the layout values are.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  void SetParent(RectTransform* parent, bool worldPositionStays = true);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Brings this rectangle's and its ancestors' Transforms up to date.
  void ForceUpdateRectTransforms() const;

  // Raised by the canvas update after a frame in which the rectangle's size changed.
  UiEvent<> dimensionsChanged;

 private:
  void Sync() const;   // takes over outside writes, then writes the local position
  void Apply() const;  // writes the local position from the layout values
  Vector2 AnchorReference() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 anchoredPosition_{0, 0};
  mutable Vector2 lastWritten_{0, 0};
  mutable bool initialised_ = false;
  friend class UiRuntime;
  Vector2 reportedSize_{-1, -1};
};

}  // namespace engine::ui
