/*
 * Colours UI elements from a table of named colours that scene data fills. An element that starts
 * adds itself to the theme's register and colours itself once; re-applying the theme later runs
 * that same step for the registered elements. The step looks up the element's type in the table,
 * then sets the row's colour on the kind of graphic that type calls for.
 */
#include "ui/panels/theme.h"

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Core::Gui::Theme {
namespace {

engine::Color ColorOf(const nlohmann::json& v) {
  // A value that is not an array, or has fewer than three entries, gives opaque white; [1, 0.5, 0]
  // gives orange with alpha 1.
  if (!v.is_array() || v.size() < 3) return engine::Color(1, 1, 1, 1);
  return engine::Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                       v.size() > 3 ? v[3].get<float>() : 1.0f);
}

const bool kRegistered = [] {
  // "elements": [{"type": 4, "color": [r, g, b, a]}, ...]
  engine::TypeRegistry::Register<Theme>("Core.Gui.Theme.Theme")
      .Field("elements", [](Theme& theme, const nlohmann::json& v) {
        // Clearing comes before the check, so a value that is not an array leaves an empty table
        // rather than the old rows.
        theme.elements.clear();
        if (!v.is_array()) return;
        for (const auto& row : v) {
          ElementTypeTheme element;
          // A row without a type counts as 0, PrimaryColor. A number outside the enum is kept and
          // matches only elements holding the same number.
          element.type = static_cast<ThemeElementType>(row.value("type", 0));
          if (auto it = row.find("color"); it != row.end()) element.color = ColorOf(*it);
          theme.elements.push_back(element);
        }
      });
  engine::TypeRegistry::Register<ThemedElement>("Core.Gui.Theme.ThemedElement")
      .Field("themeType", [](ThemedElement& e, const nlohmann::json& v) {
        e.themeType = static_cast<ThemeElementType>(v.get<int>());
      });
  return true;
}();

}  // namespace

// The result points into the vector, so it must not be kept across adding, removing or reloading
// rows.
ElementTypeTheme* Theme::GetElement(ThemeElementType type) {
  for (ElementTypeTheme& row : elements) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

// The entry outlives its element: UpdateTheme passes over it, but RegisteredCount still includes
// it.
void Theme::RegisterElement(ThemedElement* element) { allElements.emplace_back(element); }

void Theme::UpdateTheme() {
  // A snapshot: an element may register another while it applies its colour.
  const std::vector<engine::Ref<ThemedElement>> registered = allElements;
  for (const engine::Ref<ThemedElement>& element : registered) {
    if (element) element.Get()->UpdateTheme();
  }
}

void ThemedElement::Start() {
  Theme& theme = Theme::Instance();
  theme.RegisterElement(this);
  UpdateTheme();
}

void ThemedElement::UpdateTheme() {
  const ElementTypeTheme* row = Theme::Instance().GetElement(themeType);
  if (!row) return;
  // Stays null for a type outside the switch or when the wanted graphic is absent, and the object
  // then keeps its colour.
  engine::ui::Graphic* graphic = nullptr;
  switch (themeType) {
    case ThemeElementType::TextColor:
    case ThemeElementType::LightTextColor:
    case ThemeElementType::HeaderColor:
      graphic = Owner().GetComponent<engine::ui::Text>();
      break;
    case ThemeElementType::StarColor:
      graphic = Owner().GetComponent<engine::ui::Image>();
      break;
    case ThemeElementType::PrimaryColor:
    case ThemeElementType::PrimaryContentColor:
    case ThemeElementType::SecondaryColor:
    case ThemeElementType::SecondaryContentColor:
    case ThemeElementType::AccentColor:
    case ThemeElementType::AccentContentColor:
    case ThemeElementType::BannerColor:
    case ThemeElementType::BottomBarColor:
    case ThemeElementType::HamburgerBarColor:
      graphic = Owner().GetComponent<engine::ui::Graphic>();
      break;
  }
  if (graphic) graphic->SetColor(row->color);
}

}  // namespace Core::Gui::Theme
