/*
 * Checks which properties of a label change on hover and that they return. The first case runs
 * through the flag combinations; the second checks that a cross-fade tints what is drawn while the
 * label's own colour stays the same.
 */
#include "player/hover_text_settings.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "tests/support/hover_fixture.h"

namespace Core {
namespace {

using engine::Color;
using engine::ui::FontStyle;

class HoverTextSettingsTest : public testsupport::HoverTest<HoverTextSettings> {};

TEST_F(HoverTextSettingsTest, EffectsFlagsChooseWhatChangesAndComesBack) {
  struct Case {
    int effects;
    bool styleChanges;
    bool colorChanges;
  };
  // The flags are 1 for style and 2 for colour, so 3 enables both and 0 neither.
  const Case cases[] = {{3, true, true}, {0, false, false}, {1, true, false}, {2, false, true}};
  const Color blue{0, 0, 1, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effects);
    auto& canvas = testing_support::UiBuilder::Canvas();
    auto& label = testing_support::UiBuilder::Label("Label", canvas.Owner(), "Hi");
    label.SetColor(blue);
    // The label stays inactive while the component is added and set up, so its settings are in
    // place before it is activated and hovered.
    label.Owner().SetActive(false);
    effect = label.Owner().AddComponent<HoverTextSettings>();
    effect->effects = c.effects;
    label.Owner().SetActive(true);
    Enter();
    EXPECT_EQ(label.fontStyle, c.styleChanges ? FontStyle::Bold : FontStyle::Normal);
    EXPECT_EQ(label.color(), c.colorChanges ? Color(1, 0, 0, 1) : blue);
    Exit({10, 10});
    EXPECT_EQ(label.fontStyle, FontStyle::Normal);
    EXPECT_EQ(label.color(), blue);
  }
}

TEST_F(HoverTextSettingsTest, CrossFadingTintsWithoutChangingTheColour) {
  auto& canvas = testing_support::UiBuilder::Canvas();
  auto& label = testing_support::UiBuilder::Label("Label", canvas.Owner(), "Hi");
  label.Owner().SetActive(false);
  effect = label.Owner().AddComponent<HoverTextSettings>();
  effect->useCrossFadingForColor = true;
  effect->colorMultiplier = 0.5f;
  label.Owner().SetActive(true);
  const Color before = label.color();
  Enter();
  // 30 frames of 0.05 s are 1.5 s, well past the default fade of 0.85 s.
  Frames(30, 0.05f);
  EXPECT_EQ(label.color(), before);
  // The default hover red (1, 0, 0, 1) times 0.5, alpha included.
  EXPECT_EQ(label.canvasRendererColor(), Color(0.5f, 0, 0, 0.5f));
}

}  // namespace
}  // namespace Core
