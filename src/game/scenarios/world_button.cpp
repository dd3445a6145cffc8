#include "game/scenarios/world_button.h"

#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"

namespace {
engine::ui::CanvasGroup* GroupOf(const engine::Component& button) {
  return button.HasOwner() ? button.Owner().GetComponent<engine::ui::CanvasGroup>() : nullptr;
}
}  // namespace

float WorldButton::Alpha() const {
  const engine::ui::CanvasGroup* group = GroupOf(*this);
  return group ? group->alpha : 0.0f;
}

void WorldButton::SetAlpha(float alpha) {
  if (engine::ui::CanvasGroup* group = GroupOf(*this)) group->alpha = alpha;
}

void WorldButton::Awake() {
  SetAlpha(0);
  // One fade kept for the button's life, played forwards to show and backwards to hide.
  colorTween_ = engine::Tweens::To<float>([this] { return Alpha(); },
                                          [this](float a) { SetAlpha(a); }, 1.0f, kFadeSeconds);
  colorTween_.From(0.0f).SetAutoKill(false).Pause();
}

void WorldButton::OnDestroy() { colorTween_.Kill(); }

void WorldButton::ShowButton() {
  if (isVisible_) return;
  isVisible_ = true;
  hasBeenClicked_ = false;
  colorTween_.Restart();
}

void WorldButton::HideButton() {
  if (!isVisible_) return;
  isVisible_ = false;
  colorTween_.PlayBackwards();
}
