/*
 * Moves an element to the world x of its target, held between limits taken from the parent's
 * width. LateUpdate and SetLayoutHorizontal both lead to FollowToTargetWithinBounds, which gets
 * its limits from X_MinMax, which in turn converts the two ends of HorizontalLerp to world space.
 * LateUpdate remembers the last size and target position to decide when to follow.
 */
#include "ui/widgets/follow_other_within_parent_bounds.h"

#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::Gui {
namespace {

using F = FollowOtherWithinParentBounds;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<F>("Core.Gui.FollowOtherWithinParentBounds")
      .Field("followTarget",
             [](F& f, const nlohmann::json& j) {
               // A reference that does not resolve leaves the target unset, and following then
               // does nothing.
               if (auto* o = engine::SceneFile::ResolveRef(j))
                 f.followTarget = o->GetComponent<engine::ui::RectTransform>();
             })
      .Field("doThingInLateUpdate", &F::doThingInLateUpdate)
      .Field("doThingInHorizontalLayout", &F::doThingInHorizontalLayout);
  return true;
}();

}  // namespace

// Measured from the parent's centre: with a parent 400 wide and an element 100 wide, t = 0 gives
// -150 and t = 1 gives 150. A missing parent rectangle counts as width 0.
engine::Vector3 FollowOtherWithinParentBounds::HorizontalLerp(float t) const {
  const engine::SceneObject* parent = Owner().Parent();
  auto* parentRect = parent ? parent->GetComponent<engine::ui::RectTransform>() : nullptr;
  const float parentWidth = parentRect ? parentRect->rect().width : 0;
  const float ownWidth = engine::ui::RectTransform::Of(Owner()).rect().width;
  return {-(parentWidth / 2 - ownWidth / 2) + (parentWidth - ownWidth) * t, 0, 0};
}

engine::Vector2 FollowOtherWithinParentBounds::X_MinMax() const {
  const engine::SceneObject* parent = Owner().Parent();
  if (!parent) return {HorizontalLerp(0).x, HorizontalLerp(1).x};
  const engine::Transform& t = parent->GetTransform();
  return {t.TransformPoint(HorizontalLerp(0)).x, t.TransformPoint(HorizontalLerp(1)).x};
}

void FollowOtherWithinParentBounds::FollowToTargetWithinBounds() {
  if (!followTarget) return;
  engine::Transform& own = Owner().GetTransform();
  const float targetX = followTarget->Owner().GetTransform().position().x;
  // A target within 0.001 of the element ends the step before any limits are worked out.
  if (std::abs(targetX - own.position().x) <= 0.001f) return;
  const engine::Vector2 limits = X_MinMax();
  engine::Vector3 p{targetX, own.position().y, 0};
  // A parent narrower than the element puts the minimum right of the maximum: below the minimum
  // the minimum wins, anything else goes to the maximum.
  if (p.x < limits.x) {
    p.x = limits.x;
  } else if (p.x > limits.y) {
    p.x = limits.y;
  }
  own.SetPosition(p);
}

void FollowOtherWithinParentBounds::SetLayoutHorizontal() {
  if (!doThingInHorizontalLayout) return;
  engine::Debug::Log("SetLayoutHorizontal", this);
  FollowToTargetWithinBounds();
}

void FollowOtherWithinParentBounds::LateUpdate() {
  // A change of the element's own size always brings it back within bounds.
  const engine::Vector2 size = engine::ui::RectTransform::Of(Owner()).rect().size();
  if (size != lastSize_) {
    // The size starts at -1, which marks the first call: it only records the size and does not
    // move the element.
    const bool first = lastSize_.x < 0;
    lastSize_ = size;
    if (!first) FollowToTargetWithinBounds();
  }
  if (!doThingInLateUpdate || !followTarget) return;
  const engine::Vector3 now = followTarget->Owner().GetTransform().position();
  // The first position seen is only recorded, so a target that stays where it was does not pull
  // the element.
  if (lastTargetPosition_ && *lastTargetPosition_ != now) targetChanged_ = true;
  lastTargetPosition_ = now;
  if (targetChanged_) FollowToTargetWithinBounds();
}

}  // namespace Core::Gui
