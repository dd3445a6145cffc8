#include "ui/panels/rect_transform_data.h"

#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Core::Gui::Animation {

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

}  // namespace Core::Gui::Animation
