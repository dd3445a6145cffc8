/*
 * Overrides the steps of a two-state transition that depend on the value being a rectangle:
 * starting the tweens, setting a value at once and describing a value as text. They act on the
 * rectangle that RectTransform() picks, whose pointer is also the key for killing its tweens. Just
 * anchored position and size are carried over; anchors and pivot are not touched here.
 */
#include "ui/panels/rect_transform_tween_transition.h"

#include <stdexcept>

#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"

namespace Core::Gui {

namespace {

const bool kRegistered = [] {
  using R = RectTransformTweenTransition;
  auto builder = engine::TypeRegistry::Register<R>("Core.Gui.RectTransformTweenTransition");
  R::RegisterFields(builder);
  builder.Field("syncStart", &R::syncStart);
  return true;
}();

}  // namespace

// Looked up on each call and not stored, so a link that is set or destroyed later counts from the
// next call on.
engine::ui::RectTransform* RectTransformTweenTransition::RectTransform() {
  if (rectTransform) return rectTransform.Get();
  return &engine::ui::RectTransform::Of(Owner());
}

void RectTransformTweenTransition::AssignValue(const RectRef& value) {
  engine::ui::RectTransform* target = RectTransform();
  if (!value || !target) return;
  target->SetAnchoredPosition(value->anchoredPosition());
  target->SetSizeDelta(value->sizeDelta());
}

RectTransformTweenTransition::RectRef RectTransformTweenTransition::GetValue() {
  throw std::logic_error("The method or operation is not implemented.");
}

// Gives the name, then x, y, width delta and height delta with six decimals each, as in "Card
// (200.000000, 100.000000, 100.000000, 50.000000)".
std::string RectTransformTweenTransition::ValueText(const RectRef& value) {
  if (!value) return "null";
  const engine::Vector2 p = value->anchoredPosition();
  const engine::Vector2 s = value->sizeDelta();
  return value->Owner().Name() + " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
         std::to_string(s.x) + ", " + std::to_string(s.y) + ")";
}

std::vector<engine::TweenHandle> RectTransformTweenTransition::StartTweens(
    const std::optional<RectRef>& from, const RectRef& to, float duration) {
  engine::ui::RectTransform* target = RectTransform();
  if (!target || !to) return {};
  engine::Ref<engine::ui::RectTransform> r(target);
  // Position and size run side by side. The lambdas hold a reference that tests false once the
  // rectangle is gone, so a late step writes nothing. The end values are read once here; a
  // reference rectangle that moves later is not followed.
  auto position = engine::Tweens::To<engine::Vector2>(
      [r] { return r ? r->anchoredPosition() : engine::Vector2(); },
      [r](engine::Vector2 v) {
        if (r) r.Get()->SetAnchoredPosition(v);
      },
      to->anchoredPosition(), duration);
  auto size =
      engine::Tweens::To<engine::Vector2>([r] { return r ? r->sizeDelta() : engine::Vector2(); },
                                          [r](engine::Vector2 v) {
                                            if (r) r.Get()->SetSizeDelta(v);
                                          },
                                          to->sizeDelta(), duration);
  // TweenTarget() returns this same pointer, which is how StopAnimating finds both tweens.
  position.SetTarget(target);
  size.SetTarget(target);
  if (from && *from) {
    position.ChangeStartValue((*from)->anchoredPosition());
    size.ChangeStartValue((*from)->sizeDelta());
  }
  return {position, size};
}

void RectTransformTweenTransition::OnAwake() {
  Trace(SE::B("RectTransformTweenTransition") + ".OnAwake()");
}

void RectTransformTweenTransition::OnTweensKilled(int count) {
  Trace(SE::C("Killed " + std::to_string(count) + " tweens!", C::Red));
}

void RectTransformTweenTransition::SyncStart() {
  if (StartValue()) AssignValue(StartValue());
}

void RectTransformTweenTransition::StopAnimating() {
  // The kill comes first, since a tween still running would move the rectangle off the start
  // reference again.
  if (const void* target = TweenTarget()) engine::Tweens::Kill(target);
  // Without a start reference the rectangle stays where the kill left it.
  if (StartValue()) AssignValue(StartValue());
}

}  // namespace Core::Gui
