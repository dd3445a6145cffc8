#pragma once

#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/math_types.h"
#include "foundation/rect_corner.h"

namespace engine::ui {
class RectTransform;
}

namespace Core::Gui::Animation {

// A stored layout of a UI rectangle: anchors, pivot, size delta, 3D anchored position, local
// rotation and scale. Panels keep their positions in it; the rectangle extensions apply it.
class RectTransformData {
 public:
  engine::Vector2 anchorMax{0, 0};
  engine::Vector2 anchorMin{0, 0};
  engine::Vector3 anchoredPosition3D{0, 0, 0};
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector2 sizeDelta{0, 0};
  engine::Quaternion localRotation{1, 0, 0, 0};
  engine::Vector3 scale2{1, 1, 1};

  engine::Vector2 AnchorMax() const { return anchorMax; }
  engine::Vector2 AnchorMin() const { return anchorMin; }
  engine::Vector2 Pivot() const { return pivot; }
  engine::Vector2 SizeDelta() const { return sizeDelta; }
  engine::Vector3 AnchoredPosition3D() const { return anchoredPosition3D; }
  void SetAnchoredPosition3D(const engine::Vector3& value) { anchoredPosition3D = value; }
  engine::Quaternion LocalRotation() const { return localRotation; }
  void SetLocalRotation(const engine::Quaternion& value) { localRotation = value; }
  engine::Vector3 Scale() const { return scale2; }
  void SetScale(const engine::Vector3& value) { scale2 = value; }

  // A snapshot of a live rectangle; none (with the error "Can't find Canvas!") when no canvas
  // lies on the rectangle's object or above it.
  static std::shared_ptr<RectTransformData> Create(const engine::ui::RectTransform& rect);
  // A snapshot from values; the scale stays (1, 1, 1).
  static std::shared_ptr<RectTransformData> Create(const engine::Vector2& anchorMin,
                                                   const engine::Vector2& anchorMax,
                                                   const engine::Vector2& pivot,
                                                   const engine::Vector2& sizeDelta,
                                                   const engine::Vector3& anchoredPosition3D,
                                                   const engine::Quaternion& localRotation);
  // A snapshot from scene data: an object with any of "anchorMin", "anchorMax", "pivot",
  // "sizeDelta" ([x, y]), "anchoredPosition3D", "scale" ([x, y, z]) and "localRotation" (Euler
  // degrees [x, y, z]); missing keys keep their defaults; none for anything but an object.
  static std::shared_ptr<RectTransformData> FromJson(const nlohmann::json& value);
  // Equal anchors, pivot, size delta, anchored position, rotation and scale.
  bool SameLayout(const RectTransformData& other) const;

  // Writes anchorMax and anchorMin (only with `setAnchors`), pivot, size delta, 3D anchored
  // position, local rotation and local scale, in that order.
  static void Apply(const RectTransformData& data, engine::ui::RectTransform& rect,
                    bool setAnchors);

  // Geometry inside a parent rectangle (sizes from the parent's own local rectangle).
  // sizeDelta + (anchorMax - anchorMin) x parent size, per axis.
  static engine::Vector2 GetSize(const engine::ui::RectTransform& parent,
                                 const engine::Vector2& anchorMax, const engine::Vector2& anchorMin,
                                 const engine::Vector2& sizeDelta);
  // The anchored-position correction of a move from `start` to `end` along one axis (0 x, 1 y):
  // when pivot and size change together, it keeps the edges moving in straight proportion to
  // the eased progress.
  static float PathCoefficient(const engine::ui::RectTransform& parent,
                               const RectTransformData& start, const RectTransformData& end,
                               int axis);
  // The rectangle in its own local space: position -pivot x size, and the size.
  static engine::Rect GetLocalRect(const engine::ui::RectTransform& parent,
                                   const engine::Vector2& pivot, const engine::Vector2& anchorMax,
                                   const engine::Vector2& anchorMin,
                                   const engine::Vector2& sizeDelta);
  static engine::Rect GetLocalRect(const engine::ui::RectTransform& parent,
                                   const engine::ui::RectTransform& rect);
  engine::Rect GetLocalRect(const engine::ui::RectTransform& parent) const;
  // A corner of the snapshot's anchor rectangle in the parent's local space; a corner outside
  // 0..3 throws ArgumentOutOfRangeException for "rectCorner".
  static engine::Vector2 GetAnchorCorner(const RectTransformData& data,
                                         const engine::ui::RectTransform& parent,
                                         Core::Extension::RectCorner corner);
  engine::Vector3 GetAnchorWorldPosition(const engine::ui::RectTransform& parent,
                                         Core::Extension::RectCorner corner) const;
  // The pivot's position in the container's local space (z from the anchored position).
  engine::Vector3 GetLocalPosition(const engine::ui::RectTransform& container) const;
  engine::Vector3 GetWorldPosition(const engine::ui::RectTransform& parent) const;
  // World corners: bottom-left, top-left, top-right, bottom-right.
  std::array<engine::Vector3, 4> GetWorldRect(const engine::ui::RectTransform& parent) const;
  // Anchors that keep the anchor rectangle where it is under another parent; the same parent
  // gives the snapshot's own.
  void TransformAnchors(const engine::ui::RectTransform& oldParent,
                        const engine::ui::RectTransform& newParent, engine::Vector2& min,
                        engine::Vector2& max) const;
};

}  // namespace Core::Gui::Animation
