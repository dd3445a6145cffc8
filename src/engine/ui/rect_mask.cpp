#include "engine/ui/rect_mask.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine::ui {

bool RectMask2D::IsPointVisible(const SceneObject& object, const Vector2& screenPoint,
                                const CanvasCamera* camera) {
  // A mask clips its descendants, not the object it sits on.
  for (const SceneObject* o = object.Parent(); o; o = o->Parent()) {
    for (RectMask2D* mask : o->GetComponents<RectMask2D>()) {
      if (!mask->isActiveAndEnabled()) continue;
      auto* rect = o->GetComponent<RectTransform>();
      if (rect && !RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, camera))
        return false;
    }
  }
  return true;
}

}  // namespace engine::ui
