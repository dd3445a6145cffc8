/*
 * Animates a graphic's colour by supplying the colour-specific parts of the transition base class:
 * reading, writing, printing and tweening a value. Start and end colours come from scene data
 * through the registered fields, and a copy taken at wake-up lets them be restored later. Reads
 * and writes all look the graphic up afresh, and without one they do nothing or give transparent
 * black.
 */
#include "ui/panels/graphic_color_transition_animation.h"

#include <cstdio>

#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace Core::Gui {

namespace {

// Anything but an array of three or more gives transparent black. A missing alpha means opaque:
// [1, 0.5, 0] becomes (1, 0.5, 0, 1).
engine::Color ColorOf(const nlohmann::json& v) {
  if (!v.is_array() || v.size() < 3) return engine::Color(0, 0, 0, 0);
  return engine::Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                       v.size() > 3 ? v[3].get<float>() : 1.0f);
}

// The constant exists so that the lambda runs, and registers the type, during static
// initialisation.
const bool kRegistered = [] {
  using G = GraphicColorTransitionAnimation;
  auto builder = engine::TypeRegistry::Register<G>("Core.Gui.GraphicColorTransitionAnimation");
  G::RegisterFields(builder);
  builder.Field("_startValue", [](G& t, const nlohmann::json& v) { t._startValue = ColorOf(v); })
      .Field("_endValue", [](G& t, const nlohmann::json& v) { t._endValue = ColorOf(v); });
  return true;
}();

}  // namespace

// An assigned graphic wins over the one on this object. The result may be null, so callers check
// it.
engine::ui::Graphic* GraphicColorTransitionAnimation::Graphic() {
  if (graphic) return graphic.Get();
  return Owner().GetComponent<engine::ui::Graphic>();
}

void GraphicColorTransitionAnimation::AssignValue(const engine::Color& value) {
  if (engine::ui::Graphic* g = Graphic()) g->SetColor(value);
}

engine::Color GraphicColorTransitionAnimation::GetValue() {
  engine::ui::Graphic* g = Graphic();
  return g ? g->color() : engine::Color(0, 0, 0, 0);
}

std::string GraphicColorTransitionAnimation::ValueText(const engine::Color& value) {
  // Components from 0 to 1 take 32 characters; longer text is cut to fit the buffer.
  char text[64];
  std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", value.r, value.g, value.b,
                value.a);
  return text;
}

std::vector<engine::TweenHandle> GraphicColorTransitionAnimation::StartTweens(
    const std::optional<engine::Color>& from, const engine::Color& to, float duration) {
  engine::ui::Graphic* target = Graphic();
  if (!target) return {};
  // Read and written through the transition, so a graphic replaced meanwhile is followed.
  engine::Ref<GraphicColorTransitionAnimation> self(this);
  auto tween = engine::Tweens::To<engine::Color>(
      [self] { return self ? self.Get()->GetValue() : engine::Color(0, 0, 0, 0); },
      [self](engine::Color c) {
        if (self) self.Get()->AssignValue(c);
      },
      to, duration);
  // StopAnimating() kills by this same pointer while the graphic is unchanged.
  tween.SetTarget(target);
  // Without a start value the tween sets out from the graphic's present colour.
  if (from) tween.ChangeStartValue(*from);
  return {tween};
}

void GraphicColorTransitionAnimation::OnAwake() {
  startValueCached = StartValue();
  endValueCached = EndValue();
}

void GraphicColorTransitionAnimation::ResetColors() {
  SetStartValue(startValueCached);
  SetEndValue(endValueCached);
  if (auto* image = Owner().GetComponent<engine::ui::Image>()) image->SetColor(endValueCached);
}

void GraphicColorTransitionAnimation::StopAnimating() {
  // The kill comes first, since a tween still running would overwrite the start colour on its next
  // step.
  if (const void* target = TweenTarget()) engine::Tweens::Kill(target);
  AssignValue(StartValue());
}

}  // namespace Core::Gui
