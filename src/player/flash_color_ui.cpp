/*
 * Blinks the graphic on the same object from a single recorded colour: Start takes it, Update
 * writes curve values over it and ending a blink writes it back. The graphic is looked up at each
 * use, so none is held between frames.
 */
#include "player/flash_color_ui.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "player/flash_channels.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  RegisterFlashFields(engine::TypeRegistry::Register<FlashColorUi>("FlashColorUi"))
      .Field("loop", &FlashColorUi::loop);
  return true;
}();

}  // namespace

void FlashColorUi::Start() {
  if (blinkFromStart) shouldBlink = true;
  if (auto* graphic = Owner().GetComponent<engine::ui::Graphic>()) baseColor = graphic->color();
}

void FlashColorUi::Blink(bool blink) {
  shouldBlink = blink;
  if (blink) {
    lastReset = static_cast<float>(engine::Time::time());
    return;
  }
  if (auto* graphic = Owner().GetComponent<engine::ui::Graphic>()) graphic->SetColor(baseColor);
}

void FlashColorUi::Update() {
  if (!shouldBlink) return;
  const float now = static_cast<float>(engine::Time::time());
  if (now - lastReset > kPeriod) {
    if (!loop) {
      // Ending through Blink restores the base colour, and the return keeps this frame from
      // writing a curve value over it.
      Blink(false);
      return;
    }
    lastReset = now;
  }
  auto* graphic = Owner().GetComponent<engine::ui::Graphic>();
  // The check comes after the period's end, so a blink without a loop runs out even when there is
  // no graphic.
  if (!graphic) return;
  const float v = blinkCurve.Evaluate(now - lastReset);
  graphic->SetColor(FlashChannels(baseColor, v, flashR, flashG, flashB, baseColor.a));
}

}  // namespace Core
