/*
 * Drives a PanelMessageReceiver on a stepped panel through time and checks which message is up,
 * what the panel is doing and how many entries remain. The fixture builds panel, receiver and
 * supervisor and records each body change, so a test can compare the whole sequence of messages
 * shown. The timings rest on the half-second transitions: a successor appears only after its
 * predecessor's time and the hide that follows.
 */
#include "game/shell/panel_message_receiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "foundation/property_changed_event_args.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using Core::Gui::PanelMessageData;
using Core::Gui::PanelSupervision::TransitionState;
using testing_support::UiBuilder;

PanelMessageData Message(const std::string& body, const std::string& title = {}) {
  PanelMessageData data;
  data.SetBody(body);
  data.SetTitle(title);
  return data;
}

// A message panel "HintPanel" whose show and hide take 0.5 s each, stepped in frames of 0.1 s.
class PanelMessageReceiverTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject& canvas = UiBuilder::Canvas().Owner();
    engine::SceneObject& object = UiBuilder::Rect("HintPanel", canvas).Owner();
    panel = object.AddComponent<testsupport::SteppedPanel>();
    panel->transitionDuration = 0.5f;
    receiver = object.AddComponent<PanelMessageReceiver>();
    engine::SceneObject::Create("Supervisor")
        ->AddComponent<Core::Gui::PanelSupervision::PanelSupervisor>();
    // This frame lets the components start, which is when the receiver hooks the panel's
    // hide-complete event; without it the queue would not advance.
    Frames(1, kStep);
    // Every change of the body as the bound views see it.
    receiver->PropertyChanged()->AddListener(
        [this](engine::Object*, const Core::PropertyBindingSystem::PropertyChangedEventArgs& args) {
          // Title and sprite changes are announced through the same event, hence the filter by
          // name.
          if (args.PropertyName() == "Body") bodies.push_back(receiver->Body());
        });
  }

  // Steps whole frames for about `seconds`.
  static void Run(float seconds) { Frames(static_cast<int>(seconds / kStep + 0.5f), kStep); }

  static constexpr float kStep = 0.1f;
  testsupport::SteppedPanel* panel = nullptr;
  PanelMessageReceiver* receiver = nullptr;
  std::vector<std::string> bodies;
};

TEST_F(PanelMessageReceiverTest, SetMessageFillsTheBoundPropertiesAndShowsOnRequest) {
  PanelMessageData data = Message("Check the fire doors", "Hint");
  receiver->SetMessage(data, false);
  EXPECT_EQ(receiver->Title(), "Hint");
  EXPECT_EQ(receiver->Body(), "Check the fire doors");
  EXPECT_EQ(receiver->Sprite(), nullptr);
  EXPECT_EQ(panel->State(), TransitionState::Hidden);
  // Message leaves the title empty here, so this call replaces the earlier title as well as the
  // body.
  receiver->SetMessage(Message("Again"), true);
  EXPECT_EQ(panel->State(), TransitionState::ShowTransition);
  // Not queued: it stays until someone hides the panel.
  Run(5);
  EXPECT_EQ(panel->State(), TransitionState::Shown);
  EXPECT_EQ(receiver->QueuedCount(), 0u);
}

TEST_F(PanelMessageReceiverTest, QueuedMessagesWaitForTheTimeAndTheHide) {
  receiver->QueueMessage(Message("A"), 3);
  receiver->QueueMessage(Message("B"), 2);  // same frame: only A goes up
  EXPECT_EQ(receiver->Body(), "A");
  EXPECT_EQ(receiver->QueuedCount(), 2u);
  // 2.9 s is 29 frames, just short of A's 3 s.
  Run(2.9f);
  EXPECT_EQ(receiver->Body(), "A");
  EXPECT_EQ(panel->State(), TransitionState::Shown);
  Run(0.2f);  // A's time is up: the panel hides, B waits for the hide to finish
  EXPECT_EQ(panel->State(), TransitionState::HideTransition);
  EXPECT_EQ(receiver->Body(), "A");
  // The hide began at about 3 s and takes 0.5 s, so by 3.6 s it is over and ShowNext has put B up.
  Run(0.5f);
  EXPECT_EQ(receiver->Body(), "B");
  EXPECT_TRUE(panel->IsShownOrInShowTransision());
  Run(2);
  // B's 2 s end close to this frame, so the check rules out only the fully shown state and leaves
  // the exact transition open.
  EXPECT_NE(panel->State(), TransitionState::Shown);
  Run(1);
  EXPECT_EQ(panel->State(), TransitionState::Hidden);
  EXPECT_EQ(receiver->QueuedCount(), 0u);
  EXPECT_EQ(bodies, (std::vector<std::string>{"A", "B"}));
}

