/*
 * Walks from an object's parent up to the root and reports the point hidden as soon as one active
 * mask's rectangle misses it, so nested masks show only their overlap.
 */
#include "engine/ui/rect_mask.h"

#include "engine/core/component_cast.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine::ui {

bool RectMask2D::IsPointVisible(const SceneObject& object, const Vector2& screenPoint,
                                const CanvasCamera* camera) {
  // A mask clips its descendants, not the object it sits on.
  for (const SceneObject* o = object.Parent(); o; o = o->Parent()) {
    for (const auto& c : o->Components()) {
      RectMask2D* mask = ComponentAs<RectMask2D>(c.get());
      if (!mask || !mask->isActiveAndEnabled()) continue;
      auto* rect = FirstComponentOf<RectTransform>(*o);
      // A mask on an object without a RectTransform has no rectangle to test and clips nothing.
      if (rect && !RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, camera))
        return false;
    }
  }
  return true;
}

}  // namespace engine::ui
