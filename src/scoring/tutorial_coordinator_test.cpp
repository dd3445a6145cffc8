/*
 * Runs a tutorial coordinator against stub registrants and checks which tasks it queues, the order
 * they run in and the notifications it raises. A typical test places registrants below the root
 * object, calls Start, then drives the tutorial with simulated frames, input and message display.
 * Coordinator events and the end callback are appended to one shared trace, so a single comparison
 * checks both what happened and in what order. Registrants have to exist before Start, because
 * that call collects their tasks.
 */
#include "scoring/tutorial_coordinator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/audio/audio_manager.h"
#include "engine/audio/audio_source.h"
#include "scoring/user_task.h"
#include "tests/support/tutorial_fixture.h"

namespace Core {
namespace {

using Utilities::LocalizedText;

// A component under the coordinator that offers one task (or none) of a phase and sub-order.
class StubRegistrant : public engine::Component, public ITutorialTaskRegistrant {
 public:
  // Phase, sub-order and withTask are read when the coordinator asks, so a test may set them after
  // creating the stub but must do so before Start.
  TutorialTaskRegistration TaskRegistration() override {
    ++asked;
    std::shared_ptr<UserTask> task;
    if (withTask) {
      // The task carries its object's name, which lets tests compare queues by name. Its required
      // time is zero and UserTask compares with a strict greater-than, so once done is true one
      // counted frame with a positive delta time completes it. The test function captures the stub
      // by raw pointer, so the stub must outlive the task's updates.
      task = std::make_shared<UserTask>(
          LocalizedText(Owner().Name()), LocalizedText("do it"), [this] { return done; }, 0.0f,
          false);
    }
    return TutorialTaskRegistration(task, phase, subOrder);
  }
  TutorialPhase phase = TutorialPhase::AfterPostDefaultTasks;
  int subOrder = 0;
  bool withTask = true;
  bool done = false;
  int asked = 0;
};

class TutorialCoordinatorTest : public testsupport::TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    root = engine::SceneObject::Create("Tutorial");
    coordinator = root->AddComponent<TutorialCoordinator>();
    // The listeners are attached before any test starts the tutorial, so "started" is recorded as
    // well.
    for (auto [event, name] : {std::pair{&coordinator->OnTutorialStarted(), "started"},
                               std::pair{&coordinator->OnTutorialFinished(), "finished"},
                               std::pair{&coordinator->OnTutorialSkipped(), "skipped"},
                               std::pair{&coordinator->OnTutorialEndedOrSkipped(), "ended"}}) {
      event->AddListener([this, name = std::string(name)] { trace.push_back(name); });
    }
    Frames(1, kDt);  // the coordinator starts
  }
  StubRegistrant* Registrant(const std::string& name, TutorialPhase phase, int subOrder,
                             bool inactive = false) {
    engine::SceneObject* object = engine::SceneObject::CreateChild(name, *root);
    auto* registrant = object->AddComponent<StubRegistrant>();
    registrant->phase = phase;
    registrant->subOrder = subOrder;
    if (inactive) object->SetActive(false);
    return registrant;
  }
  // The current task has already left the waiting list, so it is put in front to give the full
  // running order.
  std::vector<std::string> QueuedNames() const {
    std::vector<std::string> names;
    if (coordinator->CurrentUserTask()) names.push_back(coordinator->CurrentUserTask()->Name());
    for (const auto& task : coordinator->TutorialTasks()) names.push_back(task->Name());
    return names;
  }
  void Start() {
    coordinator->StartTutorial([this] { trace.push_back("callback"); });
  }

  engine::SceneObject* root = nullptr;
  TutorialCoordinator* coordinator = nullptr;
  // Names in the order they were raised; tests also push their own callback and completion marks
  // here to see where those fall between the events.
  std::vector<std::string> trace;
};

