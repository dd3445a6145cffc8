/*
 * Checks the message queue by stepping panel transitions in simulated time and reading the panel,
 * the bubble and the provider at chosen moments. The fixture builds the scene, and its tests then
 * queue messages, advance the clock in 0.1 s frames and compare states. A queued message starts
 * only when the hide before it completes, so the moments checked are sums of display times and 0.5
 * s transitions. A last test, outside the fixture, builds a provider with no owner and no panel.
 */
#include "foundation/message_provider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "foundation/localized_message_data.h"
#include "foundation/message_data.h"
#include "foundation/user_message_provider.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/message_view_model.h"

namespace Core::Utilities {
namespace {

using Core::Gui::MessageViewModel;
using Core::Gui::PanelSupervision::PanelSupervisor;
using Core::Gui::PanelSupervision::TransitionState;
using testsupport::SteppedPanel;

// A scene with a message bubble (0.5 s transitions) under a canvas, its
// supervisor and the user-message provider bound to the bubble.
class MessageProviderTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Scenes::CreateScene("Messages");
    engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    engine::SceneObject* bubbleObject = engine::SceneObject::CreateChild("MessageBubble", *canvas);
    panel = bubbleObject->AddComponent<SteppedPanel>();
    // The waits in the tests rest on this value: replacing one message by the next takes 1 s, half
    // for the hide and half for the show.
    panel->SetTransitionDuration(0.5f);
    bubble = bubbleObject->AddComponent<MessageViewModel>();
    engine::SceneObject::Create("Supervisor")->AddComponent<PanelSupervisor>();

    // Set up before it wakes, as a scene file would.
    engine::SceneObject* providerObject = engine::SceneObject::Create("UserMessages");
    providerObject->SetActive(false);
    provider = providerObject->AddComponent<UserMessageProvider>();
    provider->messagePanel = bubble;
    providerObject->SetActive(true);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with another
    // provider instance or none.
    ASSERT_EQ(&UserMessageProvider::Instance(), provider);
  }

  // Rounds to a whole number of frames, 2.2 s giving 22. Float division can land just under the
  // whole number, and truncating it would lose a frame.
  static void Seconds(float seconds) {
    Frames(static_cast<int>(std::lround(seconds / 0.1f)), 0.1f);
  }
  // A display time of 0 makes the message untimed: it stays until something hides it.
  static std::shared_ptr<MessageData> Message(const std::string& title, float displayTime = 0) {
    return std::make_shared<MessageData>(title, title + " body", displayTime);
  }
  // False during the show transition even though the title is already set, so it also proves that
  // the transition has finished.
  bool Showing(const std::string& title) const {
    return panel->State() == TransitionState::Shown && bubble->Title() == title;
  }

  SteppedPanel* panel = nullptr;
  MessageViewModel* bubble = nullptr;
  // Dangles once a test destroys the component, so it must not be used after that.
  UserMessageProvider* provider = nullptr;
};

// Counted from the calls, the first hide runs from 3.0 to 3.5 s, and the second message then
// starts its own 3 s, hiding from 6.5 to 7.0 s. The checks fall at 1.0, 3.2, 3.7, 6.7 and 7.3 s.
TEST_F(MessageProviderTest, TimedMessagesShowOneAfterTheOther) {
  provider->ShowMessage(Message("first", 3));
  provider->ShowMessage(Message("second", 3));
  EXPECT_TRUE(provider->IsShowingMessage());
  Seconds(1);
  EXPECT_TRUE(Showing("first"));
  EXPECT_EQ(bubble->Body(), "first body");
  Seconds(2.2f);  // 3 s after the call the hide starts
  EXPECT_EQ(panel->State(), TransitionState::HideTransition);
  Seconds(0.5f);
  EXPECT_EQ(bubble->Title(), "second");
  EXPECT_EQ(panel->State(), TransitionState::ShowTransition);
  Seconds(3.0f);
  EXPECT_EQ(panel->State(), TransitionState::HideTransition);
  // A message counts as showing until its hide completes, not just until the hide starts.
  EXPECT_TRUE(provider->IsShowingMessage());
  Seconds(0.6f);
  EXPECT_EQ(panel->State(), TransitionState::Hidden);
  EXPECT_FALSE(provider->IsShowingMessage());
}

