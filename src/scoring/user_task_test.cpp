/*
 * Checks the two tutorial task kinds against the message panel: when the message comes up, when
 * held time starts to count, and in which order the notifications arrive. The fixture's `held`
 * flag is the learner's test, and each handler or listener appends a word to `trace`, so a whole
 * sequence is compared at once. Activation asks for the message, MessageUp lets it become visible,
 * and updates count only after that.
 */
#include "scoring/user_task.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scoring/user_tutorial_task.h"
#include "tests/support/tutorial_fixture.h"

namespace Core {
namespace {

using Utilities::LocalizedText;

class UserTaskTest : public testsupport::TutorialTest {
 protected:
  // A task that records its handlers and events, in order, into `trace`.
  std::shared_ptr<UserTask> Traced(const std::string& instructions, float requiredTime = 0.15f) {
    // The lambdas capture the fixture and not the task, so they stay valid after a test drops its
    // task.
    auto task = std::make_shared<UserTask>(
        LocalizedText("Walk"), LocalizedText(instructions), [this] { return held; }, requiredTime,
        false);
    task->SetActivationHandler([this] { trace.push_back("activation"); });
    task->SetStartHandler([this] { trace.push_back("start"); });
    task->SetCompletionHandler([this] { trace.push_back("completion"); });
    auto& events = task->Events();
    events.OnActivated().AddListener([this] { trace.push_back("onActivated"); });
    events.OnStarted().AddListener([this] { trace.push_back("onStarted"); });
    events.OnInstructionsShown().AddListener([this] { trace.push_back("onInstructionsShown"); });
    events.OnHideInstructions().AddListener([this] { trace.push_back("onHideInstructions"); });
    events.OnCompleted().AddListener([this] { trace.push_back("onCompleted"); });
    return task;
  }
  // Updates the task once per frame for `seconds`, the test holding or not.
  void Hold(UserTask& task, bool holds, float seconds) {
    held = holds;
    // Adding 0.5 before the cast rounds to the nearest frame count, so a quotient just under a
    // whole number does not lose a frame.
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
      Frames(1, kDt);
      task.Update();
    }
  }

