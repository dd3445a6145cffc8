/*
 * Sets width and height to the minimum or preferred layout size, one axis after the other, leaving
 * unconstrained axes alone.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/core/scene_object.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void ContentSizeFitter::SetLayout() {
  RectTransform& rect = RectTransform::Of(Owner());
  // Indexed by axis, horizontal first; the same index is cast to the Axis value below.
  const FitMode fits[2] = {horizontalFit, verticalFit};
  for (int axis = 0; axis < 2; ++axis) {
    if (fits[axis] == FitMode::Unconstrained) continue;
    float size = fits[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                                : LayoutUtility::GetPreferredSize(rect, axis);
    rect.SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
  }
}

}  // namespace engine::ui
