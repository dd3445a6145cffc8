#include "player/flash_color_ui.h"

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  // "blinkCurve": [[time, value], ...], straight between the keys.
  engine::TypeRegistry::Register<FlashColorUi>("FlashColorUi")
      .Field("blinkCurve",
             [](FlashColorUi& f, const nlohmann::json& v) {
               std::vector<engine::Keyframe> keys;
               if (v.is_array()) {
                 for (const auto& k : v) {
                   if (k.is_array() && k.size() >= 2 && k[0].is_number() && k[1].is_number())
                     keys.emplace_back(k[0].get<float>(), k[1].get<float>());
                 }
               }
               f.blinkCurve = engine::AnimationCurve(std::move(keys));
             })
      .Field("flashR", &FlashColorUi::flashR)
      .Field("flashG", &FlashColorUi::flashG)
      .Field("flashB", &FlashColorUi::flashB)
      .Field("blinkFromStart", &FlashColorUi::blinkFromStart)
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
      Blink(false);
      return;
    }
    lastReset = now;
  }
  auto* graphic = Owner().GetComponent<engine::ui::Graphic>();
  if (!graphic) return;
  const float v = blinkCurve.Evaluate(now - lastReset);
  graphic->SetColor(engine::Color(flashR ? v : baseColor.r, flashG ? v : baseColor.g,
                                  flashB ? v : baseColor.b, baseColor.a));
}

}  // namespace Core
