/*
 * Switches a text's style and colour on hover and restores them afterwards. OnAwake records the
 * original look, and both hover callbacks pass a style and a colour to Show, which applies only
 * the parts enabled in effects.
 */
#include "player/hover_text_settings.h"

#include <algorithm>

#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  using H = HoverTextSettings;
  engine::TypeRegistry::Register<HoverTextSettings>("Core.HoverTextSettings")
      .Field("effects", &H::effects)
      .Field("hoverStyle",
             [](H& h, const nlohmann::json& j) {
               // Out-of-range numbers are pulled to the nearest end before the cast: -1 becomes 0
               // and 7 becomes 3.
               h.hoverStyle = static_cast<engine::ui::FontStyle>(std::clamp(j.get<int>(), 0, 3));
             })
      .Field("hoverColor",
             [](H& h, const nlohmann::json& j) {
               if (j.is_array() && j.size() >= 3)
                 h.hoverColor = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                                 j.size() > 3 ? j[3].get<float>() : 1.0f};
             })
      .Field("colorMultiplier", &H::colorMultiplier)
      .Field("useCrossFadingForColor", &H::useCrossFadingForColor)
      .Field("duration", &H::duration);
  return true;
}();

engine::Color Scaled(const engine::Color& c, float m) {
  // Alpha is scaled as well: (1, 0, 0, 1) times 0.5 gives (0.5, 0, 0, 0.5).
  return {c.r * m, c.g * m, c.b * m, c.a * m};
}

}  // namespace

void HoverTextSettings::OnAwake() {
  if (engine::ui::Text* text = Target()) {
    initialHoverStyle_ = text->fontStyle;
    initialColor_ = text->color();
  }
}

void HoverTextSettings::OnHoverStart() { Show(hoverStyle, hoverColor); }

void HoverTextSettings::OnHoverEnd() { Show(initialHoverStyle_, initialColor_); }

void HoverTextSettings::Show(engine::ui::FontStyle style, const engine::Color& color) {
  engine::ui::Text* text = Target();
  // Inside this class FontStyle and Color name the flags, which is why the types are written with
  // their engine namespaces.
  if (IsEffectEnabled(FontStyle)) text->fontStyle = style;
  if (!IsEffectEnabled(Color)) return;
  // Only the cross-fade uses colorMultiplier and duration; the other branch sets the colour
  // unscaled and at once.
  if (useCrossFadingForColor)
    text->CrossFadeColor(Scaled(color, colorMultiplier), duration, true, true);
  else
    text->SetColor(color);
}

}  // namespace Core
