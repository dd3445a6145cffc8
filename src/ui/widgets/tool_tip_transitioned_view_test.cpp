/*
 * Runs a real fade on a prompt with one button and checks when input and visibility change. The
 * fixture wires the prompt to a transition controller, and the tests step frames to carry the
 * animation to its end.
 */
#include "ui/widgets/tool_tip_transitioned_view.h"

#include <gtest/gtest.h>

#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/alpha_tween_transition.h"
#include "ui/panels/transition_animation_controller.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

class PromptViewModelTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject& object = UiBuilder::Rect("Prompt", UiBuilder::Canvas().Owner()).Owner();
    // The object stays inactive while its parts are added and is activated last, so the prompt
    // starts up with its controller, fade and button in place.
    object.SetActive(false);
    object.AddComponent<engine::ui::CanvasGroup>();
    auto* fade = object.AddComponent<AlphaTweenTransition>();
    fade->ResetToEditorDefaults();
    fade->_loopCount = 1;
    auto* controller = object.AddComponent<TransitionAnimationController>();
    controller->transitionAnimations = {fade};
    ok = &UiBuilder::Button("Ok", object, "Ok");
    prompt = object.AddComponent<PromptViewModel>();
    prompt->button = ok;
    object.SetActive(true);
  }
  void TearDown() override {
    // Tweens are shared by all tests in the process; clearing them before the scene goes keeps a
    // running fade from reaching into the next test.
    engine::Tweens::Reset();
    UiTest::TearDown();
  }
  PromptViewModel* prompt = nullptr;
  engine::ui::Button* ok = nullptr;
};

TEST_F(PromptViewModelTest, TheButtonTakesInputOnlyOnceThePromptIsFullyShown) {
  prompt->Show();
  EXPECT_EQ(prompt->ButtonText(), "Ok");
  EXPECT_FALSE(ok->interactable());
  EXPECT_FALSE(prompt->IsVisible());
  // 60 frames of 1/60 second give the fade one second to finish. Before that the prompt counts as
  // neither visible nor clickable.
  Frames(60, 1.0f / 60);
  EXPECT_TRUE(prompt->IsVisible());
  EXPECT_TRUE(ok->interactable());
  prompt->Hide();
  EXPECT_FALSE(ok->interactable());
  Frames(60, 1.0f / 60);
  EXPECT_FALSE(prompt->IsVisible());
}

TEST_F(PromptViewModelTest, ACaptionSetBeforeShowingStaysAndArrowsAreRefused) {
  // A caption that is not empty keeps Show from filling in the default "Ok".
  prompt->SetButtonText("Continue");
  prompt->Show();
  EXPECT_EQ(prompt->ButtonText(), "Continue");
  EXPECT_THROW(prompt->SetToolTipArrowActive(true), std::logic_error);
}

}  // namespace
}  // namespace Core::Gui
