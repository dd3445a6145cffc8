/*
 * Drives a graphic's colour with one tween that is set up once and then rewound, played and paused
 * for each blink. Hover events and outside requests both end in StartBlinking and StopBlinking. A
 * smooth stop only notes the wish and turns the tween back; the step callback finishes it later.
 * The direction field mirrors which way the current step runs, so it has to change together with
 * the tween.
 */
#include "player/graphic_blink_hover_effect.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "ui/panels/animation_enum_converter.h"

namespace Core {
namespace {

using Gui::Animation::AnimationEnumConverter;

const bool kRegistered = [] {
  using G = GraphicBlinkHoverEffect;
  engine::TypeRegistry::Register<GraphicBlinkHoverEffect>("Core.GraphicBlinkHoverEffect")
      .Field("mode",
             [](G& g, const nlohmann::json& j) {
               // Any number other than 1 gives BlinkOnHover, so a mode read here cannot reach the
               // throws in the hover handlers.
               g.mode = j.get<int>() == 1 ? G::BlinkHoverSetting::ConstantBlinkStopOnHover
                                          : G::BlinkHoverSetting::BlinkOnHover;
             })
      .Field("duration", &G::duration)
      .Field("isSmoothStopEnabled", &G::isSmoothStopEnabled);
  return true;
}();

}  // namespace

void GraphicBlinkHoverEffect::OnAwake() {
  if (engine::ui::Graphic* graphic = Target()) {
    originalColor_ = graphic->color();
    Configure();
  }
}

void GraphicBlinkHoverEffect::OnStart() {
  if (mode == BlinkHoverSetting::ConstantBlinkStopOnHover) StartBlinking();
}

// The tween's callbacks hold `this`, so it must not run on after the component is gone.
void GraphicBlinkHoverEffect::OnDestroy() { tween_.Kill(); }

bool GraphicBlinkHoverEffect::Configure() {
  engine::ui::Graphic* graphic = Target();
  if (!graphic) return false;
  // The tween's getter and setter test this reference on each call, since the graphic may go away
  // before the tween does.
  engine::Ref<engine::ui::Graphic> alive(graphic);
  tween_ = engine::Tweens::To<engine::Color>(
      [alive] { return alive ? alive->color() : engine::Color::White(); },
      [alive](engine::Color c) {
        if (alive) alive.Get()->SetColor(c);
      },
      blinkColor, duration);
  tween_.SetEase(AnimationEnumConverter::AsTweenEase(easing))
      .SetLoops(-1, AnimationEnumConverter::AsTweenLoopType(looping))
      .SetAutoKill(false)
      .SetTarget(graphic)
      .OnStepComplete([this] { OnStepComplete(); })
      .OnStart([this] { isBlinking_ = true; })
      .OnPlay([this] { isBlinking_ = true; })
      .OnKill([this] { isBlinking_ = false; })
      .Pause();
  isInitialized_ = true;
  return true;
}

void GraphicBlinkHoverEffect::OnHoverStart() {
  switch (mode) {
    case BlinkHoverSetting::BlinkOnHover:
      StartBlinking();
      return;
    case BlinkHoverSetting::ConstantBlinkStopOnHover:
      StopBlinking();
      return;
  }
  throw std::out_of_range("mode: " + std::to_string(static_cast<int>(mode)));
}

void GraphicBlinkHoverEffect::OnHoverEnd() {
  switch (mode) {
    case BlinkHoverSetting::BlinkOnHover:
      StopBlinking();
      return;
    case BlinkHoverSetting::ConstantBlinkStopOnHover:
      StartBlinking();
      return;
  }
  throw std::out_of_range("mode: " + std::to_string(static_cast<int>(mode)));
}

void GraphicBlinkHoverEffect::StartBlinking() {
  if (!isInitialized_ && !Configure()) return;
  if (tween_.IsPlaying()) return;
  animationDirection_ = 1;
  wantToStopBlinking_ = false;
  // A smooth stop can leave the tween facing backwards, so it is turned forwards before it is
  // rewound and played.
  if (tween_.IsBackwards()) tween_.Flip();
  tween_.Rewind(true).Play();
}

void GraphicBlinkHoverEffect::StopBlinking() {
  if (!tween_.IsPlaying()) return;
  if (!isSmoothStopEnabled) {
    RewindAndReset();
    return;
  }
  wantToStopBlinking_ = true;
  // On a step that already runs back (-1) there is nothing to turn: the end of that step does the
  // reset.
  if (animationDirection_ > 0) {
    tween_.PlayBackwards();
    animationDirection_ = -1;
  }
}

void GraphicBlinkHoverEffect::OnStepComplete() {
  if (wantToStopBlinking_ && animationDirection_ < 0) {
    RewindAndReset();
    return;
  }
  // Steps alternate 1, -1, 1. A stop wanted during the second step finds -1 at its end and resets
  // there, without reaching this line.
  animationDirection_ = -animationDirection_;
}

void GraphicBlinkHoverEffect::RewindAndReset() {
  wantToStopBlinking_ = false;
  if (tween_.IsBackwards()) tween_.Flip();
  tween_.Rewind(true).Pause();
  // The tween is paused and not killed, so the kill callback does not clear this flag. The
  // original colour is written last, over anything the rewind set.
  isBlinking_ = false;
  if (engine::ui::Graphic* graphic = Target()) graphic->SetColor(originalColor_);
}

void GraphicBlinkHoverEffect::SetBlinkingState(bool shouldBlink) {
  if (shouldBlink)
    StartBlinking();
  else
    StopBlinking();
}

void GraphicBlinkHoverEffect::ToggleBlinking() {
  // This stays true while a smooth stop is still running back, until the reset clears it.
  if (IsBlinking())
    StopBlinking();
  else
    StartBlinking();
}

}  // namespace Core