TEST_F(MessageProviderTest, UntimedMessageMakesRoomThroughItsHideEvent) {
  provider->ShowMessage(Message("sticky"));
  Seconds(1);
  ASSERT_TRUE(Showing("sticky"));
  provider->ShowMessage(Message("next"));
  // No frame has passed since the call, so queuing behind an untimed message starts the hide at
  // once.
  EXPECT_EQ(panel->State(), TransitionState::HideTransition);
  Seconds(1.5f);
  EXPECT_TRUE(Showing("next"));
}

// With no hide event, the provider has no way to make an untimed message give way, so a newcomer
// waits in the queue until HideCurrentMessage is called.
TEST_F(MessageProviderTest, LocalizedMessageWithoutHideEventWaitsForAnExplicitHide) {
  auto localized = std::make_shared<LocalizedMessageData>(std::nullopt, std::nullopt);
  EXPECT_EQ(localized->OnHideMessageEvent(), nullptr);
  EXPECT_EQ(localized->Title(), "");
  localized->SetTitle("ignored");
  EXPECT_EQ(localized->Title(), "");
  provider->ShowMessage(localized);
  Seconds(1);
  provider->ShowMessage(Message("waiting"));
  Seconds(5);
  EXPECT_EQ(panel->State(), TransitionState::Shown);
  EXPECT_EQ(bubble->Title(), "");
  provider->HideCurrentMessage();
  Seconds(1.2f);
  EXPECT_TRUE(Showing("waiting"));
}

TEST_F(MessageProviderTest, StopAllMessagesDropsTheQueue) {
  provider->ShowMessage(Message("visible", 2));
  for (int i = 0; i < 3; ++i) provider->ShowMessage(Message("queued" + std::to_string(i), 2));
  Seconds(1);
  provider->StopAllMessages();
  Seconds(1);
  EXPECT_EQ(panel->State(), TransitionState::Hidden);
  EXPECT_FALSE(provider->IsShowingMessage());
  // Had the queue survived, its 2 s messages would have followed each other from 0.5 s after the
  // stop until about 8 s, so one would be visible at both checks.
  Seconds(5);
  EXPECT_EQ(panel->State(), TransitionState::Hidden);
}

// The panel would read Hidden after a needless hide too, so only the second check shows that the
// call stopped early.
TEST_F(MessageProviderTest, HideBeforeAnyMessageDoesNothing) {
  provider->HideCurrentMessage();
  EXPECT_EQ(panel->State(), TransitionState::Hidden);
  EXPECT_FALSE(panel->HidingItSelf());  // the supervisor was not asked
}

// A message hidden before its time ran out keeps its timed hide scheduled;
// that hide must not cut short the message shown after it.
TEST_F(MessageProviderTest, StaleTimedHideLeavesALaterMessageAlone) {
  provider->ShowMessage(Message("short-lived", 5));
  Seconds(1);
  provider->HideCurrentMessage();
  // Arrives during the hide transition and therefore waits: the hide ends at 1.5 s, the show at
  // 2.0 s, and the first check is at 2.5 s.
  provider->ShowMessage(Message("later"));  // untimed: stays until hidden
  Seconds(1.5f);
  ASSERT_TRUE(Showing("later"));
  // The old timer comes due at 5 s, between the checks at 2.5 and 7.5 s.
  Seconds(5);  // the first message's 5 s have long passed
  EXPECT_TRUE(Showing("later"));

  // The same message object shown again gets a timer of its own.
  auto repeated = Message("again", 2);
  provider->HideCurrentMessage();
  Seconds(1);
  // Counted from here, the old timer ends at 2.0 s and the second showing, begun at 1.5 s, runs
  // out at 3.5 s. The checks at 2.5 and 3.7 s fall on either side of the new one. Comparing
  // message objects could not tell the two showings apart, which is why they are counted.
  provider->ShowMessage(repeated);
  Seconds(1);
  provider->HideCurrentMessage();
  Seconds(0.5f);
  provider->ShowMessage(repeated);  // its first timer ends 0.5 s from now
  Seconds(1);
  EXPECT_TRUE(Showing("again"));
  Seconds(1.2f);
  EXPECT_NE(panel->State(), TransitionState::Shown);  // its own 2 s have run out
}

