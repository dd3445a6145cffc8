/*
 * Captures a UI rectangle's layout as plain values, writes it back, and works out where that
 * layout would lie inside a given parent. The geometry builds up in steps: anchors and parent size
 * give a size, the pivot turns it into a local rectangle, the anchor corners place the pivot in
 * the parent's space, and the parent's transform carries the result to world space. Nothing is
 * cached, so results follow the parent's current rectangle. Snapshots made from a live rectangle
 * or from JSON can be null and need a check by the caller.
 */
#include "ui/panels/rect_transform_data.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "foundation/argument_exception.h"
#include "foundation/extensions.h"

namespace Core::Gui::Animation {

// Rotation and scale come from the transform, the rest from the rectangle itself. The canvas check
// runs first, so a failure gives null and not a partly filled snapshot.
std::shared_ptr<RectTransformData> RectTransformData::Create(
    const engine::ui::RectTransform& rect) {
  if (!engine::ui::Canvas::FindFor(rect.Owner())) {
    engine::Debug::LogError("Can't find Canvas!");
    return nullptr;
  }
  auto data = std::make_shared<RectTransformData>();
  data->anchorMax = rect.anchorMax();
  data->anchorMin = rect.anchorMin();
  data->pivot = rect.pivot();
  data->sizeDelta = rect.sizeDelta();
  data->anchoredPosition3D = rect.anchoredPosition3D();
  data->localRotation = rect.GetTransform().localRotation();
  data->scale2 = rect.GetTransform().localScale();
  return data;
}

std::shared_ptr<RectTransformData> RectTransformData::Create(
    const engine::Vector2& anchorMin, const engine::Vector2& anchorMax,
    const engine::Vector2& pivot, const engine::Vector2& sizeDelta,
    const engine::Vector3& anchoredPosition3D, const engine::Quaternion& localRotation) {
  auto data = std::make_shared<RectTransformData>();
  data->anchorMin = anchorMin;
  data->anchorMax = anchorMax;
  data->pivot = pivot;
  data->sizeDelta = sizeDelta;
  data->anchoredPosition3D = anchoredPosition3D;
  data->localRotation = localRotation;
  return data;
}

namespace {

// Accepts only an array of exactly N numbers: [1, 2, 3] for a two-component field is refused and
// leaves out untouched. True means that all components were stored.
template <int N>
bool Read(const nlohmann::json& object, const char* key, glm::vec<N, float>& out) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_array() || found->size() != N) return false;
  for (int i = 0; i < N; ++i) {
    if (!(*found)[i].is_number()) return false;
    out[i] = (*found)[i].get<float>();
  }
  return true;
}

}  // namespace

// Read's result is ignored for the plain fields, so a missing key or an array of the wrong length
// leaves the default in place; {} gives a centred pivot, zero anchors and unit scale.
std::shared_ptr<RectTransformData> RectTransformData::FromJson(const nlohmann::json& value) {
  if (!value.is_object()) return nullptr;
  auto data = std::make_shared<RectTransformData>();
  Read(value, "anchorMin", data->anchorMin);
  Read(value, "anchorMax", data->anchorMax);
  Read(value, "pivot", data->pivot);
  Read(value, "sizeDelta", data->sizeDelta);
  Read(value, "anchoredPosition3D", data->anchoredPosition3D);
  Read(value, "scale", data->scale2);
  engine::Vector3 euler;
  if (Read(value, "localRotation", euler)) data->localRotation = engine::QuaternionFromEuler(euler);
  return data;
}

// Components are compared without a tolerance, so a layout that went through rounding can differ
// from its source.
bool RectTransformData::SameLayout(const RectTransformData& other) const {
  return anchorMax == other.anchorMax && anchorMin == other.anchorMin &&
         anchoredPosition3D == other.anchoredPosition3D && pivot == other.pivot &&
         sizeDelta == other.sizeDelta && localRotation == other.localRotation &&
         scale2 == other.scale2;
}

