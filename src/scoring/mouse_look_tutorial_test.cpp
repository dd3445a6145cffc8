/*
 * Feeds the tutorial a series of headings and compares the summed turn with the expected one,
 * first directly through Configure and the check, then through a task that is activated and
 * updated over frames. The last test removes the learner to reach the error path.
 */
#include "scoring/mouse_look_tutorial.h"

#include <gtest/gtest.h>

#include <vector>

#include "scoring/user_task.h"
#include "tests/support/tutorial_fixture.h"

namespace Core {
namespace {

class MouseLookTutorialTest : public testsupport::TutorialTest {};

// Headings the learner passes through, from the one at activation on, and the total turn.
struct LookCase {
  const char* name;
  std::vector<float> headings;
  float total;
  bool reached;
};

TEST_F(MouseLookTutorialTest, SumsTheTurnBetweenReadingsTheShortWayRound) {
  // In the first row 0 to 30 gives 30 and 30 to 359 gives 31 the short way, so 61 passes the
  // target of 60. The full circle ends on its starting heading and still sums to 360.
  const LookCase cases[] = {
      {"right then back left past the start", {0, 30, 359}, 61, true},
      {"short of the target", {0, 20, 40, 59}, 59, false},
      {"across north to the right", {359, 1}, 2, false},
      {"across north to the left", {5, 355, 345}, 20, false},
      {"a full circle in steps", {0, 90, 180, 270, 0}, 360, true},
      {"standing still", {120, 120, 120}, 0, false},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    MouseLookTutorial look(-60);  // the sign of the target is dropped
    Turn(c.headings.front());
    look.Configure();
    bool reached = false;
    // Starts at 1 because Configure has already read the first heading.
    for (std::size_t i = 1; i < c.headings.size(); ++i) {
      Turn(c.headings[i]);
      reached = look.UpdateCheckTargetReached();
    }
    EXPECT_NEAR(look.TotalRotation(), c.total, 0.01f);
    EXPECT_EQ(reached, c.reached);
  }
}

TEST_F(MouseLookTutorialTest, TaskCountsFromActivationAndCompletesPastTheTarget) {
  MouseLookTutorial look(60);
  Turn(200);
  std::shared_ptr<UserTask> task = look.CreateTask("Look", "Look around");
  EXPECT_EQ(task->Name(), "Look");
  EXPECT_EQ(task->RequiredTime(), 0);
  task->Activate();  // counts from 200 degrees, not from 0
  MessageUp();
  ASSERT_TRUE(task->IsInstructionsShown());
  // From 200 the turns are 30 and 32; their sum of 62 passes 60 on the second update.
  for (float yaw : {230.0f, 262.0f}) {
    Turn(yaw);
    Frames(1, kDt);
    task->Update();
  }
  EXPECT_TRUE(task->IsFinished());
  EXPECT_NEAR(look.TotalRotation(), 62, 0.01f);
}

TEST_F(MouseLookTutorialTest, WithoutALearnerEveryReadingIsAnErrorAndZero) {
  engine::Destroy(learner);
  Frames(1, kDt);
  EXPECT_EQ(MouseLookTutorial::PlayerYAxisRotation(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No PlayerEntity or Player found"), 1);
}

}  // namespace
}  // namespace Core