// The three default tasks share one title, so the message body is what tells the steps apart.
TEST_F(TutorialCoordinatorTest, DefaultTasksWalkForwardThenBackwardThenLookAndEnd) {
  controller->SetEnabled(false);
  Start();
  ASSERT_TRUE(coordinator->IsRunning());
  EXPECT_EQ(trace, (std::vector<std::string>{"started"}));
  // One of the three default tasks is already current, which leaves two waiting.
  ASSERT_EQ(coordinator->TutorialTasks().size(), 2u);
  const std::string title = coordinator->CurrentUserTask()->Name();

  MessageUp();
  ASSERT_TRUE(Showing(title));
  EXPECT_EQ(bubble->Body(), Text("tutorial_movement_forward_mobile"));
  controller->backward = true;  // the wrong way counts for nothing
  // Half a second is longer than the 0.3 s that later completes the step in the right direction,
  // so the unchanged body shows that direction counts and not elapsed time.
  Seconds(0.5f);
  EXPECT_EQ(bubble->Body(), Text("tutorial_movement_forward_mobile"));
  controller->backward = false;
  controller->forward = true;
  Seconds(0.3f);
  controller->forward = false;
  MessageUp();
  MessageUp();
  ASSERT_TRUE(Showing(title));
  EXPECT_EQ(bubble->Body(), Text("tutorial_movement_backward_mobile"));
  controller->backward = true;
  Seconds(0.3f);
  controller->backward = false;
  MessageUp();
  MessageUp();
  ASSERT_TRUE(Showing(title));
  EXPECT_EQ(bubble->Body(), Text("tutorial_movement_look_mobile"));
  // Eight headings from 0 to 70 degrees, with a frame after each, so the look step sees a gradual
  // turn instead of one jump.
  for (float yaw = 0; yaw <= 70; yaw += 10) {
    Turn(yaw);
    Frames(1, kDt);
  }
  Frames(2, kDt);
  EXPECT_FALSE(coordinator->IsRunning());
  EXPECT_TRUE(coordinator->IsFinished());
  // A normal finish raises "ended" both before and after "finished", and the callback comes last.
  EXPECT_EQ(trace, (std::vector<std::string>{"started", "ended", "finished", "ended", "callback"}));
  // Finishing gave the learner's controller back.
  EXPECT_TRUE(controller->Enabled());
}

// An empty queue is logged as an error and does not throw; no event or callback follows, not even
// in later frames.
TEST_F(TutorialCoordinatorTest, StartingWithNothingToRunStaysIdle) {
  coordinator->useDefaultStart = false;
  EXPECT_NO_THROW(Start());
  EXPECT_FALSE(coordinator->IsRunning());
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no tasks to run"), 1);
  Frames(3, kDt);
  EXPECT_TRUE(trace.empty());
}

// A null task costs only its own registrant a place in the queue; the tutorial still starts with
// the others.
TEST_F(TutorialCoordinatorTest, RegistrationWithoutTaskIsRefusedAndTheRestRuns) {
  coordinator->useDefaultStart = false;
  StubRegistrant* empty = Registrant("Empty", TutorialPhase::BeforePreDefaultTasks, 0);
  empty->withTask = false;
  StubRegistrant* real = Registrant("Real", TutorialPhase::AfterPostDefaultTasks, 0);
  Start();
  EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"Real"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "without a task refused (from Empty)"), 1);
  MessageUp();
  real->done = true;
  Frames(2, kDt);
  EXPECT_TRUE(coordinator->IsFinished());
}

// Where registered tasks go around the default ones, by phase and sub-order.
TEST_F(TutorialCoordinatorTest, RegisteredTasksAreQueuedByPhaseThenSubOrder) {
  // Created out of order on purpose. Phase outranks sub-order, so First leads despite its 9.
  // Within the last phase, LastA0 and LastC0 tie at 0 and keep their creation order, and LastB
  // with 2 follows them although it was created first. LastC0 is inactive and is still collected.
  Registrant("LastB", TutorialPhase::AfterPostDefaultTasks, 2);
  Registrant("LastA0", TutorialPhase::AfterPostDefaultTasks, 0);
  Registrant("LastC0", TutorialPhase::AfterPostDefaultTasks, 0, /*inactive=*/true);
  Registrant("BeforePost", TutorialPhase::BeforePostDefaultTasks, -1);
  Registrant("AfterPre", TutorialPhase::AfterPreDefaultTasks, 5);
  Registrant("First", TutorialPhase::BeforePreDefaultTasks, 9);
  Start();
  const std::string walk = Text("tutorial_movement_title");
  EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"First", "AfterPre", walk, walk, walk,
                                                     "BeforePost", "LastA0", "LastC0", "LastB"}));
}