// Without setAnchors the rectangle keeps its own anchors, and the same size delta can then mean
// another size: zero fills the parent with anchors 0 to 1, but gives size zero when the anchors
// coincide.
void RectTransformData::Apply(const RectTransformData& data, engine::ui::RectTransform& rect,
                              bool setAnchors) {
  if (setAnchors) {
    rect.SetAnchorMax(data.anchorMax);
    rect.SetAnchorMin(data.anchorMin);
  }
  rect.SetPivot(data.pivot);
  rect.SetSizeDelta(data.sizeDelta);
  rect.SetAnchoredPosition3D(data.anchoredPosition3D);
  rect.GetTransform().SetLocalRotation(data.localRotation);
  rect.GetTransform().SetLocalScale(data.scale2);
}

engine::Vector2 RectTransformData::GetSize(const engine::ui::RectTransform& parent,
                                           const engine::Vector2& anchorMax,
                                           const engine::Vector2& anchorMin,
                                           const engine::Vector2& sizeDelta) {
  // Anchors are fractions of the parent, so their span is scaled by its size. In a 400 x 200
  // parent, anchors (0.25, 0.5) to (0.75, 1) with delta (-10, 10) give 200 - 10 = 190 by 100 + 10
  // = 110.
  const engine::Rect p = parent.rect();
  return sizeDelta + (anchorMax - anchorMin) * engine::Vector2(p.width, p.height);
}

engine::Rect RectTransformData::GetLocalRect(const engine::ui::RectTransform& parent,
                                             const engine::Vector2& pivot,
                                             const engine::Vector2& anchorMax,
                                             const engine::Vector2& anchorMin,
                                             const engine::Vector2& sizeDelta) {
  const engine::Vector2 size = GetSize(parent, anchorMax, anchorMin, sizeDelta);
  // The ones cancel and leave -pivot x size, the lower-left corner seen from the pivot: size (100,
  // 50) with pivot (0.5, 0.5) gives (-50, -25).
  const engine::Vector2 position = (engine::Vector2(1, 1) - (pivot + engine::Vector2(1, 1))) * size;
  return {position.x, position.y, size.x, size.y};
}

engine::Rect RectTransformData::GetLocalRect(const engine::ui::RectTransform& parent,
                                             const engine::ui::RectTransform& rect) {
  return GetLocalRect(parent, rect.pivot(), rect.anchorMax(), rect.anchorMin(), rect.sizeDelta());
}

engine::Rect RectTransformData::GetLocalRect(const engine::ui::RectTransform& parent) const {
  return GetLocalRect(parent, pivot, anchorMax, anchorMin, sizeDelta);
}

engine::Vector2 RectTransformData::GetAnchorCorner(const RectTransformData& data,
                                                   const engine::ui::RectTransform& parent,
                                                   Core::Extension::RectCorner corner) {
  using Core::Extension::RectCorner;
  // Checked as a number because a cast can put other integers into the enum, and such a value
  // would fail all comparisons below and pass as bottom-left.
  const int value = static_cast<int>(corner);
  if (value < 0 || value > 3) {
    throw Core::ArgumentOutOfRangeException(
        "rectCorner", "Specified argument was out of the range of valid values. Actual value was " +
                          std::to_string(value) + ".");
  }
  const bool right = corner == RectCorner::TopRight || corner == RectCorner::BottomRight;
  const bool top = corner == RectCorner::TopLeft || corner == RectCorner::TopRight;
  // Each axis picks its own anchor: top-left takes x from anchorMin and y from anchorMax. Anchors
  // outside 0..1 give a point outside the parent.
  const engine::Vector2 normalized(right ? data.anchorMax.x : data.anchorMin.x,
                                   top ? data.anchorMax.y : data.anchorMin.y);
  return Core::Extension::Extensions::NormalizedToPositionUnclamped(parent.rect(), normalized);
}

engine::Vector3 RectTransformData::GetAnchorWorldPosition(
    const engine::ui::RectTransform& parent, Core::Extension::RectCorner corner) const {
  const engine::Vector2 local = GetAnchorCorner(*this, parent, corner);
  return parent.GetTransform().TransformPoint(engine::Vector3(local, 0));
}

