/*
 * Checks that elements take the right row's colour when they start, and again when a row is
 * changed and the theme re-applied. The fixture builds a theme with a small table, and each test
 * adds graphics with a themed element beside them. A frame must run before the colours are
 * compared, because elements register and colour themselves in Start.
 */
#include "ui/panels/theme.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/ui_test_scene.h"

namespace Core::Gui::Theme {
namespace {

using engine::Color;
using testing_support::UiBuilder;

class ThemeTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    theme = engine::SceneObject::Create("Theme")->AddComponent<Theme>();
    // Holds two accent rows, so a lookup that took the last match would give green instead of
    // kAccent.
    theme->elements = {{ThemeElementType::AccentColor, kAccent},
                       {ThemeElementType::TextColor, kText},
                       {ThemeElementType::AccentColor, Color(0, 1, 0, 1)},  // the first row wins
                       {ThemeElementType::StarColor, kStar}};
  }
  // Builds a graphic of the given kind with a themed element on the same object, which is where
  // the element looks for it.
  template <class G>
  G& Themed(ThemeElementType type, const std::string& name) {
    auto& rect = UiBuilder::Rect(name, UiBuilder::Canvas().Owner());
    G* graphic = rect.Owner().AddComponent<G>();
    // Grey is in no row of the table, so a graphic that still has it was not touched by the theme.
    graphic->SetColor(kOwn);
    // The type is set before any frame runs, because Start reads it to choose the row.
    rect.Owner().AddComponent<ThemedElement>()->themeType = type;
    return *graphic;
  }

  const Color kAccent{1, 0.5f, 0, 1};
  const Color kText{0.1f, 0.1f, 0.1f, 1};
  const Color kStar{1, 1, 0, 1};
  const Color kOwn{0.5f, 0.5f, 0.5f, 1};
  Theme* theme = nullptr;
};

TEST_F(ThemeTest, ElementsTakeTheirRowsColourByTheKindOfGraphicTheirTypeWants) {
  struct Case {
    ThemeElementType type;
    bool text;  // the graphic is a text (else an image)
    Color expected;
  };
  // The unchanged cases stop at different points: an image with TextColor has a row but no text to
  // colour, while BannerColor and 40 find no row at all.
  const Case cases[] = {
      {ThemeElementType::AccentColor, false, Color(1, 0.5f, 0, 1)},
      {ThemeElementType::AccentColor, true, Color(1, 0.5f, 0, 1)},  // any graphic
      {ThemeElementType::TextColor, true, Color(0.1f, 0.1f, 0.1f, 1)},
      {ThemeElementType::TextColor, false, Color(0.5f, 0.5f, 0.5f, 1)},  // an image: unchanged
      {ThemeElementType::StarColor, false, Color(1, 1, 0, 1)},
      {ThemeElementType::StarColor, true, Color(0.5f, 0.5f, 0.5f, 1)},     // a text: unchanged
      {ThemeElementType::BannerColor, false, Color(0.5f, 0.5f, 0.5f, 1)},  // no row
      {static_cast<ThemeElementType>(40), false, Color(0.5f, 0.5f, 0.5f, 1)},
  };
  std::vector<engine::ui::Graphic*> graphics;
  for (const Case& c : cases) {
    if (c.text) {
      graphics.push_back(&Themed<engine::ui::Text>(c.type, "T"));
    } else {
      graphics.push_back(&Themed<engine::ui::Image>(c.type, "I"));
    }
  }
  Frames(1);  // the elements start: they register and colour themselves
  // All eight register, including those that end up uncoloured, since registration does not depend
  // on finding a row.
  EXPECT_EQ(theme->RegisteredCount(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(graphics[i]->color(), cases[i].expected) << i;
}

TEST_F(ThemeTest, ChangingTheAccentRowRecoloursEveryLiveAccentElementAndNoOther) {
  auto& accentA = Themed<engine::ui::Image>(ThemeElementType::AccentColor, "A");
  auto& accentB = Themed<engine::ui::Image>(ThemeElementType::AccentColor, "B");
  auto& gone = Themed<engine::ui::Image>(ThemeElementType::AccentColor, "Gone");
  auto& text = Themed<engine::ui::Text>(ThemeElementType::TextColor, "Text");
  Frames(1);
  // The theme's register still holds an entry for this element, so the later UpdateTheme has to
  // skip it.
  engine::Destroy(&gone.Owner());
  Frames(1);
  ElementTypeTheme* accent = theme->GetElement(ThemeElementType::AccentColor);
  ASSERT_NE(accent, nullptr);
  // Writes through the pointer into the theme's own table; nothing on screen changes until
  // UpdateTheme is called.
  accent->color = Color(0, 0, 1, 1);
  theme->UpdateTheme();
  EXPECT_EQ(accentA.color(), Color(0, 0, 1, 1));
  EXPECT_EQ(accentB.color(), Color(0, 0, 1, 1));
  EXPECT_EQ(text.color(), kText) << "other elements keep their own rows' colours";
  EXPECT_EQ(theme->GetElement(ThemeElementType::HamburgerBarColor), nullptr);
}

}  // namespace
}  // namespace Core::Gui::Theme