TEST_F(MessageProviderTest, TooltipArrowFollowsTheMessage) {
  engine::SceneObject* target = engine::SceneObject::Create("Valve");
  auto bound = Message("bound", 1);
  bound->SetUseTooltipArrow(true);
  bound->SetWorldObject(target);
  bubble->SetTooltipArrowActive(false);  // as a previous message leaves it
  provider->ShowMessage(bound);
  EXPECT_FALSE(bubble->GetTooltipStem().enabled());  // not before the show completes
  EXPECT_EQ(bubble->BindToWorldObject().Target(), nullptr);
  // Just past the 0.5 s show transition, when the arrow and the world binding are applied.
  Seconds(0.6f);
  EXPECT_TRUE(bubble->GetTooltipStem().enabled());
  EXPECT_EQ(bubble->BindToWorldObject().Target(), target);
  EXPECT_FALSE(bubble->BindToWorldObject().DontObscureObject());
  Seconds(1.0f);  // the hide switches the stem off at once
  EXPECT_FALSE(bubble->GetTooltipStem().enabled());
  Seconds(0.5f);

  auto pinned = Message("pinned", 1);
  pinned->SetUseTooltipArrow(true);
  // A pinned message has no world object; its 2D location becomes the stem's anchored position
  // unchanged.
  pinned->SetPinLocation2D({40, 25});
  provider->ShowMessage(pinned);
  Seconds(0.6f);
  EXPECT_TRUE(bubble->GetTooltipStem().enabled());
  EXPECT_EQ(engine::ui::RectTransform::Of(bubble->GetTooltipStem().Owner()).anchoredPosition(),
            engine::Vector2(40, 25));
}

TEST_F(MessageProviderTest, CallbacksAndOverriddenDisplayTime) {
  std::vector<std::string> order;
  auto first = Message("first", 1);
  first->SetOnMessageBecameVisible([&] { order.push_back("first visible"); });
  // Reads the title when the callback runs, which records whether the next message had already
  // been put on the bubble.
  first->SetOnMessageBecameHidden(
      [&] { order.push_back("first hidden while showing " + bubble->Title()); });
  provider->ShowMessage(first);
  auto second = Message("second", 0);
  // The override is written into the message itself. Had the 0 stayed in force, the message would
  // be untimed and the last check would fail.
  provider->ShowMessage(second, 5);
  EXPECT_FLOAT_EQ(second->DisplayTime(), 5);
  Seconds(2.2f);
  // The queue's listener ran first: the next message was already on its way.
  EXPECT_EQ(order,
            (std::vector<std::string>{"first visible", "first hidden while showing second"}));
  // The second message starts at 1.5 s, when the first hide completes, so its 5 s end at 6.5 s.
  // The checks fall at 6.2 and 7.2 s.
  Seconds(4);
  EXPECT_TRUE(Showing("second"));
  Seconds(1);
  EXPECT_NE(panel->State(), TransitionState::Shown);
}

TEST_F(MessageProviderTest, HideEventOfAnOldMessageWarnsAndStillHides) {
  auto old = Message("old", 1);
  provider->ShowMessage(old);
  Seconds(2);
  provider->ShowMessage(Message("current"));
  Seconds(1);
  ASSERT_TRUE(Showing("current"));
  // The listener added for the old message is still attached. It notices that another message is
  // current and warns, but goes on to hide the panel, so the current message goes away.
  old->OnHideMessageEvent()->Invoke();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Trying to hide message other than self!"), 1);
  EXPECT_EQ(panel->State(), TransitionState::HideTransition);
}

// The first two steps have no check of their own: they pass by not touching the destroyed
// provider, and the wait runs past the 3 s timer so that the timed hide really fires.
TEST_F(MessageProviderTest, ListenersLeftBehindByAGoneProviderStaySilent) {
  auto message = Message("orphan", 3);
  provider->ShowMessage(message);
  Seconds(1);
  engine::DestroyImmediate(provider);
  message->OnHideMessageEvent()->Invoke();  // its listener points at the gone provider
  Seconds(4);                               // and so does the timed hide
  // Leaves the panel hidden within the call, as no frame is stepped before the state is read.
  panel->Hide(nullptr, true);               // and the panel's hide-complete listener
  EXPECT_EQ(panel->State(), TransitionState::Hidden);
}

// Runs without the engine fixture. The count of 1 covers all three calls: ShowMessage warns and
// drops the message, while hiding and stopping do nothing and log nothing.
TEST(MessageProviderWithoutPanel, DropsMessagesWithAWarning) {
  testsupport::LogCapture log;
  MessageProvider provider(nullptr, nullptr);
  provider.ShowMessage(std::make_shared<MessageData>("t", "b"));
  provider.HideCurrentMessage();
  provider.StopAllMessages();
  EXPECT_FALSE(provider.IsShowingMessage());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No message panel"), 1);
}

}  // namespace
}  // namespace Core::Utilities