// Rebuilds the anchor rectangle from three corners, finds the pivot's point in it and adds the
// anchored offset. In a centred 400 x 200 parent, anchors 0 to 1, pivot (1, 1) and offset (5, 5,
// 7) give (200, 100, 0) + (5, 5, 7) = (205, 105, 7).
engine::Vector3 RectTransformData::GetLocalPosition(
    const engine::ui::RectTransform& container) const {
  using Core::Extension::RectCorner;
  const engine::Vector2 origin = GetAnchorCorner(*this, container, RectCorner::BottomLeft);
  const float width = GetAnchorCorner(*this, container, RectCorner::BottomRight).x - origin.x;
  const float height = GetAnchorCorner(*this, container, RectCorner::TopLeft).y - origin.y;
  const engine::Vector2 point = Core::Extension::Extensions::NormalizedToPositionUnclamped(
      engine::Rect(origin.x, origin.y, width, height), pivot);
  return engine::Vector3(point, 0) + anchoredPosition3D;
}

engine::Vector3 RectTransformData::GetWorldPosition(const engine::ui::RectTransform& parent) const {
  return parent.GetTransform().TransformPoint(GetLocalPosition(parent));
}

// GetLocalRect measures from the pivot and GetLocalPosition places the pivot in the parent, so
// their sum gives corners in parent space. localRotation and scale2 don't enter into the result.
std::array<engine::Vector3, 4> RectTransformData::GetWorldRect(
    const engine::ui::RectTransform& parent) const {
  const engine::Rect local = GetLocalRect(parent);
  const engine::Vector3 bottomLeft =
      engine::Vector3(local.x, local.y, 0) + GetLocalPosition(parent);
  const engine::Vector3 topLeft = bottomLeft + engine::Vector3(0, local.height, 0);
  const engine::Vector3 topRight = topLeft + engine::Vector3(local.width, 0, 0);
  const engine::Vector3 bottomRight = bottomLeft + engine::Vector3(local.width, 0, 0);
  const engine::Transform& t = parent.GetTransform();
  return {t.TransformPoint(bottomLeft), t.TransformPoint(topLeft), t.TransformPoint(topRight),
          t.TransformPoint(bottomRight)};
}

void RectTransformData::TransformAnchors(const engine::ui::RectTransform& oldParent,
                                         const engine::ui::RectTransform& newParent,
                                         engine::Vector2& min, engine::Vector2& max) const {
  // Parents are compared by address; the same one returns the stored anchors without the rounding
  // of a trip through world space.
  if (&oldParent == &newParent) {
    min = anchorMin;
    max = anchorMax;
    return;
  }
  using Core::Extension::RectCorner;
  // Takes one anchor corner from the old parent through world space into the new parent, then
  // expresses it as a fraction of the new rectangle; the local z is dropped.
  auto into = [&](RectCorner corner) {
    const engine::Vector3 world = GetAnchorWorldPosition(oldParent, corner);
    const engine::Vector3 local = newParent.GetTransform().InverseTransformPoint(world);
    return Core::Extension::Extensions::PointToNormalizedUnclamped(
        newParent.rect(), engine::Vector2(local.x, local.y));
  };
  min = into(RectCorner::BottomLeft);
  max = into(RectCorner::TopRight);
}

// The anchor spans cancel out, which leaves pivot change x size-delta change / parent size. In a
// parent 400 wide with fixed anchors, a pivot going from 0 to 1 and a width from 100 to 300 give 1
// x (200 / 400) - 0 = 0.5. A parent of size zero makes this NaN or infinite, which the caller has
// to handle.
float RectTransformData::PathCoefficient(const engine::ui::RectTransform& parent,
                                         const RectTransformData& start,
                                         const RectTransformData& end, int axis) {
  const float parentSize = axis == 0 ? parent.rect().width : parent.rect().height;
  const float startSize = GetSize(parent, start.anchorMax, start.anchorMin, start.sizeDelta)[axis];
  const float endSize = GetSize(parent, end.anchorMax, end.anchorMin, end.sizeDelta)[axis];
  const float pivotDelta = end.pivot[axis] - start.pivot[axis];
  const float anchorMaxDelta = end.anchorMax[axis] - start.anchorMax[axis];
  const float anchorMinDelta = end.anchorMin[axis] - start.anchorMin[axis];
  return pivotDelta * ((endSize - startSize) / parentSize) -
         (anchorMaxDelta - anchorMinDelta) * pivotDelta;
}

}  // namespace Core::Gui::Animation