// Two runs first although it was created second, because its phase has the value 1 and that of One
// has 2.
TEST_F(TutorialCoordinatorTest, WithoutDefaultStartOnlyRegisteredTasksRun) {
  coordinator->useDefaultStart = false;
  StubRegistrant* one = Registrant("One", TutorialPhase::BeforePostDefaultTasks, 0);
  StubRegistrant* two = Registrant("Two", TutorialPhase::AfterPreDefaultTasks, 0);
  Start();
  EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"Two", "One"}));
  EXPECT_EQ(one->asked, 1);
  MessageUp();
  ASSERT_TRUE(Showing("Two"));
  two->done = true;
  MessageUp();
  MessageUp();
  ASSERT_TRUE(Showing("One"));
  one->done = true;
  Frames(2, kDt);
  EXPECT_TRUE(coordinator->IsFinished());
  EXPECT_EQ(trace, (std::vector<std::string>{"started", "ended", "finished", "ended", "callback"}));
}

// With no run in progress the first call raises only "finished" and "ended", without the extra
// "ended" in front that a running tutorial gives; the second call raises nothing.
TEST_F(TutorialCoordinatorTest, EndingWhenNotRunningFinishesOnlyOnce) {
  coordinator->EndTutorial();
  coordinator->EndTutorial();
  EXPECT_EQ(trace, (std::vector<std::string>{"finished", "ended"}));
}

TEST_F(TutorialCoordinatorTest, SkippingCallsBackBeforeTheSkippedEvent) {
  coordinator->useDefaultStart = false;
  Registrant("One", TutorialPhase::AfterPostDefaultTasks, 0);
  Start();
  // This replaces any completion handler the task had, and its mark shows where in the skip that
  // handler runs.
  coordinator->CurrentUserTask()->SetCompletionHandler([this] { trace.push_back("completion"); });
  Frames(1, kDt);
  // Drops "started", so the trace below holds only what the skip itself causes.
  trace.clear();
  coordinator->SkipTutorial();
  EXPECT_EQ(trace,
            (std::vector<std::string>{"ended", "callback", "completion", "skipped", "ended"}));
  EXPECT_TRUE(coordinator->IsSkipped());
  EXPECT_FALSE(coordinator->IsRunning());
  EXPECT_FALSE(coordinator->IsFinished());
}

TEST_F(TutorialCoordinatorTest, TaskSoundPlaysShortlyAfterEveryActivation) {
  engine::SceneObject* audio = engine::SceneObject::Create("Audio");
  AudioManager* sounds = audio->AddComponent<AudioManager>();
  coordinator->playAudio = true;
  coordinator->onTaskFinishedSound = engine::AudioClip::Create("ding", 2000, 1, 10000);  // 0.2 s
  // Counts sources playing the clip at this moment, not plays so far, so each check has to fall
  // inside or outside the clip's 0.2 s on purpose.
  auto plays = [&] {
    int n = 0;
    for (engine::AudioSource* source : sounds->Sources())
      if (source && source->isPlaying() && source->clip() == coordinator->onTaskFinishedSound) ++n;
    return n;
  };
  coordinator->useDefaultStart = false;
  StubRegistrant* one = Registrant("One", TutorialPhase::AfterPostDefaultTasks, 0);
  Registrant("Two", TutorialPhase::AfterPostDefaultTasks, 1);
  Start();
  Seconds(0.7f);
  EXPECT_EQ(plays(), 0);
  Seconds(0.25f);  // 0.8 s after the first task's activation, and still playing
  EXPECT_EQ(plays(), 1);
  one->done = true;
  // About 1.25 s after Start the first task's sound has run out and the second task's has not
  // begun, so zero here keeps the two plays apart.
  Seconds(0.3f);
  ASSERT_EQ(coordinator->CurrentUserTask()->Name(), "Two");
  EXPECT_EQ(plays(), 0);
  Seconds(0.7f);
  EXPECT_EQ(plays(), 1);
}

// Each start asks the registrants again and adds their tasks behind those still waiting. With One
// current and Two waiting, the second start drops One, makes Two current and appends One and Two.
// "started" is not raised again, since the tutorial was already running.
TEST_F(TutorialCoordinatorTest, RestartAppendsAFreshQueueToWhatIsLeft) {
  coordinator->useDefaultStart = false;
  Registrant("One", TutorialPhase::AfterPostDefaultTasks, 0);
  Registrant("Two", TutorialPhase::AfterPostDefaultTasks, 1);
  Start();
  EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"One", "Two"}));
  // The running task gives way to the first of what was left.
  Start();
  EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"Two", "One", "Two"}));
  EXPECT_EQ(trace, (std::vector<std::string>{"started"}));
}

}  // namespace
}  // namespace Core