TEST_F(PanelMessageReceiverTest, InstantMessageOnAHiddenPanelShowsAtOnce) {
  receiver->InstantMessage(Message("Now"), 1);
  EXPECT_EQ(receiver->Body(), "Now");
  EXPECT_EQ(panel->State(), TransitionState::ShowTransition);
  // The 1 s timer has fired and the hide, which lasts until about 1.5 s, is still under way.
  Run(1.1f);
  EXPECT_EQ(panel->State(), TransitionState::HideTransition);
}

TEST_F(PanelMessageReceiverTest, InstantMessageOnAShownPanelWaitsForTheHideAndDropsTheQueue) {
  receiver->QueueMessage(Message("A"), 3);
  receiver->QueueMessage(Message("B"), 3);
  Run(1);
  // The timeline: A's timer is due at 3 s. The hide started here at 1 s ends near 1.5 s, and
  // Urgent then runs until about 3.5 s. The check at 3.2 s thus falls after A's timer but before
  // Urgent's own, and the one at 4.2 s after Urgent has gone.
  receiver->InstantMessage(Message("Urgent"), 2);
  EXPECT_EQ(panel->State(), TransitionState::HideTransition);
  EXPECT_EQ(receiver->Body(), "A");
  Run(0.6f);
  EXPECT_EQ(receiver->Body(), "Urgent");
  // A's timer finds A gone and leaves the urgent message up for its own time.
  Run(1.6f);
  EXPECT_TRUE(panel->IsShownOrInShowTransision());
  Run(1);
  EXPECT_FALSE(panel->IsShownOrInShowTransision());
  Run(1);
  EXPECT_EQ(bodies, (std::vector<std::string>{"A", "Urgent"}));
  EXPECT_EQ(receiver->QueuedCount(), 0u);
}

TEST_F(PanelMessageReceiverTest, HideAndClearStopsTheQueue) {
  receiver->QueueMessage(Message("A"), 1);
  receiver->QueueMessage(Message("B"), 1);
  Run(0.5f);
  receiver->HideAndClear();
  EXPECT_EQ(panel->State(), TransitionState::HideTransition);
  // Long enough for A's 1 s timer and the end of the hide to pass; neither may bring B up.
  Run(5);
  EXPECT_EQ(panel->State(), TransitionState::Hidden);
  EXPECT_EQ(bodies, (std::vector<std::string>{"A"}));
}

TEST_F(PanelMessageReceiverTest, APanelHiddenByOthersShowsTheMessageOnDisplayAgain) {
  // Someone else hides the panel early; the head goes up again and still leaves by its own timer.
  receiver->QueueMessage(Message("A"), 2);
  receiver->QueueMessage(Message("B"), 1);
  Run(1);
  // The hide ends near 1.5 s with A still at the head, so ShowNext shows A again and starts a
  // second timer, due near 3.5 s.
  Core::Gui::PanelSupervision::PanelSupervisor::Instance().HidePanel("HintPanel");
  Run(0.6f);
  EXPECT_EQ(receiver->Body(), "A");
  EXPECT_TRUE(panel->IsShownOrInShowTransision());
  Run(1);  // A's first timer: A leaves, B follows after the hide
  Run(0.6f);
  EXPECT_EQ(receiver->Body(), "B");
  // At about 3.2 s only B is left; its own 1 s began near 2.5 s.
  EXPECT_EQ(receiver->QueuedCount(), 1u);
}

TEST_F(PanelMessageReceiverTest, AReceiverWithoutAKnownPanelStillAdvancesItsQueue) {
  engine::SceneObject& object =
      UiBuilder::Rect("Nowhere", UiBuilder::Canvas("Other").Owner()).Owner();
  // This object has no supervised panel component, so Start hooks no event. The entry still
  // leaves, because its timer removes it whatever the panel does.
  auto* lone = object.AddComponent<PanelMessageReceiver>();
  Frames(1, kStep);
  lone->QueueMessage(Message("A"), 1);
  EXPECT_EQ(lone->Body(), "A");
  EXPECT_TRUE(log.Contains("Panel with name: "));
  Run(1.2f);
  EXPECT_EQ(lone->QueuedCount(), 0u);
}

TEST_F(PanelMessageReceiverTest, TimersOfADestroyedReceiverDoNothing) {
  receiver->QueueMessage(Message("A"), 1);
  // Only the component is destroyed, not its object. The panel stays up because the timer finds
  // the receiver gone and returns before hiding anything.
  engine::Destroy(receiver);
  Run(2);
  EXPECT_TRUE(panel->IsShownOrInShowTransision());
}

}  // namespace
