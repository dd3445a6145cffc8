/*
 * Builds a tween whose getter and setter reach the group through a reference that is checked on
 * use, so a step after the group is gone writes nothing.
 */
#include "game/shell/canvas_group_fade.h"

#include "engine/core/object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"

engine::TweenerHandle<float> FadeCanvasGroup(engine::ui::CanvasGroup& group, float alpha,
                                             float seconds) {
  engine::Ref<engine::ui::CanvasGroup> target(&group);
  auto tween = engine::Tweens::To<float>([target] { return target ? target->alpha : 0.0f; },
                                         [target](float value) {
                                           if (auto* g = target.Get()) g->alpha = value;
                                         },
                                         alpha, seconds);
  // Naming the group as target ties the tween's life to it.
  tween.SetTarget(&group);
  return tween;
}
