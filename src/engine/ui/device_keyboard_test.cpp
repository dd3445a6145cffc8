// The device's on-screen keyboard: one request at a time, and the terminal presenter answering
// it with the learner's typing.
#include "engine/ui/device_keyboard.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/engine.h"
#include "engine/ui/terminal_presenter.h"
#include "tests/support/ui_test_scene.h"

namespace {

using namespace engine;
using namespace engine::ui;
using testing_support::UiBuilder;

class DeviceKeyboardTest : public testing_support::UiTest {};

TEST_F(DeviceKeyboardTest, OneRequestIsOpenAtATimeAndAnEndedOneTakesNoTyping) {
  auto first = DeviceKeyboard::Open("test");
  EXPECT_EQ(DeviceKeyboard::Current(), first);
  // In UTF-8 this letter takes two bytes, so one Backspace must remove both for the text to be
  // "test" again before the "s".
  first->Type("ñ");
  first->Backspace();
  first->Type("s");
  EXPECT_EQ(first->text(), "tests");

  auto second = DeviceKeyboard::Open("");
  EXPECT_EQ(first->status(), DeviceKeyboard::Status::Canceled);
  // The caller's pointer keeps the canceled request readable, but its text is frozen.
  first->Type("x");
  EXPECT_EQ(first->text(), "tests");
  EXPECT_EQ(DeviceKeyboard::Current(), second);

  second->Confirm();
  EXPECT_EQ(second->status(), DeviceKeyboard::Status::Done);
  second->Cancel();
  EXPECT_EQ(second->status(), DeviceKeyboard::Status::Done) << "an ended request stays ended";
  EXPECT_EQ(DeviceKeyboard::Current(), nullptr);

  // Left without an ending, so that Reset has an open request to cancel through its hook.
  auto third = DeviceKeyboard::Open("left open");
  Engine::Reset();
  EXPECT_EQ(third->status(), DeviceKeyboard::Status::Canceled);
  EXPECT_EQ(DeviceKeyboard::Current(), nullptr);
}

TEST_F(DeviceKeyboardTest, ThePresenterShowsTheKeyboardAndSendsTheTypingToIt) {
  Canvas& canvas = UiBuilder::Canvas("Menu");
  InputField& field = UiBuilder::Field("Name", canvas.Owner(), "name");
  // The field is made active first, so it competes with the keyboard for the lines typed below.
  field.ActivateInputField();
  auto keyboard = DeviceKeyboard::Open("test");
  std::istringstream in;
  std::ostringstream out;
  TerminalPresenter presenter({"", &in, &out, false});
  EXPECT_NE(presenter.Snapshot().find("[device keyboard]\n  [test] <typing>"), std::string::npos);

  struct Step {
    const char* line;
    const char* text;
    DeviceKeyboard::Status status;
  };
  // The steps build on each other: each text is what all lines so far have produced. A line that
  // is no command, such as "plain words", is typed as it stands. After Return the request is Done,
  // so "more" must not reach it.
  const Step steps[] = {
      {"type er", "tester", DeviceKeyboard::Status::Visible},
      {"key Backspace", "teste", DeviceKeyboard::Status::Visible},
      {"plain words", "testeplain words", DeviceKeyboard::Status::Visible},
      {"key Return", "testeplain words", DeviceKeyboard::Status::Done},
      {"type more", "testeplain words", DeviceKeyboard::Status::Done},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.line);
    EXPECT_TRUE(presenter.Execute(step.line));
    EXPECT_EQ(keyboard->text(), step.text);
    EXPECT_EQ(keyboard->status(), step.status);
  }
  EXPECT_EQ(presenter.Snapshot().find("[device keyboard]"), std::string::npos);
  Frames(1);
  // Holding just "more" also shows that none of the earlier lines leaked into the field while the
  // keyboard was open.
  EXPECT_EQ(field.text(), "more") << "once the keyboard is gone the focused field types";

  // Escape ends a request as Canceled, where Return gave Done.
  auto dismissed = DeviceKeyboard::Open("");
  EXPECT_TRUE(presenter.Execute("key Escape"));
  EXPECT_EQ(dismissed->status(), DeviceKeyboard::Status::Canceled);
}

}  // namespace
