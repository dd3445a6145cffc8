/*
 * Follows one hint from ShowMessage to the bubble, through the show events and on to the hide. The
 * fixture supplies a stepped panel and a supervisor, so that transitions advance as the test runs
 * frames.
 */
#include "ui/widgets/hint_message_provider.h"

#include <gtest/gtest.h>

#include "tests/support/misc_stepped_panel.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/panel_supervisor.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

class HintMessageProviderTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject& bubbleObject =
        UiBuilder::Rect("HintBubble", UiBuilder::Canvas().Owner()).Owner();
    panel = bubbleObject.AddComponent<testsupport::SteppedPanel>();
    bubble = bubbleObject.AddComponent<MessageViewModel>();
    engine::SceneObject::Create("Supervisor")->AddComponent<PanelSupervision::PanelSupervisor>();
    engine::SceneObject* holder = engine::SceneObject::Create("Hints");
    // Kept inactive until the bubble and both listeners are set, because OnAwake reads
    // _messagePanel and builds the provider from it.
    holder->SetActive(false);
    hints = holder->AddComponent<HintMessageProvider>();
    hints->_messagePanel = bubble;
    hints->OnShowHint().AddListener([this] { events.push_back("show"); });
    hints->OnShowingHint().AddListener([this] { events.push_back("showing"); });
    holder->SetActive(true);
  }
  testsupport::SteppedPanel* panel = nullptr;
  MessageViewModel* bubble = nullptr;
  HintMessageProvider* hints = nullptr;
  std::vector<std::string> events;
};

TEST_F(HintMessageProviderTest, AHintShowsInTheBubbleWithBothEventsAndHidesItsStem) {
  EXPECT_EQ(hints->Panel(), bubble);
  auto hint = std::make_shared<Utilities::MessageData>();
  hint->SetTitle("Hint");
  hint->SetBody("Look at the fire blanket");
  // The timeout overload writes 2 into the message itself, and the body is in the bubble before
  // any frame has run.
  hints->ShowMessage(hint, 2);
  EXPECT_FLOAT_EQ(hint->DisplayTime(), 2);
  EXPECT_EQ(bubble->Body(), "Look at the fire blanket");
  // 30 frames of 1/60 s make half a second, enough for the show to complete and well under the 2
  // seconds of display time.
  Frames(30, 1.0f / 60);
  EXPECT_EQ(events, (std::vector<std::string>{"show", "showing"}));
  bubble->SetTooltipArrowActive(true);
  hints->StopAllMessages();
  EXPECT_FALSE(bubble->GetTooltipStem().enabled());  // the hide start switches the stem off
}

}  // namespace
}  // namespace Core::Gui
