/*
 * Registers the component's scene fields and paints its two targets. Scene loading fills the
 * references and colours through the registered setters, Start applies ToggleOnAtStart, and later
 * Toggle calls repaint from the same four colours.
 */
#include "game/shell/color_swapper.h"

#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shell/scene_fields.h"

namespace {

using S = ColorSwapper;

const bool kRegistered = [] {
  using J = nlohmann::json;
  // Makes a setter from a pointer to a colour member, so the four colour fields share one JSON
  // conversion.
  auto color = [](engine::Color S::*member) {
    return [member](S& s, const J& v) { s.*member = SceneFields::ColorOf(v); };
  };
  engine::TypeRegistry::Register<S>("ColorSwapper")
      .Field("ToggleOnAtStart", &S::ToggleOnAtStart)
      .Field(
          "background",
          [](S& s, const J& v) { s.background = SceneFields::ComponentOf<engine::ui::Image>(v); })
      .Field("text",
             [](S& s, const J& v) { s.text = SceneFields::ComponentOf<engine::ui::Text>(v); })
      .Field("backgroundColorOn", color(&S::backgroundColorOn))
      .Field("textColorOn", color(&S::textColorOn))
      .Field("backgroundColorOff", color(&S::backgroundColorOff))
      .Field("textColorOff", color(&S::textColorOff));
  return true;
}();

}  // namespace

void ColorSwapper::Toggle(bool on) {
  // Each target is checked by itself, so the text still changes when the image is missing.
  if (auto* image = background.Get()) image->SetColor(on ? backgroundColorOn : backgroundColorOff);
  if (auto* label = text.Get()) label->SetColor(on ? textColorOn : textColorOff);
}
