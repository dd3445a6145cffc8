/*
 * Fades a canvas group between two opacities and switches off its pointer blocking and
 * interactivity while it is nearly invisible. Waking remembers the group's own flags, each fade
 * runs as a tween whose target is the group, and the completion handlers call DoCanvasAlphaCheck
 * to set the flags from the opacity reached.
 */
#include "ui/panels/alpha_tween_transition.h"

#include <locale>
#include <sstream>

#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"

namespace Core::Gui {

namespace {

const bool kRegistered = [] {
  auto builder =
      engine::TypeRegistry::Register<AlphaTweenTransition>("Core.Gui.AlphaTweenTransition");
  AlphaTweenTransition::RegisterFields(builder);
  builder
      .Field("_startValue", [](AlphaTweenTransition& t,
                               const nlohmann::json& v) { t._startValue = v.get<float>(); })
      .Field("_endValue", [](AlphaTweenTransition& t, const nlohmann::json& v) {
        t._endValue = v.get<float>();
      });
  return true;
}();

}  // namespace

engine::ui::CanvasGroup* AlphaTweenTransition::CanvasGroup() {
  // Looked up on the owner when no group is set, then kept for later calls.
  if (!canvasGroup) canvasGroup = Owner().GetComponent<engine::ui::CanvasGroup>();
  return canvasGroup.Get();
}

void AlphaTweenTransition::AssignValue(const float& value) {
  if (engine::ui::CanvasGroup* group = CanvasGroup()) group->alpha = value;
}

float AlphaTweenTransition::GetValue() {
  engine::ui::CanvasGroup* group = CanvasGroup();
  return group ? group->alpha : 0.0f;
}

std::string AlphaTweenTransition::ValueText(const float& value) {
  std::ostringstream text;
  // The classic locale writes 0.5 with a point whatever the global locale is.
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

std::vector<engine::TweenHandle> AlphaTweenTransition::StartTweens(const std::optional<float>& from,
                                                                   const float& to,
                                                                   float duration) {
  // The lambdas hold a Ref they test on each call, as the group may go away while the tween runs.
  engine::Ref<engine::ui::CanvasGroup> group(CanvasGroup());
  if (!group) return {};
  auto tween = engine::Tweens::To<float>([group] { return group ? group->alpha : 0.0f; },
                                         [group](float a) {
                                           if (group) group.Get()->alpha = a;
                                         },
                                         to, duration);
  // StopAnimating finds the tween by this target.
  tween.SetTarget(group.Get());
  if (from) tween.ChangeStartValue(*from);
  return {tween};
}

void AlphaTweenTransition::OnAwake() {
  Trace(SE::B("AlphaTweenTransition") + ".OnAwake()");
  engine::ui::CanvasGroup* group = CanvasGroup();
  if (!group) return;
  // Remembered before the alpha check below, which may overwrite both flags.
  shouldBlockRayCasts = group->blocksRaycasts;
  shouldBeInteractable = group->interactable;
  if (enabled() && !IsPresentationAnimation()) {
    group->alpha = StartValue();
    DoCanvasAlphaCheck();
  }
}

void AlphaTweenTransition::DoCanvasAlphaCheck() {
  engine::ui::CanvasGroup* group = CanvasGroup();
  if (!group) return;
  // An opacity of 0.005 counts as invisible, 0.01 as visible.
  const bool visible = group->alpha >= 0.01f;
  group->blocksRaycasts = visible && shouldBlockRayCasts;
  group->interactable = visible && shouldBeInteractable;
}

void AlphaTweenTransition::StopAnimating() {
  // Killed before the value is put back, or a running tween would overwrite it; this also ends
  // tweens others started on the group.
  if (const void* target = TweenTarget()) engine::Tweens::Kill(target);
  AssignValue(StartValue());
}

void AlphaTweenTransition::ResetToEditorDefaults() {
  SetStartValue(1);
  SetEndValue(0);
}

}  // namespace Core::Gui