  bool held = false;
  std::vector<std::string> trace;
};

TEST_F(UserTaskTest, MessageComesUpAndTheTestCountsOnlyOnceItIsVisible) {
  auto task = Traced("Press W");
  task->Activate();
  task->Activate();  // a second activation changes nothing
  EXPECT_EQ(trace, (std::vector<std::string>{"activation", "onActivated"}));
  // Held while the message is still coming up: not counted.
  held = true;
  // The test holds, but the instructions are not marked shown yet, so the update leaves the sum at
  // exactly zero.
  task->Update();
  EXPECT_EQ(task->ConditionSatisfiedTime(), 0);
  MessageUp();
  ASSERT_TRUE(Showing("Walk"));
  EXPECT_EQ(bubble->Body(), "Press W");
  EXPECT_TRUE(task->IsInstructionsShown());
  EXPECT_EQ(trace, (std::vector<std::string>{"activation", "onActivated", "start", "onStarted",
                                             "onInstructionsShown"}));
}

TEST_F(UserTaskTest, HeldTimeIsSummedOverInterruptedStretches) {
  auto task = Traced("Press W");
  task->Activate();
  MessageUp();
  // Drops the activation and start entries, so the later comparison sees completion alone.
  trace.clear();
  Hold(*task, true, 0.10f);
  // The gap adds nothing and takes nothing away: the sum stays near 0.10 s, below the required
  // 0.15 s.
  Hold(*task, false, 0.20f);
  EXPECT_FALSE(task->IsFinished());
  EXPECT_TRUE(trace.empty());
  Hold(*task, true, 0.10f);  // 0.2 s in total > 0.15 s
  EXPECT_TRUE(task->IsFinished());
  EXPECT_EQ(trace, (std::vector<std::string>{"onHideInstructions", "completion", "onCompleted"}));
  // Completion runs once; the test is still evaluated and counted afterwards.
  const float before = task->ConditionSatisfiedTime();
  Hold(*task, true, 0.10f);
  EXPECT_GT(task->ConditionSatisfiedTime(), before);
  EXPECT_EQ(trace.size(), 3u);
  // The completion asked the message to go.
  Seconds(kTransition + kDt);
  EXPECT_EQ(panel->State(), Gui::PanelSupervision::TransitionState::Hidden);
}

TEST_F(UserTaskTest, EmptyInstructionsShowNothingAndWaitUntilMarkedShown) {
  auto task = Traced("");
  task->Activate();
  MessageUp();
  EXPECT_EQ(panel->State(), Gui::PanelSupervision::TransitionState::Hidden);
  // Far longer than the required 0.15 s, yet nothing counts while the instructions are not marked
  // shown.
  Hold(*task, true, 0.5f);
  EXPECT_FALSE(task->IsFinished());
  trace.clear();
  // Hiding marks the instructions shown first and then raises the hide event, the reverse of
  // UserTutorialTask.
  task->HideInstructions();
  EXPECT_EQ(trace, (std::vector<std::string>{"onInstructionsShown", "onHideInstructions"}));
  Hold(*task, true, 0.2f);
  EXPECT_TRUE(task->IsFinished());
}

TEST_F(UserTaskTest, MessageShownAfterItsTaskIsGoneCallsNothing) {
  auto task = Traced("Press W");
  task->Activate();
  // Drops the test's reference while the message is still on its way up; the message keeps its own
  // texts.
  task.reset();
  MessageUp();  // the became-visible callback finds no task
  EXPECT_TRUE(Showing("Walk"));
  EXPECT_EQ(trace, (std::vector<std::string>{"activation", "onActivated"}));
}

TEST_F(UserTaskTest, TooltipArrowPointsAtAnObjectOrAScreenPoint) {
  auto task = Traced("Press W");
  EXPECT_FALSE(task->IsUsingTooltipArrow());
  task->SetWorldObjectBinding(learner);
  EXPECT_TRUE(task->IsUsingTooltipArrow());
  EXPECT_EQ(task->WorldObjectBinding(), learner);
  // A screen point replaces the object, so the binding must read null afterwards.
  task->SetTooltipArrowLocation({10, 20});
  EXPECT_EQ(task->WorldObjectBinding(), nullptr);
  EXPECT_EQ(task->TooltipArrowLocation2D(), engine::Vector2(10, 20));
}

// The leaner task kind: its own notifications and their order.
class UserTutorialTaskTest : public UserTaskTest {
 protected:
  // Hides the base fixture's Traced and builds the other task kind, with 0.1 s required.
  std::shared_ptr<UserTutorialTask> Traced() {
    auto task = std::make_shared<UserTutorialTask>(
        LocalizedText("Look"), LocalizedText("Turn around"), [this] { return held; }, 0.1f, false);
    task->OnUserTaskActive().AddListener([this] { trace.push_back("active"); });
    task->OnFinished().AddListener([this] { trace.push_back("finished"); });
    task->OnHideInstructions().AddListener([this] { trace.push_back("hide"); });
    task->SetOnInstructionsShown([this] { trace.push_back("shown"); });
    return task;
  }
};

TEST_F(UserTutorialTaskTest, FinishesOnceByItsTestAndAgainOnRequest) {
  auto task = Traced();
  task->Activate();
  task->Activate();
  MessageUp();
  ASSERT_TRUE(Showing("Look"));
  EXPECT_EQ(trace, (std::vector<std::string>{"active", "shown"}));
  trace.clear();
  held = true;
  // The six frames add up to more than 0.1 s; isEndEventTriggered_ keeps the frames after
  // completion from finishing again.
  for (int i = 0; i < 6; ++i) {
    Frames(1, kDt);
    task->Update();
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"hide", "finished"}));
  // A direct request does not look at that flag, so both notifications come a second time.
  task->FinishTask();
  EXPECT_EQ(trace, (std::vector<std::string>{"hide", "finished", "hide", "finished"}));
}

TEST_F(UserTutorialTaskTest, HidingBeforeTheMessageShowsHidesFirstThenMarksShown) {
  auto task = Traced();
  task->HideInstructions();
  EXPECT_EQ(trace, (std::vector<std::string>{"hide", "shown"}));
  EXPECT_TRUE(task->IsInstructionsShown());
  // Already marked shown, so only the hide event is repeated.
  task->HideInstructions();
  EXPECT_EQ(trace, (std::vector<std::string>{"hide", "shown", "hide"}));
}

}  // namespace
}  // namespace Core
