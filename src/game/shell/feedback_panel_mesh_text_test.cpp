/*
 * Builds a feedback box with title, text and label, and compares what the box shows with what the
 * label shows. One test covers the title and colour that are dropped, the other a second text that
 * arrives while the first is still showing.
 */
#include "game/shell/feedback_panel_mesh_text.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/two_state_panel.h"

namespace Tolvan::Pilot {
namespace {

using testing_support::UiBuilder;

class FeedbackPanelMeshTextTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject& object =
        UiBuilder::Rect("FeedbackPanel", UiBuilder::Canvas().Owner()).Owner();
    auto* panel = object.AddComponent<Core::Gui::PanelSupervision::TwoStatePanel>();
    title = &UiBuilder::Label("Title", object, "");
    text = &UiBuilder::Label("Text", object, "");
    label = engine::SceneObject::CreateChild("Label", object)->AddComponent<engine::TextMesh>();
    feedback = object.AddComponent<FeedbackPanelMeshText>();
    feedback->feedBackTitleText = title;
    feedback->feedbackText = text;
    feedback->textMesh = label;
    // The references are set before either Init call, and the panel is initialised before the
    // feedback component.
    panel->Init();
    feedback->Init();
  }

  FeedbackPanelMeshText* feedback = nullptr;
  engine::ui::Text* title = nullptr;
  engine::ui::Text* text = nullptr;
  engine::TextMesh* label = nullptr;
};

TEST_F(FeedbackPanelMeshTextTest, ShowsWithoutTitleInTheDefaultColourAndOnTheLabel) {
  // Taken before the call, so the later check shows that the red passed in had no effect.
  const engine::Color standard = feedback->Color();
  feedback->ShowFeedback("Good call", 5, "Well done", engine::Color::Red());
  EXPECT_TRUE(feedback->IsVisible());
  EXPECT_EQ(title->text(), "");
  EXPECT_EQ(text->text(), "Good call");
  EXPECT_EQ(feedback->Color(), standard);
  EXPECT_EQ(label->text(), "Good call");
}

TEST_F(FeedbackPanelMeshTextTest, ANewTextReachesTheLabelAtOnceWhileTheBoxWaitsForItsHide) {
  feedback->ShowFeedback("First", 5, "");
  Frames(30);
  feedback->ShowFeedback("Second", 5, "Ignored", engine::Color::Green());
  // The second call has already changed the label, while the box still shows the first text.
  EXPECT_EQ(label->text(), "Second");
  EXPECT_EQ(text->text(), "First");
  // These frames let the box hide the first text and show the second, again without title or
  // passed colour.
  Frames(60);
  EXPECT_EQ(text->text(), "Second");
  EXPECT_EQ(title->text(), "");
  EXPECT_NE(feedback->Color(), engine::Color::Green());
}

}  // namespace
}  // namespace Tolvan::Pilot
