#pragma once

#include <memory>

#include "engine/core/math_types.h"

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
  // Writes anchorMax and anchorMin (only with `setAnchors`), pivot, size delta, 3D anchored
  // position, local rotation and local scale, in that order.
  static void Apply(const RectTransformData& data, engine::ui::RectTransform& rect,
                    bool setAnchors);
};

}  // namespace Core::Gui::Animation
