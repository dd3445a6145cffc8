/*
 * Steps the feedback box and its two-state panel through frames of 1/60 s and checks when a text
 * hides, how a second text replaces the first, and that the default colour returns. Each test
 * starts from the view built in SetUp.
 */
#include "ui/widgets/feedback_panel.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "tests/support/conversation_view_fixture.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/two_state_panel.h"

namespace Core::Gui {
namespace {

using State = PanelSupervision::TransitionState;

class FeedbackPanelTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    v = testsupport::ConversationView<PanelSupervision::TwoStatePanel>::Build();
    panel = v.feedback->GetComponent<PanelSupervision::TwoStatePanel>();
    panel->Init();
    v.InitSubScripts();
  }
  testsupport::ConversationView<PanelSupervision::TwoStatePanel> v;
  PanelSupervision::TwoStatePanel* panel = nullptr;
};

TEST_F(FeedbackPanelTest, ABoxHidesWhenItsTimeAndBothTransitionsArePast) {
  const double start = engine::Time::time();
  v.feedback->ShowFeedback("Well done", 10, "");
  EXPECT_TRUE(v.feedback->IsVisible());
  EXPECT_EQ(v.feedbackText->text(), "Well done");
  // 10 s of reading plus two transitions of 0.375 s each.
  EXPECT_FLOAT_EQ(v.feedback->HideFeedbackTime(), static_cast<float>(start) + 10.75f);
  Frames(10 * 60 + 40, 1.0f / 60);  // 10.67 s
  EXPECT_TRUE(v.feedback->IsVisible());
  // 650 frames make about 10.83 s, past the 10.75 s limit but only some 0.08 s into the hide, so
  // the panel is still in transition.
  Frames(10, 1.0f / 60);
  EXPECT_FALSE(v.feedback->IsVisible());
  EXPECT_EQ(panel->State(), State::HideTransition);
}

TEST_F(FeedbackPanelTest, ANewTextWaitsForTheOldOneToHideAndKeepsItsOwnClock) {
  v.feedback->ShowFeedback("A", 10, "");
  Frames(30, 1.0f / 60);
  v.feedback->ShowFeedback("B", 10, "", engine::Color::Red());
  // The flag drops as soon as the hide starts, while the label still holds the old text.
  EXPECT_FALSE(v.feedback->IsVisible());
  EXPECT_EQ(v.feedbackText->text(), "A");
  Frames(30, 1.0f / 60);  // the hide completes
  EXPECT_TRUE(v.feedback->IsVisible());
  EXPECT_EQ(v.feedbackText->text(), "B");
  EXPECT_EQ(v.feedback->Color(), engine::Color::Red());
}

TEST_F(FeedbackPanelTest, TheShowingTextAskedAgainHidesAndStaysHidden) {
  v.feedback->ShowFeedback("Same", 10, "", engine::Color::Green());
  Frames(30, 1.0f / 60);
  v.feedback->ShowFeedback("Same", 10, "");
  Frames(60, 1.0f / 60);
  // The pending text equals the written one, so the finished hide restores the white default
  // instead of showing it again.
  EXPECT_FALSE(v.feedback->IsVisible());
  EXPECT_EQ(panel->State(), State::Hidden);
  EXPECT_EQ(v.feedback->Color(), engine::Color::White());
}

}  // namespace
}  // namespace Core::Gui
