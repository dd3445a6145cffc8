/*
 * Tweens the scale of the virtual cursor, not of the hovered object, up on hover start and back on
 * hover end. OnStart records the cursor's normal scale, which OnHoverEnd later returns to. Both
 * directions go through ScaleTo, which replaces the running tween and looks the cursor up afresh.
 */
#include "player/hover_scale_cursor.h"

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "player/pointer.h"
#include "ui/panels/animation_enum_converter.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  using H = HoverScaleCursor;
  engine::TypeRegistry::Register<HoverScaleCursor>("Core.HoverScaleCursor")
      .Field("hoversScale", &H::hoversScale)
      .Field("scaleUpDuration", &H::scaleUpDuration)
      .Field("scaleDownDuration", &H::scaleDownDuration);
  return true;
}();

}  // namespace

void HoverScaleCursor::OnStart() {
  engine::ui::RectTransform* cursor = Pointer::Virtual::Transform();
  if (!cursor) {
    engine::Debug::LogWarning("This effect requires a virtual (UI) cursor.", this);
    return;
  }
  // Read once, before a hover changes it. With no cursor at this point the default of (1, 1, 1)
  // stays.
  defaultScale_ = cursor->GetTransform().localScale();
}

void HoverScaleCursor::OnHoverStart() { ScaleTo(HoverScale(), scaleUpDuration, inEase); }

void HoverScaleCursor::OnHoverEnd() { ScaleTo(defaultScale_, scaleDownDuration, outEase); }

void HoverScaleCursor::ScaleTo(const engine::Vector3& scale, float duration, Easing ease) {
  // Ends the earlier tween first, since two running at once would both write the same scale.
  if (tween_.IsActive()) tween_.Kill(false);
  engine::ui::RectTransform* cursor = Pointer::Virtual::Transform();
  if (!cursor) return;
  engine::Transform* transform = &cursor->GetTransform();
  // The callbacks hold a raw Transform pointer that is only valid while the cursor exists, so each
  // checks this reference before using it. They capture nothing of the component itself.
  engine::Ref<engine::ui::RectTransform> alive(cursor);
  tween_ = engine::Tweens::To<engine::Vector3>(
      [transform, alive] { return alive ? transform->localScale() : engine::Vector3(1); },
      [transform, alive](engine::Vector3 v) {
        if (alive) transform->SetLocalScale(v);
      },
      scale, duration);
  tween_.SetEase(Gui::Animation::AnimationEnumConverter::AsTweenEase(ease)).SetTarget(transform);
}

}  // namespace Core
