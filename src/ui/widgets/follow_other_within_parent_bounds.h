#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace Core::Gui {

// Makes a UI element follow another horizontally without leaving its parent's rectangle.
class FollowOtherWithinParentBounds : public engine::Component {
 public:
  engine::Ref<engine::ui::RectTransform> followTarget;
  bool doThingInLateUpdate = false;
  bool doThingInHorizontalLayout = false;
  bool doThingInRebuild = false;
  bool doThingInLayoutComplete = false;
  bool doThingInGraphicUpdateComplete = false;

  // One follow step.
  void FollowToTargetWithinBounds();
  // World x of the left and right limits.
  engine::Vector2 X_MinMax() const;
  // The parent-local point at fraction t of the element's free horizontal range.
  engine::Vector3 HorizontalLerp(float t) const;

  // The layout pass the toolkit runs for the element; logs and follows when asked to.
  void SetLayoutHorizontal();

  void LateUpdate() override;

 private:
  // The target's position when last seen: a change starts the following, which then goes on
  // every frame.
  std::optional<engine::Vector3> lastTargetPosition_;
  bool targetChanged_ = false;
  engine::Vector2 lastSize_{-1, -1};
};

}  // namespace Core::Gui
