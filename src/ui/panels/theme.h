#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "foundation/highlander.h"

namespace Core::Gui::Theme {

// The named colours a user interface can be coloured from.
enum class ThemeElementType : std::int32_t {
  PrimaryColor = 0,
  PrimaryContentColor = 1,
  SecondaryColor = 2,
  SecondaryContentColor = 3,
  AccentColor = 4,
  AccentContentColor = 5,
  TextColor = 6,
  LightTextColor = 7,
  BannerColor = 8,
  HeaderColor = 9,
  StarColor = 10,
  BottomBarColor = 11,
  HamburgerBarColor = 12,
};

// One row of the theme's table.
class ElementTypeTheme {
 public:
  ThemeElementType type = ThemeElementType::PrimaryColor;
  engine::Color color{1, 1, 1, 1};
};

class ThemedElement;

// The scene's table of named colours and the register of the elements coloured from it; a
// company's branding changes a row and re-applies the theme.
class Theme : public Utilities::Highlander<Theme> {
 public:
  // The table; a type may appear more than once, the first row wins.
  std::vector<ElementTypeTheme> elements;

  // The first row of that type, or null. Changing its colour changes the theme.
  ElementTypeTheme* GetElement(ThemeElementType type);
  void RegisterElement(ThemedElement* element);
  // Applies every registered element that still exists, in registration order.
  void UpdateTheme();
  std::size_t RegisteredCount() const { return allElements.size(); }

 private:
  std::vector<engine::Ref<ThemedElement>> allElements;
};

// A UI element that takes one colour of the theme: a text for the text and header colours, an
// image for the star colour, any graphic for the rest.
class ThemedElement : public engine::Component {
 public:
  ThemeElementType themeType = ThemeElementType::PrimaryColor;

  virtual void UpdateTheme();
  void Start() override;
};

}  // namespace Core::Gui::Theme
