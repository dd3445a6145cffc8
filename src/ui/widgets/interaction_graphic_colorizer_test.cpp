/*
 * Checks the colours that the single and the toggle colorizer put on a real image, read back from
 * its canvas renderer. The fixture supplies a colour block with a distinct colour for each state
 * and an empty pointer event. The tests call the pointer handlers directly, and let a frame pass
 * where a change is found by polling.
 */
#include "ui/widgets/interaction_graphic_colorizer.h"

#include <gtest/gtest.h>

#include "engine/ui/event_data.h"
#include "tests/support/ui_test_scene.h"
#include "ui/widgets/interaction_toggle_colorizer.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

class InteractionColorizerTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    colors.normalColor = engine::Color(1, 1, 1, 1);
    colors.pressedColor = engine::Color(0.5f, 0.5f, 0.5f, 1);
    colors.disabledColor = engine::Color(0.2f, 0.2f, 0.2f, 1);
    colors.highlightedColor = engine::Color(0, 1, 0, 1);
    // With no fade time, a transition that is not instant also reaches its colour without waiting,
    // so the checks can follow the calls directly.
    colors.fadeDuration = 0;
  }
  engine::ui::ColorBlock colors;
  engine::ui::PointerEventData pointer;
};

TEST_F(InteractionColorizerTest, APressShowsPressedUnlessTheSelectableRefusesInput) {
  engine::ui::Button& button = UiBuilder::Button("Button", UiBuilder::Canvas().Owner(), "Go");
  // Switches off the button's own tinting, which would otherwise work on the same image and blur
  // what the colorizer did.
  button.transition = engine::ui::Selectable::Transition::None;
  auto& graphic = *button.Owner().GetComponent<engine::ui::Image>();
  auto* colorizer = button.Owner().AddComponent<InteractionGraphicColorizer>();
  auto data = std::make_shared<InteractionGraphicColorizer::Data>();
  data->targetGraphic = &graphic;
  data->colors = colors;
  colorizer->SetData(data);
  colorizer->SetTargetSelectable(&button);

  colorizer->OnPointerDown(pointer);
  EXPECT_EQ(graphic.canvasRendererColor(), colors.pressedColor);
  colorizer->OnPointerUp(pointer);
  EXPECT_EQ(graphic.canvasRendererColor(), colors.normalColor);

  button.SetInteractable(false);
  Frames(1);  // the per-frame check sees the change
  EXPECT_EQ(graphic.canvasRendererColor(), colors.disabledColor);
  // The press must leave the disabled colour in place, as OnPointerDown returns early for a
  // refusing selectable.
  colorizer->OnPointerDown(pointer);
  EXPECT_EQ(graphic.canvasRendererColor(), colors.disabledColor);
  button.SetInteractable(true);
  Frames(1);
  EXPECT_EQ(graphic.canvasRendererColor(), colors.normalColor);
}

TEST_F(InteractionColorizerTest, HoverCannotBeSwitchedOn) {
  auto* colorizer = UiBuilder::Image("Image", UiBuilder::Canvas().Owner())
                        .Owner()
                        .AddComponent<InteractionGraphicColorizer>();
  colorizer->SetHoverEnabled(true);
  EXPECT_FALSE(colorizer->HoverEnabled());
  // The first message comes from the component and the second from its record, so together they
  // show that the call was passed on.
  EXPECT_TRUE(log.Contains("Hover is not supported on a touch-only platorm"));
  EXPECT_TRUE(log.Contains("Hover is not supported on touch platforms"));
}

TEST_F(InteractionColorizerTest, AToggleThatIsOnShowsItsOwnColourAndIgnoresPresses) {
  engine::ui::Toggle& toggle =
      UiBuilder::Toggle("Toggle", UiBuilder::Canvas().Owner(), "Sound", true);
  toggle.transition = engine::ui::Selectable::Transition::None;
  auto& graphic = *toggle.Owner().GetComponent<engine::ui::Image>();
  auto* colorizer = toggle.Owner().AddComponent<InteractionToggleColorizer>();
  // Enabling is what subscribes to the toggle and applies the first colour, so the component is
  // off while its toggle, targets and colours are set.
  colorizer->SetEnabled(false);
  colorizer->toggle = &toggle;
  colorizer->graphicTargets = {&graphic};
  colorizer->SetColors(colors);
  colorizer->SetEnabled(true);
  const engine::Color on = colorizer->OnColor();
  EXPECT_EQ(graphic.canvasRendererColor(), on);
  colorizer->OnPointerDown(pointer);
  EXPECT_EQ(graphic.canvasRendererColor(), on);

  toggle.SetInteractable(false);
  // This colorizer does not poll the toggle, so a changed interactable state shows only at the
  // next transition, made here by hand. Normal is passed, but the on colour still wins, at half
  // its alpha.
  colorizer->DoStateTransition(InteractionGraphicColorizerBase::SelectionState::Normal, true);
  EXPECT_FLOAT_EQ(graphic.canvasRendererColor().a, on.a * 0.5f);

  toggle.SetInteractable(true);
  // Raises the toggle's value change, which reaches the colorizer through its subscription.
  toggle.SetIsOn(false);  // pointer outside: the normal colour
  Frames(1);
  EXPECT_EQ(graphic.canvasRendererColor(), colors.normalColor);
}

}  // namespace
}  // namespace Core::Gui
