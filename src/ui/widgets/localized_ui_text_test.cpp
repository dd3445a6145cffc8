/*
 * Checks the localized text and image components against a small table with one token in two
 * languages. Each test starts from a freshly initialised Texts, since that table is shared by the
 * whole process. Some tests drive a component through SetToken alone, while those about language
 * changes first run a frame so that the component starts and registers.
 */
#include "ui/widgets/localized_ui_text.h"

#include <gtest/gtest.h>

#include "engine/core/culture.h"
#include "engine/ui/image.h"
#include "foundation/texts.h"
#include "tests/support/ui_test_scene.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;
using Utilities::Texts;

class LocalizedUiTextTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Texts::Reset();
    Texts::Initialize("english",
                      std::string("<Texts><Text k=\"greeting\"><english>good morning</english>"
                                  "<norwegian>god morgen</norwegian></Text></Texts>"));
  }
  void TearDown() override {
    Texts::Reset();
    engine::Culture::SetCurrent("en-US");
    UiTest::TearDown();
  }
  LocalizedUIText& Make(const std::string& shown = {}) {
    engine::ui::Text& text = UiBuilder::Label("Label", UiBuilder::Canvas().Owner(), shown);
    return *text.Owner().AddComponent<LocalizedUIText>();
  }
};

TEST_F(LocalizedUiTextTest, TheTokenIsShownFormattedAndCased) {
  struct Case {
    const char* label;
    std::string format;
    bool upper, lower, first;
    std::string shown;
  } cases[] = {
      {"plain", "", false, false, false, "good morning"},
      {"with a prefix", "Now: {0}", false, false, false, "Now: good morning"},
      {"upper wins over lower", "", true, true, false, "GOOD MORNING"},
      {"first letter only", "", false, false, true, "Good morning"},
      {"malformed format falls back", "{0", false, false, false, "good morning"},
  };
  // Each case gets its own label, so no formatting or casing carries over from the case before.
  for (const Case& c : cases) {
    LocalizedUIText& text = Make();
    text.formatString = c.format;
    text.toUpper = c.upper;
    text.toLower = c.lower;
    text.upperCaseFirstCharacter = c.first;
    // The settings must be in place first, because SetToken localizes immediately and no frame
    // follows.
    text.SetToken("greeting");
    EXPECT_EQ(text.Text(), c.shown) << c.label;
  }
}

TEST_F(LocalizedUiTextTest, ASceneTextCanBeItsOwnTokenAndFollowsTheLanguage) {
  LocalizedUIText& text = Make("  Greeting ");
  // Set before the first frame, since the shown text is taken as the token only at start, trimmed
  // and in lower case.
  text.useTextAsToken = true;
  Frames(1);  // first frame: takes the token and localises
  EXPECT_EQ(text.token, "greeting");
  EXPECT_EQ(text.Text(), "good morning");
  // No frame runs before the check: the language change itself calls Localize on the registered
  // component.
  Texts::Instance().SetLanguage("norwegian", false);
  EXPECT_EQ(text.Text(), "god morgen");

  // An unknown token is shown as it is, which makes a missing translation visible on screen.
  LocalizedUIText& missing = Make();
  missing.SetToken("no_such_token");
  EXPECT_EQ(missing.Text(), "no_such_token");
}

TEST_F(LocalizedUiTextTest, AnImageTakesTheSpriteOfTheExactLanguage) {
  engine::ui::Image& image = UiBuilder::Image("Flag", UiBuilder::Canvas().Owner());
  auto* localized = image.Owner().AddComponent<LocalizedUiImage>();
  auto english = std::make_shared<engine::Sprite>();
  auto norwegian = std::make_shared<engine::Sprite>();
  localized->localizedImages = {
      {"English", nullptr}, {"english", english}, {"norwegian", norwegian}};
  Frames(1);
  EXPECT_EQ(image.sprite(), nullptr);  // nothing until the language changes
  // The loop passes over the two entries that do not match and takes the third.
  Texts::Instance().SetLanguage("norwegian", false);
  EXPECT_EQ(image.sprite().get(), norwegian.get());
}

}  // namespace
}  // namespace Core::Gui
